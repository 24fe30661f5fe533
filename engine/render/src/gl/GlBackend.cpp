// The OpenGL forward renderer. Everything is drawn into an offscreen screen image
// (multisampled when asked), which is what screenshots read and what a window gets
// blitted; so windowed, headless and captured frames go through one path.

#include "GlApi.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>

#include "../RenderBackend.hpp"
#include "GlShaders.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/render/Texture.hpp"

namespace engine {
namespace gl {
namespace {

// Builds the map key for an object's GPU copy from its slot (high 32 bits) and generation (low 32
// bits). Slot 2, generation 5 gives 0x0000000200000005. A later object that reuses the slot with
// another generation gets a different key, so it can't pick up the GPU copy of the object before
// it.
uint64_t KeyOf(const Object& o) {
    return (static_cast<uint64_t>(o.Id().slot) << 32) | o.Id().generation;
}

// OpenGL takes buffer offsets through a pointer parameter. While a buffer is bound, the value is
// read as a byte offset into that buffer and not as an address.
const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// One interleaved vertex as MeshFor uploads it: 36 bytes, with position at 0, normal at 12, uv at
// 24 and colour at 32. The attribute set-up takes its offsets from this struct, so a reordered
// field follows along, but a changed type or count needs the matching glVertexAttribPointer call
// changed too.
struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
};

// The GPU copy of one mesh. `version` is the mesh version last examined, and `valid` tells whether
// that version could be uploaded. An entry may keep its GL objects while `valid` is false, when a
// mesh that was drawn before has turned unusable.
struct MeshEntry {
    ObjectId owner;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint64_t version = 0;
    bool valid = false;
};

// The GPU copy of one Texture2D. `owner` is kept beside the map key because Sweep needs the full
// ObjectId to ask whether the object still lives.
struct TextureEntry {
    ObjectId owner;
    GLuint id = 0;
    uint64_t version = 0;
};

// The framebuffer and attachments behind one RenderTexture. A `depth` of 0 means the texture has
// no depth buffer; RenderView then draws the sky first and CaptureDepth keeps nothing.
struct TargetEntry {
    ObjectId owner;
    GLuint fbo = 0, color = 0, depth = 0;
    uint64_t version = 0;
    int width = 0, height = 0;
};

// Uniform locations of the lit program. Initialize fills this struct by position, so the order of
// the members here and of the lookups there must stay the same; a swap would still compile and
// would send values to the wrong uniforms.
struct LitUniforms {
    GLint viewProjection, shadowMatrix, normalOffset, color, emission, texture, shadowMap, toLight,
        lightColor, skyAmbient, groundAmbient, shadowStrength, shadowTexel, flags, cameraPosition,
        fogColor, fogDensity;
};

// A camera's depth, copied after its opaque pass for cameras that ask for it.
struct DepthEntry {
    // Lets Sweep drop the copy once the camera is gone.
    ObjectId owner;
    GLuint fbo = 0, texture = 0;
    GLenum format = 0;
    int width = 0, height = 0;
    // The projection in use when the depth was copied. ReadDepth inverts this one and not the
    // camera's present projection, so the distances stay right even if the camera has changed
    // since.
    Matrix4x4 projection;
    bool drawn = false;
};

// A camera's view-space normals, drawn in a pass of their own.
struct NormalsEntry {
    // Lets Sweep drop the normals once the camera is gone.
    ObjectId owner;
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool drawn = false;
};

// First attribute location of the per-instance matrix. A matrix takes one location for each of its
// four columns, so it fills 4 to 7, just after the mesh attributes at 0 to 3. The vertex shaders
// that draw meshes must declare the same locations.
constexpr GLuint kInstanceLocation = 4;

// A draw list's geometry on the GPU. The buffers keep their storage from frame to frame
// and are rewritten in place; they grow by doubling, so a list that changes size every
// frame (trails, the interface's text) settles after a few frames.
struct ListBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
    size_t vertexBytes = 0, indexBytes = 0;  // the buffers' capacity
};

// One command of a draw list as drawn: its texture already resolved to a GL name, so it
// can be drawn again without the list's textures (valid until the next frame's sweep).
struct ListDraw {
    GLuint texture = 0;
    uint32_t firstIndex = 0, indexCount = 0;
};

}  // namespace

class GlBackend final : public RenderBackend {
public:
    // Keeps just the reference; no OpenGL call happens until Initialize, which must succeed before
    // anything is drawn.
    explicit GlBackend(BuiltinAssets& builtins) : builtins_(builtins) {}
    ~GlBackend() override;
    bool Initialize(const GpuRendererOptions& options);

    std::string Name() const override { return "OpenGL"; }
    bool IsDrawing() const override { return true; }
    void Render(const FramePacket& frame, RenderStats& stats) override;
    bool ReadScreen(Bitmap& out) override;
    bool ReadTexture(const RenderTexture& texture, Bitmap& out) override;
    bool ReadDepth(const Camera& camera, DepthImage& out) override;
    bool ReadDepthNormals(const Camera& camera, Bitmap& out) override;
    void Finish() override;

private:
    bool BuildLitProgram(int filterSide);
    void ApplyQuality(const RenderQuality& quality);
    void EnsureScreen(int width, int height, float renderScale);
    bool Scaled() const { return composeFbo_ != 0; }
    void ScaleUp(GLuint target);
    void ComposeForReading();
    void ReleaseScreen();
    void EnsureShadowMap(int size);
    void UploadFrameBuffers(const FramePacket& frame);
    void RenderShadowMap(const FramePacket& frame, RenderStats& stats);
    void RenderView(const FramePacket& frame, const ViewPacket& view, RenderStats& stats);
    void DrawSky(const FramePacket& frame, const ViewPacket& view, RenderStats& stats);
    void DrawBatch(const MeshBatch& batch, const FramePacket& frame, bool depthOnly,
                   RenderStats& stats);
    void DrawParticles(const ViewPacket& view, RenderStats& stats);
    void UploadList(const engine::DrawList& list, ListBuffers& buffers,
                    std::vector<ListDraw>& draws);
    void DrawOverlay(RenderStats& stats);
    void DrawListDraws(const ListBuffers& buffers, const std::vector<ListDraw>& draws,
                       const Matrix4x4& matrix, RenderStats& stats);
    void CreateListBuffers(ListBuffers& buffers);
    static void UploadInPlace(GLenum target, size_t bytes, const void* data, size_t& capacity);
    void Present();
    void ResolveScreen();
    bool ScreenNeedsClear(const FramePacket& frame) const;
    MeshEntry* MeshFor(const Mesh& mesh);
    GLuint TextureFor(const Texture* texture);
    TargetEntry* TargetFor(const RenderTexture& texture);
    void Sweep();
    void CaptureDepth(const ViewPacket& view);
    void RenderNormals(const FramePacket& frame, const ViewPacket& view, RenderStats& stats);
    static void Release(DepthEntry& d);
    static void Release(NormalsEntry& n);
    void CheckErrors(const char* where);

