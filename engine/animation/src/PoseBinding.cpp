#include "PoseBinding.hpp"

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

namespace engine::animation {
namespace {

// Follows the base chain, so a curve that names a base type also fits a component derived from it.
bool NamesType(const TypeDescription& type, std::string_view name) {
    for (const TypeDescription* t = &type; t; t = t->base)
        if (t->name == name) return true;
    return false;
}

struct FieldTargetKind {
    FieldKind field;
    TargetKind target;
    int dimension;
};
// Field kinds absent from this table are refused. The dimension must equal the curve's; the three
// kinds with four numbers stay separate because Read and Write cast to different types.
constexpr FieldTargetKind kAnimatableFields[] = {
    {FieldKind::Float, TargetKind::Float, 1},
    {FieldKind::Vector2, TargetKind::Vector2, 2},
    {FieldKind::Vector3, TargetKind::Vector3, 3},
    {FieldKind::Vector4, TargetKind::Vector4, 4},
    {FieldKind::Color, TargetKind::Color, 4},
    {FieldKind::Quaternion, TargetKind::Quaternion, 4},
};

}  // namespace

// An empty result means success. The outputs are filled as the checks advance, so after a failure
// component and field may already be set, while kind is written only at the end.
std::string FindFieldTarget(const CompiledCurve& curve,
                            const std::vector<const TypeDescription*>& components,
                            size_t& component, const FieldDescription*& field, TargetKind& kind) {
    // The first fitting component wins, even if it lacks the field: with types A, B, B and a curve
    // naming B, only index 1 is considered.
    const auto named =
        std::find_if(components.begin(), components.end(),
                     [&](const TypeDescription* t) { return NamesType(*t, curve.component); });
    if (named == components.end()) return "the object has no such component";
    component = static_cast<size_t>(named - components.begin());
    field = (*named)->FindField(curve.field);
    if (!field) return "the component has no such field";
    const auto* animatable =
        std::find_if(std::begin(kAnimatableFields), std::end(kAnimatableFields),
                     [&](const FieldTargetKind& k) { return k.field == field->type->kind; });
    if (animatable == std::end(kAnimatableFields))
        return fmt::format("a {} field cannot be animated", ToString(field->type->kind));
    if (animatable->dimension != curve.dimension)
        return fmt::format("the field takes {} number(s) per key, the curve has {}",
                           animatable->dimension, curve.dimension);
    kind = animatable->target;
    return {};
}

namespace {

// One binder serves a whole Bind call, because its index map is what lets curves from different
// clips find the same target.
class Binder {
public:
    Binder(PoseBinding& out, SceneObject& root, const CompiledController& controller)
        : out_(out), root_(root), controller_(controller) {}

    void BindClip(size_t clipIndex, const CompiledClip& clip) {
        for (const CompiledCurve& curve : clip.curves) {
            // An empty path means the root object itself.
            Transform* at =
                curve.path.empty() ? &root_.GetTransform() : root_.GetTransform().Find(curve.path);
            if (!at) {
                Complain(clip, curve, "no object at that path");
                continue;
            }
            PoseTarget target;
            const void* key = nullptr;
            if (!Resolve(clip, curve, *at, target, key)) continue;
            const uint32_t index = TargetIndex(curve, target, key);
            // The bound curve points into the compiled clip, so the clip must live as long as the
            // binding; AnimatorRuntime holds both. The last value marks curves whose three angles
            // must become a quaternion before they reach the target.
            out_.clips[clipIndex].push_back(
                {&curve, index, curve.channel == Channel::LocalEulerAngles});
        }
    }

private:
    bool Resolve(const CompiledClip& clip, const CompiledCurve& curve, Transform& at,
                 PoseTarget& target, const void*& key) {
        target.transform = &at;
        target.lifetime = at.Owner().Id();
        switch (curve.channel) {
            case Channel::LocalPosition:
                return UseTransformChannel(target, key, TargetKind::Position, 3, 0);
            case Channel::LocalRotation:
            // Euler and quaternion curves share one four-number rotation target, so a clip using
            // either form drives the same slot.
            case Channel::LocalEulerAngles:
                return UseTransformChannel(target, key, TargetKind::Rotation, 4, 1);
            case Channel::LocalScale:
                return UseTransformChannel(target, key, TargetKind::Scale, 3, 2);
            case Channel::Field:
                break;
        }
        std::vector<const TypeDescription*> types;
        // The types are listed in component order, so the index that comes back can be used on the
        // component list directly.
        for (const auto& c : at.Owner().Components()) types.push_back(&c->Type());
        size_t index = 0;
        const FieldDescription* field = nullptr;
        TargetKind kind = TargetKind::Float;
        const std::string why = FindFieldTarget(curve, types, index, field, kind);
        if (!why.empty()) return Complain(clip, curve, why);
        Component* component = at.Owner().Components()[index].get();
        target.kind = kind;
        target.dimension = curve.dimension;
        target.rotation = kind == TargetKind::Quaternion;
        // A null transform marks the target as a field, which Write relies on.
        target.transform = nullptr;
        target.field = FieldAddress(*component, *field);
        // The component's own id is used, since a component can be destroyed while its object
        // lives on.
        target.lifetime = component->Id();
        key = target.field;
        return true;
    }

