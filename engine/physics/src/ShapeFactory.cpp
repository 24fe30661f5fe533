/*
 * Turns a WorldShape into the matching Bullet shape, measures its volume, and links Bullet shapes
 * back to the ColliderRecord behind them. Building a shape does not tag it; that is a separate
 * call. The tag is an integer and a pointer written as a pair, and the integer decides whether the
 * pointer may be read as a ColliderRecord.
 */
#include "ShapeFactory.hpp"

#include <algorithm>

#include "BulletMath.hpp"

namespace engine::physics_detail {
namespace {

// Bullet keeps convex shapes a margin apart; for small boxes the default (4 cm) would
// round their corners away, so it shrinks with the box.
constexpr float kDefaultBoxMargin = 0.04f;
// Floor for half extents and radii, so a flat or zero-sized collider still has some thickness in
// Bullet; a capsule's height may stay zero.
constexpr float kSmallestLength = 1e-4f;
// Any non-zero value: it tells our shapes from compounds and from shapes made elsewhere.
constexpr int kColliderShapeTag = 0x57484c52;

}  // namespace

std::unique_ptr<btConvexInternalShape> MakeBulletShape(const WorldShape& s) {
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            const Vector3 he = Vector3::Max(s.halfExtents, Vector3::One() * kSmallestLength);
            auto box = std::make_unique<btBoxShape>(ToBt(he));
            // A smallest half extent of 0.05 gives a margin of 0.025; from 0.08 up it stays at
            // 0.04.
            box->setMargin(std::min(kDefaultBoxMargin, 0.5f * std::min({he.x, he.y, he.z})));
            return box;
        }
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(std::max(s.radius, kSmallestLength));
        case ColliderShape::Kind::Capsule: {
            const float radius = std::max(s.radius, kSmallestLength);
            // Bullet measures this height between the cap centers: radius 0.3 and halfSegment 0.5
            // give height 1 and a total length of 1.6.
            const float height = 2.0f * s.halfSegment;
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(radius, height);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, height);
            return std::make_unique<btCapsuleShape>(radius, height);
        }
    }
    return std::make_unique<btSphereShape>(kSmallestLength);
}

float ShapeVolume(const WorldShape& s) {
    constexpr float kBall = 4.0f / 3.0f * Mathf::Pi;
    float volume = 0;
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            volume = 8.0f * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
            break;
        case ColliderShape::Kind::Sphere:
            volume = kBall * s.radius * s.radius * s.radius;
            break;
        case ColliderShape::Kind::Capsule:
            volume = kBall * s.radius * s.radius * s.radius +
                     Mathf::Pi * s.radius * s.radius * 2.0f * s.halfSegment;
            break;
    }
    return std::max(volume, 1e-9f);
}

void TagShape(btCollisionShape& shape, ColliderRecord* owner) {
    // Without an owner both values are cleared, and ShapeOwner then returns null.
    shape.setUserIndex(owner ? kColliderShapeTag : 0);
    shape.setUserPointer(owner);
}

const ColliderRecord* ShapeOwner(const btCollisionShape& shape) {
    if (shape.getUserIndex() != kColliderShapeTag) return nullptr;
    return static_cast<const ColliderRecord*>(shape.getUserPointer());
}

}  // namespace engine::physics_detail