    // Owned by the render module, which destroys this back end first.
    BuiltinAssets& builtins_;
    GpuRendererOptions options_;
    bool desktop_ = true;
    GLuint lit_ = 0, depth_ = 0, sky_ = 0, particle_ = 0, sprite_ = 0, normalsProgram_ = 0,
           present_ = 0, scale_ = 0;
    GLint normalsViewProjection_ = -1, normalsView_ = -1;
    LitUniforms litU_{};
    GLint depthViewProjection_ = -1;
    GLint skyInverse_ = -1, skyCamera_ = -1, skyTop_ = -1, skyHorizon_ = -1, skyBottom_ = -1;
    GLint particleViewProjection_ = -1, particleRight_ = -1, particleUp_ = -1,
          particleTexture_ = -1;
    GLint spriteMatrix_ = -1, spriteTexture_ = -1;

    GLuint emptyVao_ = 0;
    GLuint instanceVbo_ = 0;
    GLuint particleVao_ = 0, particleCornerVbo_ = 0, particleVbo_ = 0;
    // World-space lists share one pair of buffers; the overlay has its own, which keep the
    // last screen frame's interface for ComposeForReading.
    ListBuffers worldList_, overlayList_;
    std::vector<ListDraw> worldDraws_, overlayDraws_;

    // The screen image: screen cameras draw into `screenFbo_`, viewWidth_ x viewHeight_.
    // `screenTexture_` is the colour of `screenFbo_` itself, or with multisampling its
    // resolve in `resolveFbo_` (`screenColor_` then holds the samples). At the screen's
    // own size that is also what is read and presented; drawn smaller (renderScale), it
    // is scaled up into `composeTexture_` (`composeFbo_`), which the overlay goes onto.
    // Presented to a window, a scaled picture and its overlay go straight into the window
    // instead (`composeStale_`): the compose image is made only when the screen is read.
    GLuint screenFbo_ = 0, screenColor_ = 0, screenDepth_ = 0, resolveFbo_ = 0, screenTexture_ = 0;
    GLuint composeFbo_ = 0, composeTexture_ = 0;
    int screenWidth_ = 0, screenHeight_ = 0, viewWidth_ = 0, viewHeight_ = 0;
    int samples_ = 0, maxSamples_ = 0;
    GLint scaleInverseSize_ = -1;
    // The side of the lit program's square of shadow filter taps.
    int litFilterSide_ = 0;
    bool screenDrawn_ = false;
    // Whether `screenTexture_` holds the last frame: a multisampled image is resolved only
    // when it is read, presented or scaled up.
    bool screenResolved_ = false;
    bool composeStale_ = false;

    // `dummyShadow_` stands in for `shadowMap_` when a view has no shadows.
    GLuint shadowFbo_ = 0, shadowMap_ = 0, dummyShadow_ = 0;
    int shadowSize_ = 0;

    // The caches are keyed by KeyOf. Entries whose owner has died stay until the next Sweep, which
    // runs at the start of a frame, before any draw holds a pointer into them.
    std::unordered_map<uint64_t, MeshEntry> meshes_;
    std::unordered_map<uint64_t, TextureEntry> textures_;
    std::unordered_map<uint64_t, TargetEntry> targets_;
    std::unordered_map<uint64_t, DepthEntry> depths_;
    std::unordered_map<uint64_t, NormalsEntry> normals_;
    uint64_t frames_ = 0;
    bool reportedError_ = false;
    // The material and shadow setting whose uniforms, texture and culling are current, so that
    // DrawBatch can skip setting them again. Code that changes the lit program's texture or the
    // culling must reset `boundMaterial_` to null, or the next batch would be drawn with the wrong
    // state.
    const Material* boundMaterial_ = nullptr;
    bool boundReceive_ = false;
};

// ---------------------------------------------------------------------------------------
// Set-up

bool GlBackend::Initialize(const GpuRendererOptions& options) {
    options_ = options;
    const GLubyte* version = glGetString(GL_VERSION);
    if (!version) {
        Log::Error("render", "OpenGL renderer: no current OpenGL context");
        return false;
    }
    desktop_ = gl::IsDesktopContext();
    const int v = gl::ContextVersion();
    if ((desktop_ && v < 33) || (!desktop_ && v < 30)) {
        Log::Errorf("render", "OpenGL renderer: needs OpenGL 3.3 or ES 3.0, the context has {}",
                    reinterpret_cast<const char*>(version));
        return false;
    }
    depth_ = BuildProgram("depth", kDepthVertex, kDepthFragment, desktop_);
    sky_ = BuildProgram("sky", kSkyVertex, kSkyFragment, desktop_);
    particle_ = BuildProgram("particle", kParticleVertex, kTintedTextureFragment, desktop_);
    sprite_ = BuildProgram("sprite", kSpriteVertex, kTintedTextureFragment, desktop_);
    normalsProgram_ = BuildProgram("normals", kLitVertex, kNormalsFragment, desktop_);
    present_ = BuildProgram("present", kSkyVertex, kPresentFragment, desktop_);
    scale_ = BuildProgram("scale", kSkyVertex, kScaleFragment, desktop_);
    if (!depth_ || !sky_ || !particle_ || !sprite_ || !normalsProgram_ || !present_ || !scale_ ||
        !BuildLitProgram(4))
        return false;

    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    depthViewProjection_ = u(depth_, "uViewProjection");
    skyInverse_ = u(sky_, "uInverseViewProjection");
    skyCamera_ = u(sky_, "uCameraPosition");
    skyTop_ = u(sky_, "uTop");
    skyHorizon_ = u(sky_, "uHorizon");
    skyBottom_ = u(sky_, "uBottom");
    particleViewProjection_ = u(particle_, "uViewProjection");
    particleRight_ = u(particle_, "uRight");
    particleUp_ = u(particle_, "uUp");
    particleTexture_ = u(particle_, "uTexture");
    spriteMatrix_ = u(sprite_, "uMatrix");
    spriteTexture_ = u(sprite_, "uTexture");
    normalsViewProjection_ = u(normalsProgram_, "uViewProjection");
    normalsView_ = u(normalsProgram_, "uView");
    glUseProgram(particle_);
    glUniform1i(particleTexture_, 0);
    glUseProgram(sprite_);
    glUniform1i(spriteTexture_, 0);
    glUseProgram(present_);
    glUniform1i(u(present_, "uScreen"), 0);
    glUseProgram(scale_);
    glUniform1i(u(scale_, "uImage"), 0);
    scaleInverseSize_ = u(scale_, "uInverseSize");
    glUseProgram(0);

    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);

    // Particles: a unit quad drawn once per particle.
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleCornerVbo_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, particleCornerVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, Offset(0));
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(ParticleInstance), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribDivisor(1, 1);
    glVertexAttribDivisor(2, 1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), Offset(0));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleInstance), Offset(16));

    CreateListBuffers(worldList_);
    CreateListBuffers(overlayList_);

    // Bound whenever there is no shadow map, so the shadow sampler always has a depth
    // texture with comparison on (sampling anything else is undefined).
    glGenTextures(1, &dummyShadow_);
    glBindTexture(GL_TEXTURE_2D, dummyShadow_);
    const GLuint one = 0xFFFFFFFFu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, &one);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    ApplyQuality({});
    CheckErrors("set-up");
    return !reportedError_;
}