    // Transform channels are keyed by the transform's address plus a small offset per
    // channel, which cannot collide with a field address inside another object.
    static bool UseTransformChannel(PoseTarget& target, const void*& key, TargetKind kind,
                                    int dimension, int channel) {
        target.kind = kind;
        target.dimension = dimension;
        target.rotation = kind == TargetKind::Rotation;
        key = reinterpret_cast<const char*>(target.transform) + channel;
        return true;
    }

    uint32_t TargetIndex(const CompiledCurve& curve, PoseTarget& target, const void* key) {
        // The index stored here is the position the target will get from the push_back below. If
        // the key is already known, the new target is dropped and the first one's rest value and
        // layer mask stand.
        auto [it, added] = index_.emplace(key, static_cast<uint32_t>(out_.targets.size()));
        if (!added) return it->second;
        // Rest is whatever the target holds right now, so binding has to happen while the object
        // shows its unanimated values.
        PoseBinding::Read(target, target.rest);
        target.layers = 0;
        // An empty mask admits every path; otherwise the path must match exactly, so listing a
        // parent does not admit its children. If layers 0 and 2 admit it and layer 1 does not, the
        // bits are 1 + 4 = 5. The shift needs the layer count to stay within kMaxLayers.
        for (size_t l = 0; l < controller_.layers.size(); ++l) {
            const auto& mask = controller_.layers[l].mask;
            if (mask.empty() || std::find(mask.begin(), mask.end(), curve.path) != mask.end())
                target.layers |= 1u << l;
        }
        out_.targets.push_back(target);
        return it->second;
    }

    // Returns false so that Resolve can log and fail in one statement.
    bool Complain(const CompiledClip& clip, const CompiledCurve& curve,
                  std::string_view why) const {
        Log::Warningf(
            "animation",
            "animator on '{}': clip '{}' animates '{}' {}.{}, but {}; that curve is skipped",
            root_.Name(), clip.name, curve.path, curve.component, curve.field, why);
        return false;
    }

    PoseBinding& out_;
    SceneObject& root_;
    const CompiledController& controller_;
    std::map<const void*, uint32_t> index_;
};

bool Same(const Vector3& a, const float* b) {
    return a.x == b[0] && a.y == b[1] && a.z == b[2];
}

}  // namespace

void PoseBinding::Bind(SceneObject& root, const CompiledController& controller,
                       const std::vector<std::shared_ptr<const CompiledClip>>& compiledClips) {
    targets.clear();
    clips.assign(compiledClips.size(), {});
    Binder binder(*this, root, controller);
    for (size_t i = 0; i < compiledClips.size(); ++i)
        if (compiledClips[i]) binder.BindClip(i, *compiledClips[i]);
    const auto ascending = [](std::vector<uint32_t>& list) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    };
    clipTargets.assign(clips.size(), {});
    for (size_t i = 0; i < clips.size(); ++i) {
        for (const BoundCurve& bound : clips[i]) clipTargets[i].push_back(bound.target);
        ascending(clipTargets[i]);
    }
    allTargets.resize(targets.size());
    for (size_t i = 0; i < targets.size(); ++i) allTargets[i] = static_cast<uint32_t>(i);
    layerTargets.assign(controller.layers.size(), {});
    for (size_t l = 0; l < controller.layers.size(); ++l) {
        std::vector<uint32_t>& driven = layerTargets[l];
        for (const CompiledState& state : controller.layers[l].states)
            if (state.clip >= 0 && static_cast<size_t>(state.clip) < clips.size())
                driven.insert(driven.end(), clipTargets[static_cast<size_t>(state.clip)].begin(),
                              clipTargets[static_cast<size_t>(state.clip)].end());
        ascending(driven);
    }
}

