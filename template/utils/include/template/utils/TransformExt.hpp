#pragma once
/// TransformExt: operations on transform hierarchies. Every transform passed in must
/// be alive; none of these keep a pointer after they return.

#include "engine/core/Transform.hpp"

#include <vector>

namespace Mirefold {

class TransformExt {
public:
    /// Local position zero, rotation identity, scale one.
    static void ResetTransform(engine::Transform& transform);
    /// Gives `transform` the world position, rotation and scale of `other`.
    static void CopyTransfrom(engine::Transform& transform, const engine::Transform& other);
    /// Copies child i of `other` onto child i of `transform` for as many children as
    /// both have (depth first), then `other` onto `transform`.
    static void CopyTransfromRecursive(engine::Transform& transform, const engine::Transform& other);
    /// Moves `transform` and all its descendants directly under `container`, keeping
    /// their world poses: the node first, then its descendants depth first in their
    /// former order. With `addParentConstraint`, each moved node that had a parent gets
    /// a parent constraint with that former parent as its one source (weight 1).
    static void Flattern(engine::Transform& transform, bool addParentConstraint, engine::Transform& container);
    /// Destroys every child's scene object, last child first (at the end of the frame).
    static void DestroyChildren(engine::Transform& transform);
    static std::vector<engine::Transform*> GetChildren(const engine::Transform& transform);
};

}  // namespace Mirefold