// The lit program with a `filterSide` x `filterSide` shadow filter; the old one (if any)
// stays when the new one does not build.
bool GlBackend::BuildLitProgram(int filterSide) {
    const std::string fragment =
        "#define SHADOW_SIDE " + std::to_string(filterSide) + "\n" + kLitFragment;
    const GLuint program = BuildProgram("lit", kLitVertex, fragment.c_str(), desktop_);
    litFilterSide_ = filterSide;
    if (!program) return false;
    if (lit_) glDeleteProgram(lit_);
    lit_ = program;
    auto u = [this](const char* n) { return glGetUniformLocation(lit_, n); };
    litU_ = {u("uViewProjection"), u("uShadowMatrix"),  u("uNormalOffset"),   u("uColor"),
             u("uEmission"),       u("uTexture"),       u("uShadowMap"),      u("uToLight"),
             u("uLightColor"),     u("uSkyAmbient"),    u("uGroundAmbient"),  u("uShadowStrength"),
             u("uShadowTexel"),    u("uFlags"),         u("uCameraPosition"), u("uFogColor"),
             u("uFogDensity")};
    glUseProgram(lit_);
    glUniform1i(litU_.texture, 0);
    glUniform1i(litU_.shadowMap, 1);
    glUseProgram(0);
    return true;
}

// Multisampling and the shadow filter of the quality asked for; the screen image is made
// again when its samples change.
void GlBackend::ApplyQuality(const RenderQuality& quality) {
    const int asked = quality.msaaSamples >= 0 ? quality.msaaSamples : options_.msaaSamples;
    int samples = asked > 1 ? std::min(asked, maxSamples_) : 0;
    if (samples < 2) samples = 0;
    if (samples != samples_) {
        samples_ = samples;
        ReleaseScreen();
    }
    int side = 1;
    while (side < 4 && (side + 1) * (side + 1) <= quality.shadowFilterTaps) ++side;
    if (side != litFilterSide_) BuildLitProgram(side);
}

GlBackend::~GlBackend() {
    // The context must still be current (the platform releases the renderer first).
    for (auto& [key, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
    for (auto& [key, t] : targets_) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
    }
    for (auto& [key, d] : depths_) Release(d);
    for (auto& [key, n] : normals_) Release(n);
    ReleaseScreen();
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowMap_);
    glDeleteTextures(1, &dummyShadow_);
    for (GLuint vao : {emptyVao_, particleVao_, worldList_.vao, overlayList_.vao})
        glDeleteVertexArrays(1, &vao);
    for (GLuint b : {instanceVbo_, particleCornerVbo_, particleVbo_, worldList_.vbo, worldList_.ibo,
                     overlayList_.vbo, overlayList_.ibo})
        glDeleteBuffers(1, &b);
    for (GLuint p : {lit_, depth_, sky_, particle_, sprite_, normalsProgram_, present_, scale_})
        if (p) glDeleteProgram(p);
}

// Logs the first error of the back end's lifetime and stays quiet about later ones, so an error
// that recurs in each frame doesn't flood the log. glGetError waits on some platforms, which is
// why Render limits its use.
void GlBackend::CheckErrors(const char* where) {
    GLenum error = glGetError();
    if (error == GL_NO_ERROR) return;
    if (!reportedError_)
        Log::Errorf("render", "OpenGL error 0x{:x} during {}", static_cast<unsigned>(error), where);
    reportedError_ = true;
    // Several error flags can be pending at once. Draining them keeps an old error from being
    // blamed on the next step that is checked.
    while (glGetError() != GL_NO_ERROR) {
    }
}

// ---------------------------------------------------------------------------------------
// Targets

void GlBackend::ReleaseScreen() {
    glDeleteFramebuffers(1, &screenFbo_);
    glDeleteRenderbuffers(1, &screenColor_);
    glDeleteRenderbuffers(1, &screenDepth_);
    glDeleteFramebuffers(1, &resolveFbo_);
    glDeleteTextures(1, &screenTexture_);
    glDeleteFramebuffers(1, &composeFbo_);
    glDeleteTextures(1, &composeTexture_);
    screenFbo_ = screenColor_ = screenDepth_ = resolveFbo_ = screenTexture_ = 0;
    composeFbo_ = composeTexture_ = 0;
    screenWidth_ = screenHeight_ = viewWidth_ = viewHeight_ = 0;
}

