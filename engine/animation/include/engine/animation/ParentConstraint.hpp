#pragma once
/// ParentConstraint: moves and turns its object as if it were a child of a weighted blend
/// of source transforms. The object owns the component; sources are references and may
/// vanish (a gone source is left out). It runs in OnAfterUpdate, after animation.
/// Positions in metres, rotations and offsets in Euler degrees.
///
/// Each source gives a target pose: the source's world pose composed with the source's
/// offsets (the position offset is a point in the source's space, the rotation offset
/// turns after the source's rotation). Targets are blended by their source weights
/// relative to each other; the constraint's `weight` then blends from the rest pose (in
/// the parent's space) to that blend. With no live source of weight above 0, nothing
/// moves.

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"

namespace engine {

struct ConstraintSource {
    WHIRL_RECORD(ConstraintSource)
    Ref<Transform> source;
    float weight = 1;
    Vector3 translationOffset;
    Vector3 rotationOffset;  ///< Euler degrees
    static void Describe(TypeBuilder<ConstraintSource>& t);
};

class ParentConstraint final : public Component {
    WHIRL_TYPE(ParentConstraint, Component)

public:
    static void Describe(TypeBuilder<ParentConstraint>& t);

    /// Off: the constraint leaves the object alone (code may move it).
    bool constraintActive = true;
    /// 0 = rest pose, 1 = fully on the sources.
    float weight = 1;
    bool affectTranslation = true;
    bool affectRotation = true;
    Vector3 restPosition;  ///< local position with weight 0
    Vector3 restRotation;  ///< local Euler degrees with weight 0
    std::vector<ConstraintSource> sources;

    /// Adds a source whose offsets keep the object where it is now.
    void AddSource(Transform& source, float sourceWeight = 1);
    /// Sets the rest pose to the current local pose and every source's offsets to keep
    /// the object's current world pose.
    void CaptureOffsets();
    /// Applies the constraint now (OnAfterUpdate calls it every frame).
    void Apply();

private:
    void OnAfterUpdate() override;
    bool warnedSelfSource_ = false;
};

}  // namespace engine
