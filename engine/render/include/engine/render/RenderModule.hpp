#pragma once
/// RenderModule: the world's renderer. It keeps the lists of cameras, lights and
/// renderers (components add themselves when enabled), and in the render phase of the
/// frame it draws every enabled camera and then the 2D overlay through its back end.
/// The default back end is the null renderer: components work, nothing is drawn and a
/// frame costs next to nothing. UseOpenGL switches to the GL forward renderer; it needs
/// a current OpenGL 3.3 core (or compatible) context, which the platform makes.
///
/// One per world, owned by the world (World::AddModule); RenderModule::For makes it on
/// first use. It owns the world's BuiltinAssets. Install it before the first frame (the platform does): a module added
/// while the world is calling modules would disturb that loop.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.hpp"
#include "engine/core/World.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/Bitmap.hpp"
#include "engine/render/BuiltinAssets.hpp"
#include "engine/render/DrawList.hpp"

namespace engine {

class Camera;
class RenderRegistry;
class RenderTexture;
class RenderBackend;

/// The look of the world around the objects: sky, ambient light, fog and shadow reach.
struct RenderEnvironment {
    Color skyTop{0.33f, 0.56f, 0.92f, 1};
    Color skyHorizon{0.82f, 0.9f, 0.98f, 1};
    Color skyBottom{0.96f, 0.88f, 0.78f, 1};
    /// Hemisphere ambient: surfaces facing up get skyAmbient, facing down groundAmbient.
    Color skyAmbient{0.42f, 0.46f, 0.56f, 1};
    Color groundAmbient{0.27f, 0.25f, 0.24f, 1};
    /// Exponential distance fog towards the horizon colour; 0 turns it off. Per metre.
    float fogDensity = 0.0f;
    /// Metres from the main camera that shadows reach.
    float shadowDistance = 40.0f;
    /// Texels on a side of the shadow map.
    int shadowMapSize = 2048;
};

/// How much drawing the picture may cost: what a platform's quality tier turns down
/// (the browser, whose WebGL may rasterise on the CPU). The defaults leave the picture
/// exactly as the scene and the renderer's options make it.
struct RenderQuality {
    /// Samples per pixel of the screen image; -1 keeps GpuRendererOptions::msaaSamples,
    /// 0 or 1 turn multisampling off.
    int msaaSamples = -1;
    /// The most texels on a side of the shadow map (RenderEnvironment::shadowMapSize
    /// above it is lowered to this).
    int maxShadowMapSize = 4096;
    /// Taps of the shadow edge filter: 1, 4, 9 or 16 (a square; others are rounded
    /// down to one).
    int shadowFilterTaps = 16;
    /// The screen cameras draw at this fraction of the screen's width and height
    /// (0.25 to 1), scaled up to it; the overlay is drawn at the screen's own size.
    float renderScale = 1.0f;
};

/// Counted by the back end for the last rendered frame.
struct RenderStats {
    int drawCalls = 0;
    int cameras = 0;        ///< drawn; a camera into a texture nothing shows is not
    int meshBatches = 0;    ///< instanced mesh draws (camera passes)
    int meshInstances = 0;  ///< objects drawn (camera passes)
    int shadowCasters = 0;
    int particles = 0;
    int triangles = 0;
};

enum class PaintStage {
    World,    ///< once per camera, after its transparent objects, in world space
    Overlay,  ///< once per frame after every camera, in screen pixels
};

struct PaintContext {
    PaintStage stage = PaintStage::Overlay;
    const Camera* camera = nullptr;  ///< World stage only
    int screenWidth = 0;             ///< of the target being painted, pixels
    int screenHeight = 0;
};

/// A camera's depth: for each pixel (rows from the bottom up) the distance in metres
/// along the camera's forward to the nearest opaque surface; farClip where none is.
struct DepthImage {
    int width = 0, height = 0;
    std::vector<float> metres;
    float At(int x, int y) const {
        return metres[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

/// Fills the list for this frame; called only when something is really drawn.
using Painter = std::function<void(DrawList& list, const PaintContext& context)>;

struct GpuRendererOptions {
    /// Multisampling of the screen image (0 or 1: none).
    int msaaSamples = 0;
    /// Copy the finished screen image to the window's framebuffer (windowed runs).
    bool presentToWindow = false;
};

class RenderModule final : public WorldModule {
public:
    explicit RenderModule(World& world);
    ~RenderModule() override;
    RenderModule(const RenderModule&) = delete;
    RenderModule& operator=(const RenderModule&) = delete;

    /// The world's render module, made (with the null renderer) when it has none.
    static RenderModule& For(World& world);
    static RenderModule* Find(const World& world);

    // Back ends.
    /// The GL renderer on the current context. False, with the reason in the log and the
    /// null renderer kept, when the context is missing or too old.
    bool UseOpenGL(const GpuRendererOptions& options = {});
    /// Releases GPU objects (call while the context is still current) and draws nothing.
    void UseNullRenderer();
    bool IsDrawing() const;
    std::string BackendName() const;

    // The screen, in pixels.
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }

    RenderEnvironment environment;
    /// Read every frame; a change of multisampling or filter re-creates what it needs.
    RenderQuality quality;

    /// Painters run in increasing order within their stage; returns a handle for
    /// RemovePainter (never 0).
    int AddPainter(PaintStage stage, int order, Painter painter);
    void RemovePainter(int handle);

    // Reading pixels back (after a frame has been drawn).
    /// The last drawn screen image. False when nothing is drawn (null renderer).
    bool ReadScreenPixels(Bitmap& out);
    /// A render texture's picture. A camera into a texture that nothing in the frame
    /// shows (no material, interface image or world list samples it) is left out of the
    /// frame; reading its texture draws that camera first, so the picture is current.
    bool ReadPixels(const RenderTexture& texture, Bitmap& out);
    /// The depth the camera kept in its last drawn frame; only cameras whose
    /// depthTextures include Depth keep one. False when it has none, or the back end
    /// cannot read depth back (the null renderer, OpenGL ES).
    bool ReadDepth(const Camera& camera, DepthImage& out);
    /// The view-space normals the camera kept in its last drawn frame (cameras whose
    /// depthTextures include DepthNormals): rgb = 0.5 + 0.5 * normal (x right, y up,
    /// z forward), alpha 255 on surfaces and 0 where there is none. False without.
    bool ReadDepthNormals(const Camera& camera, Bitmap& out);
    /// The last drawn screen image as PNG. False (logged) when nothing is drawn or the
    /// file cannot be written.
    bool CaptureScreenshot(const std::string& path);

    const RenderStats& LastFrameStats() const { return stats_; }
    /// Blocks until the GPU has finished everything drawn so far (benchmarks, tools).
    void WaitUntilDrawn();
    /// Draws now (the frame's render phase calls this): PrepareFrame, then the back end
    /// turns the prepared lists into API calls.
    void RenderFrame();
    /// This frame's culled, batched and sorted draw lists, built without drawing: the
    /// renderer's own CPU work, for benchmarks and tools. Runs the painters.
    void PrepareFrame();

    World& GetWorld() const { return *world_; }
    RenderRegistry& Registry() { return *registry_; }
    /// The world's built-in meshes, default material, sprites and fonts; they live as
    /// long as this module, which the world destroys after its objects.
    BuiltinAssets& Builtins() { return *builtins_; }

    void OnRender() override;

private:
    struct PainterEntry;
    class FrameBuilder;

    World* world_;
    // Before the back end: it draws the built-ins, so it must be gone before they are.
    std::unique_ptr<BuiltinAssets> builtins_;
    std::unique_ptr<RenderRegistry> registry_;
    std::unique_ptr<RenderBackend> backend_;
    std::unique_ptr<FrameBuilder> builder_;
    std::vector<PainterEntry> painters_;
    int nextPainter_ = 1;
    int screenWidth_ = 540;
    int screenHeight_ = 960;
    RenderStats stats_;
};

/// Registers the render module's component and asset types.
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace engine