void GlBackend::EnsureScreen(int screenWidth, int screenHeight, float renderScale) {
    const float scale = std::clamp(renderScale, 0.25f, 1.0f);
    const int width = std::max(1, static_cast<int>(static_cast<float>(screenWidth) * scale + 0.5f));
    const int height =
        std::max(1, static_cast<int>(static_cast<float>(screenHeight) * scale + 0.5f));
    if (screenFbo_ && screenWidth == screenWidth_ && screenHeight == screenHeight_ &&
        width == viewWidth_ && height == viewHeight_)
        return;
    ReleaseScreen();
    screenWidth_ = screenWidth;
    screenHeight_ = screenHeight;
    viewWidth_ = width;
    viewHeight_ = height;
    auto storage = [&](GLuint rb, GLenum format, int samples) {
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (samples > 1)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    };
    glGenTextures(1, &screenTexture_);
    glBindTexture(GL_TEXTURE_2D, screenTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Read pixel for pixel (texelFetch) at the screen's size, interpolated when scaled up.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &screenFbo_);
    glGenRenderbuffers(1, &screenDepth_);
    storage(screenDepth_, GL_DEPTH_COMPONENT24, samples_);
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    if (samples_ > 1) {
        glGenRenderbuffers(1, &screenColor_);
        storage(screenColor_, GL_RGBA8, samples_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  screenColor_);
    } else {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               screenTexture_, 0);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, screenDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Errorf("render", "OpenGL renderer: the {}x{} screen image is not usable", width,
                    height);
    if (samples_ > 1) {
        glGenFramebuffers(1, &resolveFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               screenTexture_, 0);
    }
    if (width != screenWidth || height != screenHeight) {
        glGenTextures(1, &composeTexture_);
        glBindTexture(GL_TEXTURE_2D, composeTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, screenWidth, screenHeight, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &composeFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, composeFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               composeTexture_, 0);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    screenDrawn_ = false;
}

void GlBackend::EnsureShadowMap(int size) {
    // The framebuffer is kept across changes of size; the texture is made anew and attached again.
    // Leaves the shadow framebuffer bound if it rebuilds and the earlier binding if not, so
    // RenderShadowMap binds it in either case.
    if (shadowMap_ && size == shadowSize_) return;
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    if (shadowMap_) glDeleteTextures(1, &shadowMap_);
    glGenTextures(1, &shadowMap_);
    shadowSize_ = size;
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Linear filtering on a texture with comparison lets the hardware blend the results of
    // neighbouring comparisons, which softens shadow edges. It doesn't average the depths
    // themselves.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamped, so a lookup just past the edge doesn't wrap round to casters on the opposite side
    // of the map.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    const GLenum none = GL_NONE;
    // This framebuffer has no colour attachment, so drawing and reading of colour are turned off;
    // otherwise some desktop drivers treat it as incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("render", "OpenGL renderer: the shadow map is not usable");
}

TargetEntry* GlBackend::TargetFor(const RenderTexture& texture) {
    // Looking up an unknown texture adds an empty entry, whose `fbo` of 0 leads to the creation
    // below. A changed version rebuilds the target, and whatever was drawn into the old one is
    // lost.
    TargetEntry& t = targets_[KeyOf(texture)];
    if (t.fbo && t.version == texture.Version()) return &t;
    if (t.fbo) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
        // The texture may have lost its depth buffer with the new version. Without this reset the
        // deleted name would remain, and RenderView and CaptureDepth would believe there is depth.
        t.depth = 0;
    }
    t.owner = texture.Id();
    t.version = texture.Version();
    t.width = texture.Width();
    t.height = texture.Height();
    // A material may meet the texture first in the middle of another pass: whatever was
    // bound then is bound again afterwards.
    GLint previousFbo = 0, previousViewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
    glGetIntegerv(GL_VIEWPORT, previousViewport);
    glGenFramebuffers(1, &t.fbo);
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    const GLint filter = texture.filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = texture.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    // Asking for 0 bits leaves `depth` at 0. 16 bits are taken as they are and any other positive
    // number becomes 24; CaptureDepth picks its format by the same rule, and the two must agree.
    if (texture.DepthBits() > 0) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(
            GL_RENDERBUFFER,
            texture.DepthBits() == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, t.width,
            t.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Errorf("render", "render texture '{}' ({}x{}) cannot be drawn into", texture.Name(),
                    t.width, t.height);
    // Start black rather than with whatever the driver left there.
    glViewport(0, 0, t.width, t.height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
    glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
    return &t;
}

// ---------------------------------------------------------------------------------------
// Resources

MeshEntry* GlBackend::MeshFor(const Mesh& mesh) {
    // Returns the up-to-date GPU copy and uploads it first if needed. This may happen in the
    // middle of a pass and leaves no vertex array bound, so DrawBatch binds its own after the
    // call.
    MeshEntry& m = meshes_[KeyOf(mesh)];
    // The answer for a known version is remembered, including a refusal: a mesh that was uploaded
    // once and then turned invalid gives null until its version changes again.
    if (m.vao && m.version == mesh.Version()) return m.valid ? &m : nullptr;
    const bool firstTime = m.vao == 0;
    m.owner = mesh.Id();
    m.version = mesh.Version();
    m.valid = mesh.IsValid();
    if (!m.valid) {
        Log::Errorf(
            "render",
            "mesh '{}' is not drawn: its attribute lists or triangles do not match its {} vertices",
            mesh.Name(), mesh.VertexCount());
        return nullptr;
    }
    if (firstTime) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
    }
    const size_t n = mesh.Vertices().size();
    std::vector<MeshVertex> vertices(n);
    // Normals, uvs and colours are optional. A list counts only if it has exactly one item per
    // vertex; otherwise that attribute falls back to an up normal, a zero uv or opaque white.
    const bool hasNormals = mesh.Normals().size() == n, hasUV = mesh.UVs().size() == n,
               hasColors = mesh.Colors().size() == n;
    for (size_t i = 0; i < n; ++i) {
        MeshVertex& v = vertices[i];
        const Vector3 p = mesh.Vertices()[i];
        const Vector3 nn = hasNormals ? mesh.Normals()[i] : Vector3::Up();
        const Vector2 uv = hasUV ? mesh.UVs()[i] : Vector2::Zero();
        const Color32 c =
            hasColors ? Color32::FromColor(mesh.Colors()[i]) : Color32{255, 255, 255, 255};
        v = {{p.x, p.y, p.z}, {nn.x, nn.y, nn.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}};
    }
    const GLenum usage = mesh.IsDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // The vertex array must be bound before the index buffer, since that binding is stored in it.
    // With another array bound, this would replace that array's indices.
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.Triangles().size() * sizeof(uint32_t)),
                 mesh.Triangles().data(), usage);
    // Counts indices, not triangles: a quad of two triangles gives 6. DrawBatch divides by 3 for
    // its statistics.
    m.indexCount = static_cast<GLsizei>(mesh.Triangles().size());
    // The attribute layout is set once. A later upload refills the same buffer names, so what the
    // vertex array recorded stays correct.
    if (firstTime) {
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              Offset(offsetof(MeshVertex, position)));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              Offset(offsetof(MeshVertex, normal)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              Offset(offsetof(MeshVertex, uv)));
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                              Offset(offsetof(MeshVertex, color)));
        // glVertexAttribPointer records the array buffer bound at that moment, so the instance
        // buffer has to be bound before the loop. The offsets set here are for the first matrix;
        // DrawBatch moves them to the start of each batch.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        for (GLuint i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(kInstanceLocation + i);
            glVertexAttribDivisor(kInstanceLocation + i, 1);
            glVertexAttribPointer(kInstanceLocation + i, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                                  Offset(i * 16));
        }
    }
    // Unbound, so a later index buffer binding can't change this mesh.
    glBindVertexArray(0);
    return &m;
}

