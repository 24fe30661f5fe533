#pragma once
// Turns the registry into a FramePacket: cull, batch and sort per camera, fit the shadow
// map, gather particles, build ribbons for trails and lines, run painters.

#include <vector>

#include "RenderBackend.hpp"
#include "RenderRegistry.hpp"

namespace engine {

struct RenderModule::PainterEntry {
    int handle;
    PaintStage stage;
    int order;
    Painter painter;
};

class RenderModule::FrameBuilder {
public:
    /// `readBack`, when given, is a render texture about to be read: its camera is drawn
    /// whether or not anything shows the picture, and the screen is not (drawScreen).
    void Build(RenderModule& module, const std::vector<PainterEntry>& painters,
               const RenderTexture* readBack = nullptr);
    FramePacket& Packet() { return packet_; }
    /// True when the last build left out a camera drawing into `texture`.
    bool SkippedTarget(const RenderTexture& texture) const;

private:
    struct Prepared {
        const Mesh* mesh;
        const Material* material;
        const Matrix4x4* matrix;
        Vector3 center;  // world bounding sphere
        float radius;
        uint32_t layerBit;
        uint64_t key;  // material, mesh and shadow receiving: equal keys batch together
        bool castShadows;
        bool receiveShadows;
    };
    struct Sorted {
        uint64_t key;
        float distance;
        uint32_t index;
    };

    void PrepareRenderers(const RenderRegistry& registry, const Material& fallback);
    void ChooseLight(const RenderRegistry& registry);
    void FitShadow(const Camera* shadowCamera, const RenderEnvironment& env);
    void BuildView(ViewPacket& view, const Camera& camera);
    void AppendBatches(std::vector<Sorted>& items, std::vector<MeshBatch>& out, bool sortByKey);
    void GatherParticles(const RenderRegistry& registry);
    void BuildParticleBatches(ViewPacket& view);
    void BuildRibbons(ViewPacket& view, const RenderRegistry& registry);
    void ChooseDrawnViews(const RenderTexture* readBack);
    void NoteShownTextures(const ViewPacket& view);
    void NoteShownTextures(const DrawList& list);
    void Ribbon(ViewPacket& view, const std::vector<Vector3>& points, bool closed, float startWidth,
                float endWidth, const Gradient& color);

    FramePacket packet_;
    std::vector<Prepared> prepared_;
    std::vector<Sorted> opaqueScratch_, transparentScratch_;
    std::vector<Vector3> pointScratch_;
    std::vector<DrawVertex> ribbonScratch_;
    std::vector<uint32_t> ribbonIndexScratch_;
    struct SystemRange {
        const ParticleSystem* system;
        uint32_t first, count;
        uint32_t layerBit;
        Vector3 position;
    };
    std::vector<SystemRange> systems_;
    std::vector<std::pair<float, size_t>> systemOrder_;
    // Textures something drawn this frame samples, and the targets of cameras left out.
    std::vector<const Texture*> shownTextures_;
    std::vector<ObjectId> skippedTargets_;
};

}  // namespace engine
