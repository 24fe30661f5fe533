#include "FrameBuilder.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/RenderTexture.hpp"

namespace engine {
namespace {

// The six sides of a camera's view, taken from the rows of its view-projection matrix. A point is
// inside when its plane value is not negative for each of them.
struct FrustumPlanes {
    Vector4 planes[6];

    explicit FrustumPlanes(const Matrix4x4& m) {
        const Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
        // A visible point has -w <= x <= w after projection. The left half reads w + x >= 0, which
        // is the last row plus the first; the other planes follow in the same way.
        const Vector4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (int i = 0; i < 6; ++i) {
            const float length =
                std::sqrt(raw[i].x * raw[i].x + raw[i].y * raw[i].y + raw[i].z * raw[i].z);
            // Unit normals make the plane value a distance in metres, so it can be compared with a
            // sphere's radius.
            planes[i] = length > 0 ? raw[i] / length : raw[i];
        }
    }
    // Rejects a sphere only when it is wholly behind one plane. One near a corner of the view may
    // pass although it is invisible, which costs a draw but loses nothing.
    bool Overlaps(const Vector3& c, float radius) const {
        for (const Vector4& p : planes)
            if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return false;
        return true;
    }
};

uint32_t LayerBit(const SceneObject& o) {
    // The mask keeps the shift within 32 bits: layer 33 would share bit 1.
    return 1u << static_cast<uint32_t>(o.Layer() & 31);
}
bool InMask(int mask, uint32_t bit) {
    return (static_cast<uint32_t>(mask) & bit) != 0;
}

}  // namespace

void RenderModule::FrameBuilder::Build(RenderModule& module,
                                       const std::vector<PainterEntry>& painters,
                                       const RenderTexture* readBack) {
    FramePacket& f = packet_;
    const RenderRegistry& registry = module.Registry();
    f.screenWidth = module.ScreenWidth();
    f.screenHeight = module.ScreenHeight();
    f.environment = module.environment;
    f.quality = module.quality;
    f.instances.clear();
    f.particles.clear();
    f.overlay.Clear();

    // Cameras into textures first (their pictures may be shown by later ones), each
    // group in increasing depth; ties keep the order cameras were enabled in.
    std::vector<const Camera*> cameras(registry.cameras.begin(), registry.cameras.end());
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        const bool at = a->targetTexture.Get() != nullptr, bt = b->targetTexture.Get() != nullptr;
        if (at != bt) return at;
        return a->depth < b->depth;
    });

    PrepareRenderers(registry, module.Builtins().DefaultMaterial());
    ChooseLight(registry);
    const Camera* shadowCamera = Camera::Main(module.GetWorld());
    if (!shadowCamera) {
        for (const Camera* c : cameras)
            if (!c->targetTexture.Get()) shadowCamera = c;
    }
    FitShadow(shadowCamera, f.environment);
    GatherParticles(registry);

    if (f.views.size() < cameras.size()) f.views.resize(cameras.size());
    f.viewCount = cameras.size();
    for (size_t i = 0; i < cameras.size(); ++i) {
        ViewPacket& view = f.views[i];
        BuildView(view, *cameras[i]);
        BuildParticleBatches(view);
        BuildRibbons(view, registry);
        PaintContext context{PaintStage::World, cameras[i], view.width, view.height};
        view.world.SetBillboardAxes(view.right, view.up);
        for (const PainterEntry& p : painters) {
            if (p.stage != PaintStage::World) continue;
            p.painter(view.world, context);
            view.world.ResetTransform();
        }
    }
    const PaintContext overlay{PaintStage::Overlay, nullptr, f.screenWidth, f.screenHeight};
    for (const PainterEntry& p : painters) {
        if (p.stage != PaintStage::Overlay || readBack) continue;
        p.painter(f.overlay, overlay);
        f.overlay.ResetTransform();
    }
    f.drawScreen = readBack == nullptr;
    ChooseDrawnViews(readBack);
}

bool RenderModule::FrameBuilder::SkippedTarget(const RenderTexture& texture) const {
    return std::find(skippedTargets_.begin(), skippedTargets_.end(), texture.Id()) !=
           skippedTargets_.end();
}