GLuint GlBackend::TextureFor(const Texture* texture) {
    // No texture means white, which leaves the tint of a material or vertex unchanged when
    // multiplied in. This depends on the built-in white sprite being a texture that one of the
    // casts below accepts; otherwise the fallback would call itself for ever.
    if (!texture) texture = builtins_.Sprite(BuiltinSprite::White);
    // A render texture is sampled through its colour attachment. If nothing was drawn into it yet,
    // TargetFor creates it here, black.
    if (const auto* target = dynamic_cast<const RenderTexture*>(texture))
        return TargetFor(*target)->color;
    const auto* image = dynamic_cast<const Texture2D*>(texture);
    if (!image) return TextureFor(nullptr);
    TextureEntry& t = textures_[KeyOf(*image)];
    // Filter and wrap are applied together with the pixels, so they are read again only when the
    // version changes.
    if (t.id && t.version == image->Version()) return t.id;
    if (!t.id) glGenTextures(1, &t.id);
    t.owner = image->Id();
    t.version = image->Version();
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->Width(), image->Height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image->Pixels().data());
    // A mip chain is built only for trilinear filtering. The minifying filter below follows the
    // same flag, because a mipmap filter on a texture without its smaller levels makes the texture
    // incomplete and it samples as black.
    const bool mip = image->mipmaps && image->filter == TextureFilter::Trilinear;
    if (mip) glGenerateMipmap(GL_TEXTURE_2D);
    const GLint mag = image->filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    const GLint min = mip ? GL_LINEAR_MIPMAP_LINEAR : mag;
    const GLint wrap = image->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return t.id;
}

// GPU copies of meshes and textures whose objects are gone.
void GlBackend::Sweep() {
    // The five loops share one pattern: erase returns the next iterator, so the loop moves on by
    // itself only for entries that it keeps.
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (Object::IsAlive(it->second.owner)) {
            ++it;
            continue;
        }
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        it = meshes_.erase(it);
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (Object::IsAlive(it->second.owner)) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.id);
        it = textures_.erase(it);
    }
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (Object::IsAlive(it->second.owner)) {
            ++it;
            continue;
        }
        glDeleteFramebuffers(1, &it->second.fbo);
        glDeleteTextures(1, &it->second.color);
        glDeleteRenderbuffers(1, &it->second.depth);
        it = targets_.erase(it);
    }
    for (auto it = depths_.begin(); it != depths_.end();) {
        if (Object::IsAlive(it->second.owner)) {
            ++it;
            continue;
        }
        Release(it->second);
        it = depths_.erase(it);
    }
    for (auto it = normals_.begin(); it != normals_.end();) {
        if (Object::IsAlive(it->second.owner)) {
            ++it;
            continue;
        }
        Release(it->second);
        it = normals_.erase(it);
    }
}

// Also used on fresh entries, where the names are 0 and the deletes do nothing. Zeroed names let
// RenderNormals rebuild the entry in place.
void GlBackend::Release(NormalsEntry& n) {
    glDeleteFramebuffers(1, &n.fbo);
    glDeleteTextures(1, &n.color);
    glDeleteRenderbuffers(1, &n.depth);
    n.fbo = n.color = n.depth = 0;
}