void PoseBinding::RestoreRest() const {
    for (const PoseTarget& t : targets) Write(t, t.rest);
}

// Does not check that the owner is alive: Bind calls it on a target just resolved, and Write only
// after its own check. All four numbers are cleared first so the unused ones are defined.
void PoseBinding::Read(const PoseTarget& t, float* out) {
    out[0] = out[1] = out[2] = out[3] = 0;
    switch (t.kind) {
        case TargetKind::Position: {
            const Vector3& p = t.transform->LocalPosition();
            out[0] = p.x, out[1] = p.y, out[2] = p.z;
            return;
        }
        case TargetKind::Rotation: {
            const Quaternion& q = t.transform->LocalRotation();
            out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
            return;
        }
        case TargetKind::Scale: {
            const Vector3& s = t.transform->LocalScale();
            out[0] = s.x, out[1] = s.y, out[2] = s.z;
            return;
        }
        // The field casts from here on are valid because the kind was chosen from the field's own
        // type description.
        case TargetKind::Float:
            out[0] = *static_cast<const float*>(t.field);
            return;
        case TargetKind::Vector2: {
            const auto& v = *static_cast<const Vector2*>(t.field);
            out[0] = v.x, out[1] = v.y;
            return;
        }
        case TargetKind::Vector3: {
            const auto& v = *static_cast<const Vector3*>(t.field);
            out[0] = v.x, out[1] = v.y, out[2] = v.z;
            return;
        }
        case TargetKind::Vector4: {
            const auto& v = *static_cast<const Vector4*>(t.field);
            out[0] = v.x, out[1] = v.y, out[2] = v.z, out[3] = v.w;
            return;
        }
        case TargetKind::Color: {
            const auto& c = *static_cast<const Color*>(t.field);
            out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
            return;
        }
        case TargetKind::Quaternion: {
            const auto& q = *static_cast<const Quaternion*>(t.field);
            out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
            return;
        }
    }
}

// Unchanged values are not written again: a transform write bumps the world version of
// the whole subtree, which makes physics and rendering copy it.
void PoseBinding::Write(const PoseTarget& t, const float* v) {
    if (!Object::IsAlive(t.lifetime)) return;
    switch (t.kind) {
        case TargetKind::Position:
            if (!Same(t.transform->LocalPosition(), v))
                t.transform->SetLocalPosition({v[0], v[1], v[2]});
            return;
        case TargetKind::Scale:
            if (!Same(t.transform->LocalScale(), v)) t.transform->SetLocalScale({v[0], v[1], v[2]});
            return;
        case TargetKind::Rotation: {
            // The transform stores raw.Normalized(); comparing with exactly that keeps a
            // still pose from being written again every frame. A still pose also repeats
            // its raw value, so its normalised form is kept rather than made again.
            const Quaternion raw{v[0], v[1], v[2], v[3]};
            uint32_t bits[4];
            std::memcpy(bits, v, sizeof bits);
            if (!t.normalizedKnown || std::memcmp(bits, t.rawBits, sizeof bits) != 0) {
                t.normalized = raw.Normalized();
                std::memcpy(t.rawBits, bits, sizeof bits);
                t.normalizedKnown = true;
            }
            if (!Quaternion::ExactlyEqual(t.normalized, t.transform->LocalRotation()))
                t.transform->SetLocalRotation(raw);
            return;
        }
        case TargetKind::Float:
            *static_cast<float*>(t.field) = v[0];
            return;
        case TargetKind::Vector2:
            *static_cast<Vector2*>(t.field) = {v[0], v[1]};
            return;
        case TargetKind::Vector3:
            *static_cast<Vector3*>(t.field) = {v[0], v[1], v[2]};
            return;
        case TargetKind::Vector4:
            *static_cast<Vector4*>(t.field) = {v[0], v[1], v[2], v[3]};
            return;
        case TargetKind::Color:
            *static_cast<Color*>(t.field) = {v[0], v[1], v[2], v[3]};
            return;
        case TargetKind::Quaternion:
            *static_cast<Quaternion*>(t.field) = Quaternion{v[0], v[1], v[2], v[3]}.Normalized();
            return;
    }
}

}  // namespace engine::animation