// A camera into a texture is drawn when something drawn this frame samples the texture:
// the overlay, a screen camera's materials and world lists, or another camera drawn into
// a texture (so chains of pictures stay whole). Cameras that keep depth or normals are
// always drawn, since those are read by others. A read-back build draws the texture read
// and the chain behind it only.
void RenderModule::FrameBuilder::ChooseDrawnViews(const RenderTexture* readBack) {
    FramePacket& f = packet_;
    shownTextures_.clear();
    if (!readBack) {
        skippedTargets_.clear();
        NoteShownTextures(f.overlay);
    }
    for (size_t i = 0; i < f.viewCount; ++i) {
        ViewPacket& view = f.views[i];
        view.drawn = readBack ? view.target == readBack
                              : !view.target || view.depthTextures != DepthTextureFlags::None;
        if (view.drawn) NoteShownTextures(view);
    }
    for (bool more = true; more;) {
        more = false;
        for (size_t i = 0; i < f.viewCount; ++i) {
            ViewPacket& view = f.views[i];
            if (view.drawn || !view.target ||
                std::find(shownTextures_.begin(), shownTextures_.end(), view.target) ==
                    shownTextures_.end())
                continue;
            view.drawn = more = true;
            NoteShownTextures(view);
        }
    }
    for (size_t i = 0; i < f.viewCount; ++i) {
        const ViewPacket& view = f.views[i];
        if (!view.target) continue;
        const ObjectId id = view.target->Id();
        if (readBack && view.drawn)
            std::erase(skippedTargets_, id);
        else if (!readBack && !view.drawn)
            skippedTargets_.push_back(id);
    }
}

void RenderModule::FrameBuilder::NoteShownTextures(const ViewPacket& view) {
    for (const auto* batches : {&view.opaque, &view.transparent})
        for (const MeshBatch& b : *batches)
            if (const Texture* t = b.material->mainTexture.Get()) shownTextures_.push_back(t);
    NoteShownTextures(view.world);
}

void RenderModule::FrameBuilder::NoteShownTextures(const DrawList& list) {
    for (const DrawCommand& c : list.Commands())
        if (c.texture) shownTextures_.push_back(c.texture);
}