// The opaque surfaces again, writing their view-space normals; where there is none the
// picture stays transparent black.
void GlBackend::RenderNormals(const FramePacket& frame, const ViewPacket& view,
                              RenderStats& stats) {
    const int width = view.target ? view.target->Width() : viewWidth_;
    const int height = view.target ? view.target->Height() : viewHeight_;
    NormalsEntry& n = normals_[KeyOf(*view.camera)];
    if (!n.fbo || n.width != width || n.height != height) {
        Release(n);
        n.owner = view.camera->Id();
        n.width = width;
        n.height = height;
        glGenTextures(1, &n.color);
        glBindTexture(GL_TEXTURE_2D, n.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGenRenderbuffers(1, &n.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, n.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glGenFramebuffers(1, &n.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, n.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, n.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, n.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("render", "OpenGL renderer: a camera's normals texture is not usable");
    }
    // The caller binds its own target and viewport afterwards; only the binding is kept.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, n.fbo);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glUseProgram(normalsProgram_);
    glUniformMatrix4fv(normalsViewProjection_, 1, GL_FALSE, view.viewProjection.m);
    glUniformMatrix4fv(normalsView_, 1, GL_FALSE, view.view.m);
    for (const MeshBatch& b : view.opaque) DrawBatch(b, frame, true, stats);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    n.drawn = true;
    CheckErrors("drawing a camera's normals");
}

bool GlBackend::ReadDepthNormals(const Camera& camera, Bitmap& out) {
    const auto it = normals_.find(KeyOf(camera));
    // Fails for a camera whose normals were never drawn. Otherwise it gives the picture of the
    // last frame that drew them, even if the camera no longer asks for normals.
    if (it == normals_.end() || !it->second.drawn) return false;
    const NormalsEntry& n = it->second;
    out = Bitmap(n.width, n.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, n.fbo);
    // glReadPixels writes rows one after another, bottom row first, and the bitmap keeps that
    // order.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, n.width, n.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    CheckErrors("reading a camera's normals");
    return true;
}

void GlBackend::Release(DepthEntry& d) {
    glDeleteFramebuffers(1, &d.fbo);
    glDeleteTextures(1, &d.texture);
    d.fbo = d.texture = 0;
}

// Depth can only be copied between buffers of the same format, so the copy takes the
// format of the buffer the camera drew into.
void GlBackend::CaptureDepth(const ViewPacket& view) {
    GLint source = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &source);
    int width = viewWidth_, height = viewHeight_;
    GLenum format = GL_DEPTH_COMPONENT24;
    if (view.target) {
        const TargetEntry* t = TargetFor(*view.target);
        if (!t->depth) return;  // a render texture without a depth buffer has none to keep
        width = t->width;
        height = t->height;
        format = view.target->DepthBits() == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24;
    }
    DepthEntry& d = depths_[KeyOf(*view.camera)];
    if (!d.fbo || d.width != width || d.height != height || d.format != format) {
        Release(d);
        d.owner = view.camera->Id();
        d.width = width;
        d.height = height;
        d.format = format;
        glGenTextures(1, &d.texture);
        glBindTexture(GL_TEXTURE_2D, d.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0,
                     GL_DEPTH_COMPONENT,
                     format == GL_DEPTH_COMPONENT16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &d.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, d.texture, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("render", "OpenGL renderer: a camera's depth texture is not usable");
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(source));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.fbo);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(source));
    d.projection = view.projection;
    d.drawn = true;
    CheckErrors("keeping a camera's depth");
}

// ---------------------------------------------------------------------------------------
// The frame

void GlBackend::UploadFrameBuffers(const FramePacket& frame) {
    // Orphaning each frame lets the driver hand out fresh storage instead of waiting for
    // the previous frame's draws.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // At least one matrix's worth of storage, so the buffer isn't left empty in a frame without
    // instances. The upload below still copies just what the packet holds.
    const size_t bytes =
        std::max<size_t>(frame.instances.size() * sizeof(Matrix4x4), sizeof(Matrix4x4));
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
    if (!frame.instances.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(frame.instances.size() * sizeof(Matrix4x4)),
                        frame.instances.data());
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    const size_t pbytes = std::max<size_t>(frame.particles.size() * sizeof(ParticleInstance),
                                           sizeof(ParticleInstance));
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pbytes), nullptr, GL_STREAM_DRAW);
    if (!frame.particles.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(frame.particles.size() * sizeof(ParticleInstance)),
                        frame.particles.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GlBackend::Render(const FramePacket& frame, RenderStats& stats) {
    if (++frames_ % 300 == 0) Sweep();
    ApplyQuality(frame.quality);
    EnsureScreen(frame.screenWidth, frame.screenHeight, frame.quality.renderScale);
    UploadFrameBuffers(frame);

    if (frame.drawScreen && ScreenNeedsClear(frame)) {
        glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
        glViewport(0, 0, viewWidth_, viewHeight_);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    if (frame.shadow.enabled) RenderShadowMap(frame, stats);
    for (size_t i = 0; i < frame.viewCount; ++i) {
        const ViewPacket& view = frame.views[i];
        if (!view.drawn) continue;
        RenderView(frame, view, stats);
        ++stats.cameras;
    }
    stats.particles = static_cast<int>(frame.particles.size());
    if (!frame.drawScreen) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    screenResolved_ = false;
    // Scaling up into the compose image and then copying that into the window are two
    // full-screen passes; into the window directly it is one, which a GPU that rasterises
    // in software notices.
    composeStale_ = Scaled() && options_.presentToWindow;
    const GLuint composeTarget = composeStale_ ? 0 : Scaled() ? composeFbo_ : screenFbo_;
    if (Scaled()) ScaleUp(composeTarget);

    UploadList(frame.overlay, overlayList_, overlayDraws_);
    if (!overlayDraws_.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, composeTarget);
        DrawOverlay(stats);
    }
    screenDrawn_ = true;
    Present();
#ifndef __EMSCRIPTEN__
    // WebGL answers glGetError only after the GPU process has run every command before
    // it, which would stall each frame; the browser prints GL errors to its console.
    CheckErrors("a frame");
#endif
}

// The first camera drawing onto the screen covers all of it when it starts with the sky
// or a colour; a frame without one starts from black. Clearing a multisampled image is a
// full-screen pass of its own on a GPU that rasterises in software.
bool GlBackend::ScreenNeedsClear(const FramePacket& frame) const {
    for (size_t i = 0; i < frame.viewCount; ++i) {
        const ViewPacket& view = frame.views[i];
        // Views into render textures don't touch the screen. If a texture view comes first and
        // then a screen view that clears only depth, the second one decides and the screen is
        // cleared.
        if (view.target) continue;
        return view.clear != CameraClear::Sky && view.clear != CameraClear::SolidColor;
    }
    return true;
}

void GlBackend::RenderShadowMap(const FramePacket& frame, RenderStats& stats) {
    // Draws the casters from the light into the depth texture. RenderView later uses the same
    // light matrix to find where a surface lies in the map.
    EnsureShadowMap(frame.shadow.mapSize);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Both faces cast, so thin quads and planes throw shadows too; the slope-scaled
    // offset keeps lit faces from shadowing themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The first number scales with the slope of the surface, the second is a constant in depth
    // steps. A bias of 1 texel gives 2 steps; a bias of 0 is raised to 0.1 and gives 0.2, so some
    // offset remains.
    glPolygonOffset(1.5f, 2.0f * std::max(frame.shadow.biasTexels, 0.1f));
    glUseProgram(depth_);
    glUniformMatrix4fv(depthViewProjection_, 1, GL_FALSE, frame.shadow.lightViewProjection.m);
    for (const MeshBatch& b : frame.shadow.casters) {
        DrawBatch(b, frame, true, stats);
        stats.shadowCasters += static_cast<int>(b.count);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// At the far plane behind whatever depth is there, so drawn after the opaque surfaces
// only the pixels they left uncovered run the sky's shader. The lit program is current
// again afterwards.
void GlBackend::DrawSky(const FramePacket& frame, const ViewPacket& view, RenderStats& stats) {
    glEnable(GL_DEPTH_TEST);
    // LEQUAL and not LESS: the sky lies exactly at the far plane, the same depth that clearing
    // leaves, and would fail a strict comparison.
    glDepthFunc(GL_LEQUAL);
    // The sky must leave the depth as it is, both for the transparent surfaces and for
    // CaptureDepth.
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(sky_);
    const Matrix4x4 inverse = view.viewProjection.Inverse();
    glUniformMatrix4fv(skyInverse_, 1, GL_FALSE, inverse.m);
    glUniform3f(skyCamera_, view.position.x, view.position.y, view.position.z);
    const RenderEnvironment& e = frame.environment;
    glUniform3f(skyTop_, e.skyTop.r, e.skyTop.g, e.skyTop.b);
    glUniform3f(skyHorizon_, e.skyHorizon.r, e.skyHorizon.g, e.skyHorizon.b);
    glUniform3f(skyBottom_, e.skyBottom.r, e.skyBottom.g, e.skyBottom.b);
    glBindVertexArray(emptyVao_);
    // One triangle large enough to cover the view; its corners are not read from a buffer.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
    glUseProgram(lit_);
    boundMaterial_ = nullptr;  // the face culling it set is gone
}

void GlBackend::RenderView(const FramePacket& frame, const ViewPacket& view, RenderStats& stats) {
    if (HasFlags(view.depthTextures, DepthTextureFlags::DepthNormals))
        RenderNormals(frame, view, stats);
    // The sky goes behind the opaque surfaces after them, where a depth buffer can tell
    // what they left uncovered; a render texture without one gets it first.
    bool skyLast = true;
    if (view.target) {
        TargetEntry* t = TargetFor(*view.target);
        glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
        glViewport(0, 0, t->width, t->height);
        skyLast = t->depth != 0;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
        glViewport(0, 0, viewWidth_, viewHeight_);
    }
    glDepthMask(GL_TRUE);
    switch (view.clear) {
        case CameraClear::Sky:
            glClear(GL_DEPTH_BUFFER_BIT);
            if (!skyLast) DrawSky(frame, view, stats);
            break;
        case CameraClear::SolidColor:
            glClearColor(view.background.r, view.background.g, view.background.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::Nothing:
            break;
    }

    const RenderEnvironment& e = frame.environment;
    glUseProgram(lit_);
    glUniformMatrix4fv(litU_.viewProjection, 1, GL_FALSE, view.viewProjection.m);
    const bool shadows = frame.shadow.enabled && shadowMap_;
    glUniformMatrix4fv(litU_.shadowMatrix, 1, GL_FALSE, frame.shadow.lightViewProjection.m);
    glUniform1f(litU_.normalOffset, frame.shadow.texelWorldSize * 1.5f * frame.shadow.biasTexels);
    glUniform1f(litU_.shadowStrength, frame.shadow.strength);
    glUniform1f(litU_.shadowTexel, shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
    const Vector3 toLight = -frame.light.direction;
    glUniform3f(litU_.toLight, toLight.x, toLight.y, toLight.z);
    const Color light =
        frame.light.present ? frame.light.color * frame.light.intensity : Color::Black();
    glUniform3f(litU_.lightColor, light.r, light.g, light.b);
    glUniform3f(litU_.skyAmbient, e.skyAmbient.r, e.skyAmbient.g, e.skyAmbient.b);
    glUniform3f(litU_.groundAmbient, e.groundAmbient.r, e.groundAmbient.g, e.groundAmbient.b);
    glUniform3f(litU_.cameraPosition, view.position.x, view.position.y, view.position.z);
    glUniform3f(litU_.fogColor, e.skyHorizon.r, e.skyHorizon.g, e.skyHorizon.b);
    glUniform1f(litU_.fogDensity, e.fogDensity);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowMap_ : dummyShadow_);
    glActiveTexture(GL_TEXTURE0);
    boundMaterial_ = nullptr;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Front faces wind clockwise in our left-handed world.
    glFrontFace(GL_CW);
    for (const MeshBatch& b : view.opaque) DrawBatch(b, frame, false, stats);
    if (skyLast && view.clear == CameraClear::Sky) DrawSky(frame, view, stats);
    // The depth of what is solid: transparent surfaces and effects write none.
    if (HasFlags(view.depthTextures, DepthTextureFlags::Depth)) CaptureDepth(view);

    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (const MeshBatch& b : view.transparent) {
        if (b.material->blend == BlendMode::Additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
        DrawBatch(b, frame, false, stats);
    }
    glDisable(GL_CULL_FACE);
    DrawParticles(view, stats);
    if (!view.world.IsEmpty()) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        UploadList(view.world, worldList_, worldDraws_);
        DrawListDraws(worldList_, worldDraws_, view.viewProjection, stats);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlBackend::DrawBatch(const MeshBatch& batch, const FramePacket& frame, bool depthOnly,
                          RenderStats& stats) {
    // Must come first: it may upload the mesh and disturb the bindings made below. A null result
    // skips the batch and leaves the statistics unchanged.
    MeshEntry* m = MeshFor(*batch.mesh);
    if (!m) return;
    if (!depthOnly) {
        const Material& mat = *batch.material;
        // Batches that share a material and shadow setting need no new uniforms, so sorting by
        // material saves work. The material must not change while the frame is being drawn.
        if (boundMaterial_ != &mat || boundReceive_ != batch.receiveShadows) {
            glUniform4f(litU_.color, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
            glUniform3f(litU_.emission, mat.emission.r, mat.emission.g, mat.emission.b);
            // Bit 1 is unlit and bit 2 is receiving shadows, so a lit surface in shadow range gets
            // 2 and an unlit one that receives gets 3. The second bit needs a shadow map drawn for
            // this frame.
            const int flags = (mat.unlit ? 1 : 0) |
                              (batch.receiveShadows && frame.shadow.enabled && shadowMap_ ? 2 : 0);
            glUniform1i(litU_.flags, flags);
            glBindTexture(GL_TEXTURE_2D, TextureFor(mat.mainTexture.Get()));
            if (mat.doubleSided)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            boundMaterial_ = &mat;
            boundReceive_ = batch.receiveShadows;
        }
        stats.meshBatches += 1;
        stats.meshInstances += static_cast<int>(batch.count);
    }
    glBindVertexArray(m->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // The batch's matrices start at index `first` in the shared buffer. OpenGL 3.3 and ES 3.0
    // can't start an instanced draw at a given instance, so the pointers are moved instead: with
    // 64-byte matrices, `first` = 3 puts the columns at bytes 192, 208, 224 and 240.
    const size_t base = static_cast<size_t>(batch.first) * sizeof(Matrix4x4);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(kInstanceLocation + i, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                              Offset(base + i * 16));
    glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.count));
    ++stats.drawCalls;
    stats.triangles += m->indexCount / 3 * static_cast<int>(batch.count);
}

void GlBackend::DrawParticles(const ViewPacket& view, RenderStats& stats) {
    // Called within RenderView, which has turned blending on and depth writes and culling off. It
    // leaves the particle program current, so no mesh batch may follow without selecting the lit
    // program again.
    if (view.particles.empty()) return;
    glUseProgram(particle_);
    glUniformMatrix4fv(particleViewProjection_, 1, GL_FALSE, view.viewProjection.m);
    glUniform3f(particleRight_, view.right.x, view.right.y, view.right.z);
    glUniform3f(particleUp_, view.up.x, view.up.y, view.up.z);
    glBindTexture(GL_TEXTURE_2D, TextureFor(builtins_.Sprite(BuiltinSprite::SoftDot)));
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    for (const ParticleBatch& b : view.particles) {
        if (b.additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
        // The same trick as in DrawBatch: both instance pointers move to the first particle of the
        // batch. They must match the layout set in Initialize.
        const size_t base = static_cast<size_t>(b.first) * sizeof(ParticleInstance);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), Offset(base));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleInstance),
                              Offset(base + 16));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
    }
}

void GlBackend::CreateListBuffers(ListBuffers& buffers) {
    glGenVertexArrays(1, &buffers.vao);
    glGenBuffers(1, &buffers.vbo);
    glGenBuffers(1, &buffers.ibo);
    glBindVertexArray(buffers.vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.ibo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DrawVertex),
                          Offset(offsetof(DrawVertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex),
                          Offset(offsetof(DrawVertex, uv)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DrawVertex),
                          Offset(offsetof(DrawVertex, color)));
    glBindVertexArray(0);
}

// Into the buffer bound at `target`, whose storage holds `capacity` bytes.
void GlBackend::UploadInPlace(GLenum target, size_t bytes, const void* data, size_t& capacity) {
    if (bytes > capacity) {
        capacity = std::max<size_t>(std::bit_ceil(bytes), 4096);
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// The list's geometry into `buffers` and its commands, textures resolved, into `draws`.
void GlBackend::UploadList(const engine::DrawList& list, ListBuffers& buffers,
                           std::vector<ListDraw>& draws) {
    draws.clear();
    if (list.IsEmpty()) return;
    glBindVertexArray(buffers.vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers.vbo);
    UploadInPlace(GL_ARRAY_BUFFER, list.Vertices().size() * sizeof(DrawVertex),
                  list.Vertices().data(), buffers.vertexBytes);
    UploadInPlace(GL_ELEMENT_ARRAY_BUFFER, list.Indices().size() * sizeof(uint32_t),
                  list.Indices().data(), buffers.indexBytes);
    glBindVertexArray(0);
    for (const DrawCommand& c : list.Commands()) {
        if (c.indexCount == 0) continue;
        const GLuint texture =
            TextureFor(c.sprite != BuiltinSprite::None ? builtins_.Sprite(c.sprite) : c.texture);
        draws.push_back({texture, c.firstIndex, c.indexCount});
    }
}

// The last screen frame's interface onto the bound framebuffer, at the screen's size.
void GlBackend::DrawOverlay(RenderStats& stats) {
    glViewport(0, 0, screenWidth_, screenHeight_);
    glDisable(GL_DEPTH_TEST);
    const Matrix4x4 pixels = Matrix4x4::Orthographic(0, static_cast<float>(screenWidth_), 0,
                                                     static_cast<float>(screenHeight_), -1, 1);
    DrawListDraws(overlayList_, overlayDraws_, pixels, stats);
}

void GlBackend::DrawListDraws(const ListBuffers& buffers, const std::vector<ListDraw>& draws,
                              const Matrix4x4& matrix, RenderStats& stats) {
    if (draws.empty()) return;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glUseProgram(sprite_);
    glUniformMatrix4fv(spriteMatrix_, 1, GL_FALSE, matrix.m);
    glBindVertexArray(buffers.vao);
    for (const ListDraw& d : draws) {
        glBindTexture(GL_TEXTURE_2D, d.texture);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
                       Offset(d.firstIndex * sizeof(uint32_t)));
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
}

void GlBackend::ResolveScreen() {
    if (!resolveFbo_ || screenResolved_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screenFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    glBlitFramebuffer(0, 0, viewWidth_, viewHeight_, 0, 0, viewWidth_, viewHeight_,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    screenResolved_ = true;
}

// The cameras' smaller picture onto the whole of `target` (the compose image or the
// window), interpolated.
void GlBackend::ScaleUp(GLuint target) {
    ResolveScreen();
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, screenWidth_, screenHeight_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(scale_);
    glUniform2f(scaleInverseSize_, 1.0f / static_cast<float>(screenWidth_),
                1.0f / static_cast<float>(screenHeight_));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, screenTexture_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
}

// The compose image of a frame that went straight into the window, for reading.
void GlBackend::ComposeForReading() {
    if (!composeStale_) return;
    composeStale_ = false;
    ScaleUp(composeFbo_);
    RenderStats unused;
    DrawOverlay(unused);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlBackend::Present() {
    if (options_.presentToWindow && !composeStale_) {
        ResolveScreen();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, screenWidth_, screenHeight_);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(present_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, Scaled() ? composeTexture_ : screenTexture_);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        // Unbound, so no draw into the screen image next frame can find it bound.
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindVertexArray(0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlBackend::Finish() {
#ifdef __EMSCRIPTEN__
    // A browser's finish() only flushes (the GPU process runs the commands later); reading
    // one pixel back is what waits for everything before it to be drawn.
    GLubyte pixel[4];
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
#else
    glFinish();
#endif
}

bool GlBackend::ReadScreen(Bitmap& out) {
    if (!screenDrawn_) return false;
    ResolveScreen();
    ComposeForReading();
    out = Bitmap(screenWidth_, screenHeight_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER,
                      Scaled() ? composeFbo_ : (resolveFbo_ ? resolveFbo_ : screenFbo_));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, screenWidth_, screenHeight_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The screen's alpha is a by-product of blending, not transparency to keep.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    CheckErrors("reading the screen");
    return true;
}

bool GlBackend::ReadTexture(const RenderTexture& texture, Bitmap& out) {
    // A texture that was never drawn into is created here and read as black, so this doesn't fail
    // for it. A changed version also gives a fresh black picture.
    TargetEntry* t = TargetFor(texture);
    out = Bitmap(t->width, t->height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    CheckErrors("reading a render texture");
    return true;
}

bool GlBackend::ReadDepth(const Camera& camera, DepthImage& out) {
    const auto it = depths_.find(KeyOf(camera));
    // OpenGL ES cannot read depth back; only desktop contexts can.
    if (it == depths_.end() || !it->second.drawn || !desktop_) return false;
    const DepthEntry& d = it->second;
    // One float per pixel, in the row order of glReadPixels, bottom row first. The multiplication
    // is done in size_t so that a large image can't overflow an int.
    std::vector<float> raw(static_cast<size_t>(d.width) * static_cast<size_t>(d.height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, d.width, d.height, GL_DEPTH_COMPONENT, GL_FLOAT, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    CheckErrors("reading a camera's depth");
    // Window depth [0, 1] back to the distance along the camera's forward.
    const Matrix4x4 inverse = d.projection.Inverse();
    out.width = d.width;
    out.height = d.height;
    out.metres.resize(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        // Window depth 0 to 1 becomes -1 to 1, the range that the projection produces, and is then
        // unprojected at the centre of the view; for an ordinary projection z doesn't depend on x
        // and y. With a perspective of near 1 and far 3, a depth of 0.5 becomes 0 and gives 1.5
        // metres.
        const Vector4 v = inverse * Vector4{0, 0, raw[i] * 2.0f - 1.0f, 1};
        // A w of 0 would be a point at infinity; it is reported as 0 instead of dividing by it.
        out.metres[i] = v.w != 0 ? v.z / v.w : 0;
    }
    return true;
}

}  // namespace gl

// Makes a back end that is ready to draw, or returns null when the context is missing, too old or
// fails during set-up. The context must be current here, and `builtins` must outlive the result,
// which holds a reference to it.
std::unique_ptr<RenderBackend> CreateGlBackend(const GpuRendererOptions& options,
                                               BuiltinAssets& builtins) {
    auto backend = std::make_unique<gl::GlBackend>(builtins);
    if (!backend->Initialize(options)) return nullptr;
    return backend;
}

}  // namespace engine
