#include "engine/core/Transform.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"

#include <algorithm>

namespace engine {

// A transform's lifetime is tracked through its owner, so references to it go stale when the scene
// object does.
ObjectId LifetimeIdOf(const Transform& transform) { return transform.Owner().Id(); }

namespace detail {
Object* TransformOwnerObject(Transform* t) { return t ? &t->Owner() : nullptr; }
Transform* TransformOfObject(Object* o) {
    auto* object = dynamic_cast<SceneObject*>(o);
    if (object) return &object->GetTransform();
    if (auto* component = dynamic_cast<Component*>(o)) return &component->GetTransform();
    return nullptr;
}
}  // namespace detail

// A change of the world pose reaches the whole subtree: every transform in it gets a
// new version, so mirrors (physics, rendering) notice moves made through an ancestor.
void Transform::InvalidateChildren() {
    for (const auto& child : owner_->children_) child->transform_->Invalidate();
}

// Adds the transform to the list of each watching channel that lacks it, so repeated moves do not
// add it twice. With watchMask_ 0b101 and listedMask_ 0b001, only channel 2 gets it, and
// listedMask_ becomes 0b101.
void Transform::NoteMoved() {
    const uint8_t unlisted = watchMask_ & ~listedMask_;
    for (int channel = 0; channel < World::kMoveChannels; ++channel)
        if (unlisted & (1u << channel)) owner_->world_->movedLists_[channel].push_back(this);
    listedMask_ |= unlisted;
}

// The version about to be read, or the listing just dropped, must change again at the
// next move; quiet ancestors form an unbroken chain upwards, so the walk stops at the
// first one that is not.
void Transform::MarkSeen() const {
    for (const Transform* t = this; t && t->cacheState_ == CacheState::StaleUnseen; t = t->parent_)
        t->cacheState_ = CacheState::Stale;
}

void Transform::Watch(int channel) {
    if (channel < 0 || channel >= World::kMoveChannels) return;
    watchMask_ |= static_cast<uint8_t>(1u << channel);
    MarkSeen();
}

// Leaves listedMask_ alone: an entry already in a moved list stays there, and the mask must go on
// saying so for the destructor.
void Transform::Unwatch(int channel) {
    if (channel < 0 || channel >= World::kMoveChannels) return;
    watchMask_ &= static_cast<uint8_t>(~(1u << channel));
}

// Position, rotation and scale need the parent's matrix but not this transform's own,
// so reads of them skip this transform's TRS and matrix product.
void Transform::UpdatePose() const {
    if (cacheState_ >= CacheState::Pose) return;
    Cache& c = *cache_;
    if (parent_) {
        parent_->UpdateMatrix();
        const Cache& p = *parent_->cache_;
        // The translation column of p.localToWorld * TRS(local) bit for bit: the same
        // three products summed in the same order, then the parent's translation (times
        // the TRS's exact 1).
        c.worldPosition = p.localToWorld.MultiplyPoint3x4(localPosition_);
        c.worldRotation = (p.worldRotation * localRotation_).Normalized();
        c.worldScale = Vector3::Scale(p.worldScale, c.localScale);
    } else {
        c.worldPosition = localPosition_;
        c.worldRotation = localRotation_;
        c.worldScale = c.localScale;
    }
    cacheState_ = CacheState::Pose;
}

void Transform::UpdateMatrix() const {
    if (cacheState_ == CacheState::Full) return;
    UpdatePose();
    Cache& c = *cache_;
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, c.localScale);
    c.localToWorld = parent_ ? parent_->cache_->localToWorld * local : local;
    cacheState_ = CacheState::Full;
}

void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = q.Normalized();
    Invalidate();
}

void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPosition_ = p;
    localRotation_ = q.Normalized();
    Invalidate();
}

Vector3 Transform::Position() const {
    UpdatePose();
    return cache_->worldPosition;
}

Quaternion Transform::Rotation() const {
    UpdatePose();
    return cache_->worldRotation;
}

Vector3 Transform::LossyScale() const {
    UpdatePose();
    return cache_->worldScale;
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    UpdateMatrix();
    return cache_->localToWorld;
}

Matrix4x4 Transform::WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

// Undoes the parent's world rotation first, so that parent times local gives q again.
void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    if (parent_) {
        SetLocalPositionAndRotation(parent_->InverseTransformPoint(p),
                                    Quaternion::Inverse(parent_->Rotation()) * q);
    } else {
        SetLocalPositionAndRotation(p, q);
    }
}

