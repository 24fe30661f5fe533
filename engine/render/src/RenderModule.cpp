#include "engine/render/RenderModule.hpp"

#include <algorithm>

#include "FrameBuilder.hpp"
#include "RenderBackend.hpp"
#include "RenderRegistry.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/RenderTexture.hpp"

namespace engine {

RenderModule::RenderModule(World& world)
    : world_(&world),
      builtins_(std::make_unique<BuiltinAssets>()),
      registry_(std::make_unique<RenderRegistry>()),
      backend_(std::make_unique<NullBackend>()),
      builder_(std::make_unique<FrameBuilder>()) {}

// Defined here, where FrameBuilder and RenderBackend are complete types, because unique_ptr needs
// that to delete them.
RenderModule::~RenderModule() = default;

// Adds the module on first use, so a component can join without any set-up. Find never creates
// one, which is why its callers must handle null.
RenderModule& RenderModule::For(World& world) {
    if (RenderModule* m = world.GetModule<RenderModule>()) return *m;
    return world.AddModule<RenderModule>(world);
}

RenderModule* RenderModule::Find(const World& world) {
    return world.GetModule<RenderModule>();
}

// The GL back end is made before the old one is released, so on failure the module carries on with
// the one it had.
bool RenderModule::UseOpenGL(const GpuRendererOptions& options) {
    std::unique_ptr<RenderBackend> gl = CreateGlBackend(options, *builtins_);
    if (!gl) return false;
    backend_ = std::move(gl);
    return true;
}

void RenderModule::UseNullRenderer() {
    backend_ = std::make_unique<NullBackend>();
}

bool RenderModule::IsDrawing() const {
    return backend_->IsDrawing();
}
std::string RenderModule::BackendName() const {
    return backend_->Name();
}

// Sizes below 1 become 1, so an aspect ratio taken from them never divides by zero.
void RenderModule::SetScreenSize(int width, int height) {
    screenWidth_ = std::max(1, width);
    screenHeight_ = std::max(1, height);
}

int RenderModule::AddPainter(PaintStage stage, int order, Painter painter) {
    // A counter rather than a list position, since inserting and removing entries shifts the
    // positions.
    const int handle = nextPainter_++;
    PainterEntry entry{handle, stage, order, std::move(painter)};
    // Kept sorted by order, then by age, so drawing never sorts.
    auto at = std::upper_bound(
        painters_.begin(), painters_.end(), entry,
        [](const PainterEntry& a, const PainterEntry& b) { return a.order < b.order; });
    // The slot found lies after entries of equal order: adding 5 to 0, 5, 10 puts it between the
    // old 5 and the 10. Stage plays no part in the sorting.
    painters_.insert(at, std::move(entry));
    return handle;
}

void RenderModule::RemovePainter(int handle) {
    std::erase_if(painters_, [handle](const PainterEntry& p) { return p.handle == handle; });
}

void RenderModule::OnRender() {
    RenderFrame();
}

void RenderModule::RenderFrame() {
    // The null renderer's whole frame: nothing to build for a picture nobody sees.
    if (!backend_->IsDrawing()) return;
    PrepareFrame();
    // Reset so that counts do not pile up over frames. The early return above leaves the previous
    // numbers in place.
    stats_ = {};
    backend_->Render(builder_->Packet(), stats_);
}

// Builds the packet without drawing it and without asking the back end, so it does its work under
// the null renderer too.
void RenderModule::PrepareFrame() {
    // Painters may add or remove painters while they run; they work on a snapshot.
    const std::vector<PainterEntry> painters = painters_;
    builder_->Build(*this, painters);
}

void RenderModule::WaitUntilDrawn() {
    backend_->Finish();
}

bool RenderModule::ReadScreenPixels(Bitmap& out) {
    return backend_->ReadScreen(out);
}

bool RenderModule::ReadPixels(const RenderTexture& texture, Bitmap& out) {
    // The last frame left this texture's camera out (nothing showed its picture); it
    // draws now, from the world as it is, so what is read is never a stale picture.
    if (backend_->IsDrawing() && builder_->SkippedTarget(texture)) {
        const std::vector<PainterEntry> painters = painters_;
        builder_->Build(*this, painters, &texture);
        RenderStats unused;
        backend_->Render(builder_->Packet(), unused);
    }
    return backend_->ReadTexture(texture, out);
}

bool RenderModule::ReadDepth(const Camera& camera, DepthImage& out) {
    return backend_->ReadDepth(camera, out);
}

bool RenderModule::ReadDepthNormals(const Camera& camera, Bitmap& out) {
    return backend_->ReadDepthNormals(camera, out);
}

bool RenderModule::CaptureScreenshot(const std::string& path) {
    Bitmap image;
    // The null back end has no picture to read, so under it this logs an error and writes no file.
    if (!backend_->ReadScreen(image)) {
        Log::Errorf("render", "no screenshot for '{}': the {} renderer has drawn no picture", path,
                    backend_->Name());
        return false;
    }
    return WritePng(image, path);
}

void RegisterRenderTypes(TypeRegistry& registry) {
    registry.Add<Camera>();
    registry.Add<Light>();
    registry.Add<MeshRenderer>();
    registry.Add<ParticleSystem>();
    registry.Add<TrailRenderer>();
    registry.Add<LineRenderer>();
    registry.Add<Texture>();
    registry.Add<Texture2D>();
    registry.Add<RenderTexture>();
    registry.Add<Mesh>();
    registry.Add<Material>();
    registry.Add<Font>();
}

}  // namespace engine