void RenderModule::FrameBuilder::PrepareRenderers(const RenderRegistry& registry,
                                                   const Material& fallback) {
    prepared_.clear();
    prepared_.reserve(registry.meshRenderers.size());
    for (const MeshRenderer* r : registry.meshRenderers) {
        const Mesh* mesh = r->DrawnMesh();
        // Renderers without triangles are dropped here, so later steps can rely on a mesh being
        // there.
        if (!mesh || mesh->Triangles().empty()) continue;
        const Material* material = r->material.Get();
        if (!material) material = &fallback;
        const Matrix4x4& m = r->GetTransform().LocalToWorldMatrix();
        const Bounds& b = mesh->GetBounds();
        // The largest axis scale bounds how far the box's corners can reach.
        float scale2 = 0;
        for (int c = 0; c < 3; ++c) {
            const Vector4 axis = m.GetColumn(c);
            scale2 = std::max(scale2, axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        }
        Prepared p;
        p.mesh = mesh;
        p.material = material;
        // Only the address is kept. The matrix is copied when a batch is appended, so it must stay
        // in place and unchanged until the last view is built.
        p.matrix = &m;
        p.center = m.MultiplyPoint3x4(b.center);
        // With axis lengths 1, 2 and 3 and extents (1, 1, 1), the radius is 1.73 * 3, about 5.2.
        // The sphere may be larger than needed but still holds the box.
        p.radius = b.extents.Length() * std::sqrt(scale2);
        p.layerBit = LayerBit(r->Owner());
        p.receiveShadows = r->receiveShadows && material->receiveShadows;
        p.castShadows =
            r->castShadows && material->castShadows && material->blend != BlendMode::Additive;
        // Equal keys mean the same material, mesh and shadow flag, so those items can be drawn
        // together. The material is in the high bits, so sorting keeps its meshes side by side.
        // Material slot 2 and mesh slot 5 with shadows give 2 * 2^32 + 11.
        p.key = (static_cast<uint64_t>(material->Id().slot) << 32) |
                (static_cast<uint64_t>(mesh->Id().slot) << 1) | (p.receiveShadows ? 1u : 0u);
        prepared_.push_back(p);
    }
}

// One light is used: the one with the greatest intensity times its strongest colour channel.
// Intensity 2 with a strongest channel of 0.5 counts as 1 and loses to white at 1.2. On a tie the
// earlier one stays.
void RenderModule::FrameBuilder::ChooseLight(const RenderRegistry& registry) {
    LightSetup& light = packet_.light;
    light = {};
    const Light* best = nullptr;
    // Starts below zero so that a light of intensity 0 can still be chosen.
    float bestPower = -1;
    for (const Light* l : registry.lights) {
        const float power = l->intensity * std::max({l->color.r, l->color.g, l->color.b});
        if (power > bestPower) {
            bestPower = power;
            best = l;
        }
    }
    // Switched off before the early return, so the previous frame's setting does not survive when
    // no light is left.
    packet_.shadow.enabled = false;
    if (!best) return;
    light.present = true;
    light.direction = best->GetTransform().Forward().Normalized();
    light.color = best->color;
    light.intensity = best->intensity;
    packet_.shadow.enabled = best->shadows;
    packet_.shadow.strength = Mathf::Clamp01(best->shadowStrength);
    packet_.shadow.biasTexels = std::max(best->shadowBias, 0.0f);
}

void RenderModule::FrameBuilder::FitShadow(const Camera* camera,
                                           const RenderEnvironment& env) {
    ShadowSetup& s = packet_.shadow;
    s.casters.clear();
    if (!s.enabled || !camera || env.shadowDistance <= 0) {
        s.enabled = false;
        return;
    }
    s.mapSize =
        std::clamp(std::min(env.shadowMapSize, packet_.quality.maxShadowMapSize), 256, 4096);
    // A sphere around the part of the view that gets shadows: its size does not change
    // as the camera turns, so the map's texels keep their size and do not shimmer.
    const float nearZ = camera->nearClip,
                farZ = std::min(camera->farClip, env.shadowDistance);
    Vector3 corners[8];
    Vector3 center = Vector3::Zero();
    for (int i = 0; i < 8; ++i) {
        const Vector2 v{static_cast<float>(i & 1), static_cast<float>((i >> 1) & 1)};
        corners[i] = camera->ViewportToWorldPoint({v.x, v.y, (i & 4) ? farZ : nearZ});
        center += corners[i];
    }
    center /= 8.0f;
    float radius = 0;
    for (const Vector3& c : corners) radius = std::max(radius, Vector3::Distance(c, center));
    radius = std::ceil(radius * 16.0f) / 16.0f;

    const Vector3 dir = packet_.light.direction;
    const Vector3 up = std::abs(dir.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
    const Quaternion rotation = Quaternion::LookRotation(dir, up);
    const Matrix4x4 lightView = Matrix4x4::InverseTRS(Vector3::Zero(), rotation, Vector3::One());
    Vector3 c = lightView.MultiplyPoint3x4(center);
    const float texel = 2.0f * radius / static_cast<float>(s.mapSize);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // Casters up to this far towards the light still throw shadows into the sphere.
    const float reach = std::max(radius * 2.0f, 50.0f);
    const Matrix4x4 projection = Matrix4x4::Orthographic(
        c.x - radius, c.x + radius, c.y - radius, c.y + radius, c.z - radius - reach, c.z + radius);
    s.lightViewProjection = projection * lightView;
    s.texelWorldSize = texel;

    std::vector<Sorted>& items = opaqueScratch_;
    items.clear();
    for (uint32_t i = 0; i < prepared_.size(); ++i) {
        const Prepared& p = prepared_[i];
        if (!p.castShadows) continue;
        const Vector3 lc = lightView.MultiplyPoint3x4(p.center);
        const float r = radius + p.radius;
        if (std::abs(lc.x - c.x) > r || std::abs(lc.y - c.y) > r) continue;
        if (lc.z > c.z + r || lc.z < c.z - r - reach) continue;
        // Depth only: the mesh alone decides the batch.
        items.push_back({static_cast<uint64_t>(p.mesh->Id().slot), 0, i});
    }
    AppendBatches(items, s.casters, true);
}

void RenderModule::FrameBuilder::BuildView(ViewPacket& view, const Camera& camera) {
    view.camera = &camera;
    view.target = camera.targetTexture.Get();
    view.width = camera.PixelWidth();
    view.height = camera.PixelHeight();
    view.view = camera.ViewMatrix();
    view.projection = camera.ProjectionMatrix();
    view.viewProjection = view.projection * view.view;
    const Transform& t = camera.GetTransform();
    view.position = t.Position();
    view.right = t.Right();
    view.up = t.Up();
    view.forward = t.Forward();
    view.clear = camera.clear;
    view.depthTextures = camera.depthTextures;
    view.background = camera.backgroundColor;
    view.opaque.clear();
    view.transparent.clear();
    view.particles.clear();
    view.world.Clear();

    // Uses the combined matrix, so the planes are in world space like the prepared spheres.
    const FrustumPlanes frustum(view.viewProjection);
    opaqueScratch_.clear();
    transparentScratch_.clear();
    for (uint32_t i = 0; i < prepared_.size(); ++i) {
        const Prepared& p = prepared_[i];
        if (!InMask(camera.cullingMask, p.layerBit) || !frustum.Overlaps(p.center, p.radius))
            continue;
        // A camera must not sample the texture it is drawing into.
        const Texture* texture = p.material->mainTexture.Get();
        if (texture && texture == view.target) continue;
        if (p.material->IsTransparent()) {
            // Distance along the view direction, not from the eye, so objects side by side in one
            // plane sort as equally far.
            const float distance = Vector3::Dot(p.center - view.position, view.forward);
            transparentScratch_.push_back({p.key, distance, i});
        } else {
            opaqueScratch_.push_back({p.key, 0, i});
        }
    }
    AppendBatches(opaqueScratch_, view.opaque, true);
    // Farthest first, because blending needs what lies behind to be drawn already.
    std::sort(transparentScratch_.begin(), transparentScratch_.end(),
              [](const Sorted& a, const Sorted& b) { return a.distance > b.distance; });
    AppendBatches(transparentScratch_, view.transparent, false);
}

// Opaque items are sorted by key so equal keys become one batch; transparent ones keep
// their back-to-front order and only neighbours with equal keys merge.
void RenderModule::FrameBuilder::AppendBatches(std::vector<Sorted>& items,
                                               std::vector<MeshBatch>& out, bool sortByKey) {
    if (sortByKey)
        std::sort(items.begin(), items.end(),
                  [](const Sorted& a, const Sorted& b) { return a.key < b.key; });
    std::vector<Matrix4x4>& instances = packet_.instances;
    // Each pass takes one run of equal keys. Sorted keys 7, 7, 9 give batches of 2 and 1;
    // transparent items in the order 7, 9, 7 give three batches, because merging the outer two
    // would break their depth order.
    for (size_t i = 0; i < items.size();) {
        const Prepared& first = prepared_[items[i].index];
        MeshBatch batch{first.mesh, first.material, static_cast<uint32_t>(instances.size()), 0,
                        first.receiveShadows};
        size_t j = i;
        for (; j < items.size() && items[j].key == items[i].key; ++j)
            instances.push_back(*prepared_[items[j].index].matrix);
        batch.count = static_cast<uint32_t>(j - i);
        out.push_back(batch);
        i = j;
    }
}

// Runs once per frame: the instances are shared, and a view later picks whole systems by their
// first index and count.
void RenderModule::FrameBuilder::GatherParticles(const RenderRegistry& registry) {
    systems_.clear();
    std::vector<ParticleInstance>& out = packet_.particles;
    for (const ParticleSystem* s : registry.particleSystems) {
        if (s->ParticleCount() == 0) continue;
        const bool local = s->simulationSpace == SimulationSpace::Local;
        const Matrix4x4& m = s->GetTransform().LocalToWorldMatrix();
        const uint32_t first = static_cast<uint32_t>(out.size());
        for (const ParticleSystem::Particle& p : s->Particles()) {
            ParticleInstance instance;
            // Local particles follow their object, so they are moved to world space here; the
            // others are stored there already.
            instance.position = local ? m.MultiplyPoint3x4(p.position) : p.position;
            instance.size = s->SizeOf(p);
            instance.color = Color32::FromColor(s->ColorOf(p));
            out.push_back(instance);
        }
        systems_.push_back({s, first, static_cast<uint32_t>(out.size()) - first,
                            LayerBit(s->Owner()), m.GetPosition()});
    }
}

void RenderModule::FrameBuilder::BuildParticleBatches(ViewPacket& view) {
    std::vector<std::pair<float, size_t>>& order = systemOrder_;
    order.clear();
    for (size_t i = 0; i < systems_.size(); ++i) {
        if (!InMask(view.camera->cullingMask, systems_[i].layerBit)) continue;
        order.push_back({Vector3::Dot(systems_[i].position - view.position, view.forward), i});
    }
    // Whole systems are ordered, farthest first, by their object's position. Particles within one
    // keep the order they are stored in.
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [distance, i] : order)
        view.particles.push_back(
            {systems_[i].first, systems_[i].count, systems_[i].system->additive});
}

void RenderModule::FrameBuilder::BuildRibbons(ViewPacket& view, const RenderRegistry& registry) {
    const int mask = view.camera->cullingMask;
    for (const TrailRenderer* trail : registry.trails) {
        // A ribbon needs two points to have a direction, and Ribbon relies on this check.
        if (trail->PositionCount() < 2 || !InMask(mask, LayerBit(trail->Owner()))) continue;
        pointScratch_.clear();
        // Points are kept oldest first; the ribbon runs from the object to the tail.
        for (auto it = trail->Points().rbegin(); it != trail->Points().rend(); ++it)
            pointScratch_.push_back(it->position);
        Ribbon(view, pointScratch_, false, trail->startWidth, trail->endWidth, trail->color);
    }
    for (const LineRenderer* line : registry.lines) {
        if (line->PositionCount() < 2 || !InMask(mask, LayerBit(line->Owner()))) continue;
        pointScratch_ = line->WorldPositions();
        Ribbon(view, pointScratch_, line->loop, line->startWidth, line->endWidth, line->color);
    }
}

// A strip facing the camera: each point is pushed sideways, across both the line and the
// direction to the eye, by half its width.
void RenderModule::FrameBuilder::Ribbon(ViewPacket& view, const std::vector<Vector3>& points,
                                        bool closed, float startWidth, float endWidth,
                                        const Gradient& color) {
    const size_t n = points.size();
    // A closed line visits its first point again at the end. That closes the gap, and the copy
    // gets t = 1 while the original has t = 0.
    const size_t count = closed ? n + 1 : n;
    ribbonScratch_.clear();
    ribbonIndexScratch_.clear();
    const bool ortho = view.camera->orthographic;
    // Used when the first point has no direction of its own.
    Vector3 lastSide = view.right;
    for (size_t k = 0; k < count; ++k) {
        const size_t i = k % n;
        const Vector3 p = points[i];
        Vector3 prev, next;
        if (closed) {
            // Neighbours wrap around: with four points, the closing step has i = 0, between points
            // 3 and 1.
            prev = points[(i + n - 1) % n];
            next = points[(i + 1) % n];
        } else {
            // The ends of an open line have one neighbour, so the point itself stands in for the
            // other.
            prev = points[i == 0 ? 0 : i - 1];
            next = points[i + 1 < n ? i + 1 : n - 1];
        }
        const Vector3 toEye = ortho ? -view.forward : view.position - p;
        Vector3 side = Vector3::Cross(next - prev, toEye).Normalized();
        // The cross product vanishes where neighbours coincide or the line runs straight at the
        // eye. Keeping the last side avoids a pinch to zero width.
        if (side == Vector3::Zero()) side = lastSide;
        lastSide = side;
        const float t = count > 1 ? static_cast<float>(k) / static_cast<float>(count - 1) : 0.0f;
        // From 0.3 to 0 at the middle, t = 0.5, the width is 0.15 and each edge lies 0.075 from
        // the line.
        const float half = 0.5f * (startWidth + (endWidth - startWidth) * t);
        const Color32 c = Color32::FromColor(color.Evaluate(t));
        ribbonScratch_.push_back({p - side * half, {t, 0}, c});
        ribbonScratch_.push_back({p + side * half, {t, 1}, c});
        if (k > 0) {
            // Every point adds two vertices, so the previous pair starts at 2 * (k - 1). At k = 1
            // the triangles are 0, 1, 3 and 0, 3, 2.
            const uint32_t b = static_cast<uint32_t>(2 * (k - 1));
            ribbonIndexScratch_.insert(ribbonIndexScratch_.end(),
                                       {b, b + 1, b + 3, b, b + 3, b + 2});
        }
    }
    // The positions are already in world space, as AddTriangles expects. Ribbons enter the list
    // before the painters run, so they come ahead of the painters' shapes.
    view.world.AddTriangles(ribbonScratch_, ribbonIndexScratch_, nullptr);
}

}  // namespace engine