void Transform::SetForward(const Vector3& forward) { SetRotation(Quaternion::LookRotation(forward)); }

// A local delta is turned by the rotation but not scaled, so its length is in world units. Under a
// parent of scale 2, moving 4 units changes the local position by 2.
void Transform::Translate(const Vector3& delta, bool local) {
    SetPosition(Position() + (local ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool local) {
    const Quaternion q = Quaternion::Euler(eulerDegrees);
    if (local) {
        // Multiplying on the right turns about the object's own axes; the world case multiplies on
        // the left and goes through the world rotation.
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * Rotation());
    }
}

// Turns the offset from the point as well as the object itself. At (2,0,0), 180 degrees about the
// y axis through the origin leads to (-2,0,0).
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion q = Quaternion::AngleAxis(degrees, axis);
    SetPositionAndRotation(point + q * (Position() - point), q * Rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    const Vector3 forward = target - Position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (forward.SqrLength() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(forward, up));
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return LocalToWorldMatrix().MultiplyPoint3x4(p);
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    UpdatePose();
    return Matrix4x4::InverseTRS(cache_->worldPosition, cache_->worldRotation, cache_->worldScale).MultiplyPoint3x4(p);
}

Vector3 Transform::TransformDirection(const Vector3& d) const { return Rotation() * d; }

Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return Quaternion::Inverse(Rotation()) * d;
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    return LocalToWorldMatrix().MultiplyVector(v);
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    UpdatePose();
    return Matrix4x4::InverseTRS(cache_->worldPosition, cache_->worldRotation, cache_->worldScale).MultiplyVector(v);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

int Transform::ChildCount() const { return owner_->ChildCount(); }

Transform& Transform::Child(int index) const { return *owner_->Child(index).transform_; }

// Counts a transform as a child of itself, which lets SetParent refuse self-parenting with the
// same test as a loop.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) {
        Log::Errorf("core", "cannot make '{}' a child of its own descendant '{}'", owner_->Name(),
                    parent->owner_->Name());
        return;
    }
    // The world pose, and the scene below, must be read while the old parent chain is still in
    // place.
    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = LossyScale();

    World& world = owner_->GetWorld();
    Scene& scene = owner_->GetScene();
    // Holds the only ownership between leaving the old list and entering the new one.
    std::unique_ptr<SceneObject> self = world.Detach(*owner_);
    parent_ = parent;
    if (parent) {
        parent->owner_->AddChild(std::move(self));
    } else {
        owner_->scene_ = &scene;
        scene.roots_.push_back(std::move(self));
    }
    if (keepWorldPose) {
        const Vector3 parentScale = parent ? parent->LossyScale() : Vector3::One();
        // A zero parent scale gives a local scale of 0 instead of a division by zero. A world
        // scale of 6 under a parent of 2 gives 3.
        const auto divide = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        cache_->localScale = {divide(scale.x, parentScale.x), divide(scale.y, parentScale.y),
                       divide(scale.z, parentScale.z)};
        localPosition_ = parent ? parent->InverseTransformPoint(position) : position;
        localRotation_ = parent ? (Quaternion::Inverse(parent->Rotation()) * rotation).Normalized()
                                : rotation;
    }
    // Needed even when the local pose is kept, because the same local values mean a different
    // world pose under the new parent.
    Invalidate();
    // The new ancestors may be active where the old ones were not, or the reverse.
    world.UpdateActivity(*owner_);
}

int Transform::SiblingIndex() const {
    const auto& list = parent_ ? parent_->owner_->children_ : owner_->GetScene().roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == owner_) return static_cast<int>(i);
    return -1;
}

// Out-of-range indices are clamped to the ends. The target counts positions after the removal:
// moving A to 2 in A B C D leaves B C D, then B C A D.
void Transform::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->owner_->children_ : owner_->GetScene().roots_;
    const int from = SiblingIndex();
    if (from < 0) return;
    const int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == to) return;
    auto self = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(self));
}

// Looks only at direct children for each name in the path. If several share the first name, they
// are tried in order until one holds the rest of the path.
Transform* Transform::Find(std::string_view nameOrPath) const {
    const size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view head = nameOrPath.substr(0, slash);
        for (const auto& child : owner_->children_) {
            if (child->Name() != head) continue;
            if (Transform* found = child->transform_->Find(nameOrPath.substr(slash + 1))) return found;
        }
        return nullptr;
    }
    for (const auto& child : owner_->children_)
        if (child->Name() == nameOrPath) return child->transform_;
    return nullptr;
}

}  // namespace engine
