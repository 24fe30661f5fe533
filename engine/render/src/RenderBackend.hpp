#pragma once
// What the module hands a back end each frame: everything to draw, already culled,
// batched and sorted, so a back end only translates it into API calls. The packet is
// rebuilt every frame into the same storage (no steady-state allocation).

#include <string>
#include <vector>

#include "engine/math/Matrix4x4.hpp"
#include "engine/render/Bitmap.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/RenderModule.hpp"

namespace engine {

/// Instances [first, first + count) of FramePacket::instances drawn with one mesh and
/// one material.
struct MeshBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    uint32_t first = 0;
    uint32_t count = 0;
    bool receiveShadows = true;
};

struct ParticleInstance {
    Vector3 position;  ///< world space
    float size = 1;    ///< metres across
    Color32 color;
};

struct ParticleBatch {
    uint32_t first = 0;
    uint32_t count = 0;
    bool additive = false;
};

struct ViewPacket {
    const Camera* camera = nullptr;
    const RenderTexture* target = nullptr;  ///< null: the screen
    int width = 0, height = 0;
    Matrix4x4 view, projection, viewProjection;
    Vector3 position, right, up, forward;
    CameraClear clear = CameraClear::Sky;
    DepthTextureFlags depthTextures = DepthTextureFlags::None;
    Color background;
    std::vector<MeshBatch> opaque;
    std::vector<MeshBatch> transparent;    ///< back to front
    std::vector<ParticleBatch> particles;  ///< back to front by system
    DrawList world;                        ///< trails, lines and world-stage painters
    /// False for a camera into a texture that nothing drawn this frame shows: its picture
    /// would be work nobody sees, so back ends skip it.
    bool drawn = true;
};

struct LightSetup {
    bool present = false;
    Vector3 direction = {0, -1, 0};  ///< the way the light travels, unit
    Color color = Color::White();
    float intensity = 1;
};

struct ShadowSetup {
    bool enabled = false;
    Matrix4x4 lightViewProjection;
    float strength = 0.6f;
    float biasTexels = 1.0f;
    float texelWorldSize = 0.02f;
    int mapSize = 2048;
    std::vector<MeshBatch> casters;
};

struct FramePacket {
    int screenWidth = 0, screenHeight = 0;
    RenderEnvironment environment;
    RenderQuality quality;
    std::vector<Matrix4x4> instances;
    std::vector<ParticleInstance> particles;
    LightSetup light;
    ShadowSetup shadow;
    std::vector<ViewPacket> views;  ///< in drawing order
    size_t viewCount = 0;           ///< views beyond this are spare storage
    DrawList overlay;
    /// False when only the views into textures are wanted (a render texture read back
    /// after its camera was skipped): the screen image is left as it is.
    bool drawScreen = true;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual std::string Name() const = 0;
    virtual bool IsDrawing() const = 0;
    virtual void Render(const FramePacket& frame, RenderStats& stats) = 0;
    virtual bool ReadScreen(Bitmap& out) = 0;
    virtual bool ReadTexture(const RenderTexture& texture, Bitmap& out) = 0;
    virtual bool ReadDepth(const Camera& camera, DepthImage& out) = 0;
    virtual bool ReadDepthNormals(const Camera& camera, Bitmap& out) = 0;
    virtual void Finish() {}
};

class NullBackend final : public RenderBackend {
public:
    std::string Name() const override { return "null"; }
    bool IsDrawing() const override { return false; }
    void Render(const FramePacket&, RenderStats&) override {}
    bool ReadScreen(Bitmap&) override { return false; }
    bool ReadTexture(const RenderTexture&, Bitmap&) override { return false; }
    bool ReadDepth(const Camera&, DepthImage&) override { return false; }
    bool ReadDepthNormals(const Camera&, Bitmap&) override { return false; }
};

/// The GL forward renderer on the current context; null (reason logged) when it cannot
/// run there. It draws the built-ins of `builtins`, which must outlive it.
std::unique_ptr<RenderBackend> CreateGlBackend(const GpuRendererOptions& options,
                                               BuiltinAssets& builtins);

}  // namespace engine
