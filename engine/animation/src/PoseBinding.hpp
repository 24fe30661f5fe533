#pragma once
// The targets an animator's clips drive, resolved once: every transform channel or
// component field that some curve of the controller animates, deduplicated, with the
// value it had when bound (the rest value) and the layers whose mask admits it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CompiledClip.hpp"
#include "CompiledController.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Quaternion.hpp"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace engine::animation {

enum class TargetKind : uint8_t {
    Position,
    Rotation,
    Scale,
    Float,
    Vector2,
    Vector3,
    Vector4,
    Color,
    Quaternion
};

struct PoseTarget {
    TargetKind kind = TargetKind::Float;
    int dimension = 1;
    bool rotation = false;  // blended as a unit quaternion
    ObjectId lifetime;      // the scene object or component that owns the value
    Transform* transform = nullptr;
    void* field = nullptr;
    float rest[4] = {0, 0, 0, 0};
    uint32_t layers = ~0u;  // bit i: layer i may drive this target
    // Rotation targets: the last value written and its normalised form, which the
    // transform holds and the next write compares with.
    mutable bool normalizedKnown = false;
    mutable uint32_t rawBits[4] = {0, 0, 0, 0};
    mutable Quaternion normalized = {};
};

struct BoundCurve {
    const CompiledCurve* curve;
    uint32_t target;
    bool euler;  // three Euler angles driving a rotation target
    // Memo of the last sample, per animator: the key it fell after (the next sample
    // usually falls there too) and, for Euler curves, each angle's bits and its turn
    // about its axis, since most curves hold some angles or the whole pose for a while.
    mutable uint32_t key = 0;
    mutable bool converted = false;
    mutable uint32_t angleBits[3] = {0, 0, 0};
    mutable Quaternion turns[3] = {};
};

/// Which of an object's components (their types, in order) a field curve drives: empty
/// when one fits, with `component` its index, `field` and `kind` how it is driven;
/// otherwise why none does ("the object has no such component"). Binding and the data
/// checks share it, so they agree on what binds.
std::string FindFieldTarget(const CompiledCurve& curve,
                            const std::vector<const TypeDescription*>& components,
                            size_t& component, const FieldDescription*& field, TargetKind& kind);

struct PoseBinding {
    std::vector<PoseTarget> targets;
    std::vector<std::vector<BoundCurve>> clips;  // per controller clip index
    // Ascending and without repeats: the targets each clip drives (per controller clip
    // index) and those some state of each layer drives (per controller layer). A layer
    // gives no coverage to any other target, so blending need not visit them.
    std::vector<std::vector<uint32_t>> clipTargets;
    std::vector<std::vector<uint32_t>> layerTargets;
    std::vector<uint32_t> allTargets;  // 0, 1, ...: for sums whose extent is not known

    /// Resolves every curve of `clips` against the hierarchy under `root`. Curves whose
    /// target is missing or of another type are left out with a warning.
    void Bind(SceneObject& root, const CompiledController& controller,
              const std::vector<std::shared_ptr<const CompiledClip>>& clips);
    /// Puts every live target back to its rest value.
    void RestoreRest() const;
    /// Reads the target's current value (4 numbers, unused ones 0).
    static void Read(const PoseTarget& target, float* out);
    /// Writes the value if it differs from the current one; skips targets that are gone.
    static void Write(const PoseTarget& target, const float* value);
};

}  // namespace engine::animation
