#include "WorldShape.hpp"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {
namespace {

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float MaxComponent(Vector3 v) {
    return std::max({v.x, v.y, v.z});
}

Vector3 UnitAxis(int axis) {
    Vector3 v;
    v[axis] = 1.0f;
    return v;
}

// Projects p onto the segment and clamps to its ends. A segment of no length, as in a capsule
// whose caps take up its whole height, returns a and avoids dividing by zero.
Vector3 ClosestOnSegment(Vector3 a, Vector3 b, Vector3 p) {
    const Vector3 ab = b - a;
    const float length2 = ab.SqrLength();
    if (length2 <= 0) return a;
    const float t = std::clamp(Vector3::Dot(p - a, ab) / length2, 0.0f, 1.0f);
    return a + ab * t;
}

// The outcome of a ray against one convex piece: a hit, a miss, or a start inside,
// which makes the whole shape count as overlapped.
struct PieceHit {
    enum class Kind { Miss, Hit, Inside } kind = Kind::Miss;
    float t = 0;
    Vector3 normal;
};

constexpr PieceHit kInside{PieceHit::Kind::Inside, 0, {}};

// Solves for the distance at which the ray enters the sphere. From 5 in front of the center with
// radius 1, b is -5, c is 24 and the discriminant is 1, so t is 4. A start exactly on the surface
// does not count as inside.
PieceHit RaySphere(Vector3 origin, Vector3 direction, Vector3 center, float radius, float maxT) {
    const Vector3 m = origin - center;
    const float c = m.SqrLength() - radius * radius;
    if (c < 0) return kInside;
    const float b = Vector3::Dot(m, direction);
    if (b > 0) return {};
    const float discriminant = b * b - c;
    if (discriminant < 0) return {};
    const float t = std::max(0.0f, -b - std::sqrt(discriminant));
    if (t > maxT) return {};
    // With a zero radius there is nothing to divide by, so the normal faces back along the ray.
    const Vector3 normal = radius > 0 ? (origin + direction * t - center) / radius : -direction;
    return {PieceHit::Kind::Hit, t, normal};
}

PieceHit RayCapsule(Vector3 origin, Vector3 direction, Vector3 a, Vector3 b, float radius,
                    float maxT) {
    // Tested for the whole capsule up front, because consider below ignores Inside results from
    // the caps.
    if ((origin - ClosestOnSegment(a, b, origin)).SqrLength() < radius * radius) return kInside;
    PieceHit best;
    const auto consider = [&best](const PieceHit& h) {
        if (h.kind == PieceHit::Kind::Hit && (best.kind == PieceHit::Kind::Miss || h.t < best.t))
            best = h;
    };
    const Vector3 ab = b - a;
    const float length = ab.Length();
    if (length > 1e-6f) {
        // The side: distance to the axis line equals the radius, between the caps.
        const Vector3 n = ab / length;
        const Vector3 m = origin - a;
        // Removing the part along the axis leaves a ray against a circle in the plane across it,
        // which the quadratic below describes.
        const Vector3 dPerp = direction - n * Vector3::Dot(direction, n);
        const Vector3 mPerp = m - n * Vector3::Dot(m, n);
        const float qa = dPerp.SqrLength();
        const float qb = 2.0f * Vector3::Dot(mPerp, dPerp);
        const float qc = mPerp.SqrLength() - radius * radius;
        const float discriminant = qb * qb - 4.0f * qa * qc;
        // A ray parallel to the axis has qa near zero; from outside it can only meet a cap.
        if (qa > 1e-12f && discriminant >= 0) {
            const float t = std::max(0.0f, (-qb - std::sqrt(discriminant)) / (2.0f * qa));
            const float s = Vector3::Dot(m + direction * t, n);
            if (t <= maxT && s >= 0 && s <= length) {
                const Vector3 p = origin + direction * t;
                consider({PieceHit::Kind::Hit, t, (p - (a + n * s)) / radius});
            }
        }
    }
    consider(RaySphere(origin, direction, a, radius, maxT));
    consider(RaySphere(origin, direction, b, radius, maxT));
    return best;
}

// Ray against an axis-aligned box around the origin, in the box's own frame.
PieceHit RaySlabs(Vector3 origin, Vector3 direction, Vector3 extents, float maxT) {
    // The ray is in the box between the last slab it enters and the first it leaves. With extents
    // of 1, a start at x = -3 heading along +x enters at 2 and leaves at 4, and enterAxis 0 gives
    // a normal of -x.
    float enter = -Mathf::Infinity;
    float exit = Mathf::Infinity;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them: it either misses outright or
        // gets no limit from this axis.
        if (std::fabs(direction[i]) < 1e-12f) {
            if (origin[i] < -extents[i] || origin[i] > extents[i]) return {};
            continue;
        }
        float t1 = (-extents[i] - origin[i]) / direction[i];
        float t2 = (extents[i] - origin[i]) / direction[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) {
            enter = t1;
            enterAxis = i;
        }
        exit = std::min(exit, t2);
        if (enter > exit) return {};
    }
    if (exit < 0) return {};
    const bool strictlyInside = std::fabs(origin.x) < extents.x &&
                                std::fabs(origin.y) < extents.y && std::fabs(origin.z) < extents.z;
    if (enterAxis < 0 || enter < 0) {
        if (strictlyInside) return kInside;
        if (enterAxis < 0 || exit <= 0) return {};  // on the surface, heading out
        enter = 0;                                  // on the surface, heading in
    }
    if (enter > maxT) return {};
    Vector3 normal;
    normal[enterAxis] = direction[enterAxis] > 0 ? -1.0f : 1.0f;
    return {PieceHit::Kind::Hit, enter, normal};
}

// A box swept by a sphere is the box grown by the radius with rounded edges: the union
// of three slabs (each grown along one axis) and the twelve edges as capsules.
PieceHit RayRoundedBox(Vector3 origin, Vector3 direction, Vector3 extents, float radius,
                       float maxT) {
    if (radius <= 0) return RaySlabs(origin, direction, extents, maxT);
    PieceHit best;
    const auto consider = [&best](const PieceHit& h) {
        // If one piece contains the start, so does the whole grown box; this replaces any hit
        // found earlier and ends the search.
        if (h.kind == PieceHit::Kind::Inside) {
            best = h;
            return true;
        }
        if (h.kind == PieceHit::Kind::Hit && (best.kind == PieceHit::Kind::Miss || h.t < best.t))
            best = h;
        return false;
    };
    for (int i = 0; i < 3; ++i) {
        Vector3 grown = extents;
        grown[i] += radius;
        if (consider(RaySlabs(origin, direction, grown, maxT))) return best;
    }
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const int k = (i + 2) % 3;
        // The two bits of corner pick the signs on axes j and k, giving the four edges parallel to
        // axis i. For i = 0 and corner 2 that is the edge at -y, +z. The capsules' caps round off
        // the box's corners.
        for (int corner = 0; corner < 4; ++corner) {
            Vector3 a;
            a[j] = (corner & 1) ? extents[j] : -extents[j];
            a[k] = (corner & 2) ? extents[k] : -extents[k];
            Vector3 b = a;
            a[i] = -extents[i];
            b[i] = extents[i];
            if (consider(RayCapsule(origin, direction, a, b, radius, maxT))) return best;
        }
    }
    return best;
}

}  // namespace

Vector3 WorldShape::AxisDirection() const {
    return rotation * UnitAxis(axis);
}

WorldShape MakeWorldShape(const ColliderShape& local, const Transform& transform) {
    const Vector3 scale = Abs(transform.LossyScale());
    WorldShape s;
    s.kind = local.kind;
    // Most colliders sit on their object's origin: its world position is the same point
    // (but for the sign of an exact zero) and needs no world matrix, which a pose read
    // does not build.
    const bool centred = local.center.x == 0 && local.center.y == 0 && local.center.z == 0;
    s.center = centred ? transform.Position() : transform.TransformPoint(local.center);
    s.rotation = transform.Rotation();
    switch (local.kind) {
        case ColliderShape::Kind::Box:
            s.halfExtents = Vector3::Scale(Abs(local.size), scale) * 0.5f;
            break;
        case ColliderShape::Kind::Sphere:
            s.radius = std::fabs(local.radius) * MaxComponent(scale);
            break;
        case ColliderShape::Kind::Capsule: {
            s.axis = std::clamp(local.axis, 0, 2);
            const float across = std::max(scale[(s.axis + 1) % 3], scale[(s.axis + 2) % 3]);
            s.radius = std::fabs(local.radius) * across;
            s.halfSegment =
                std::max(0.0f, std::fabs(local.height) * scale[s.axis] * 0.5f - s.radius);
            break;
        }
    }
    return s;
}

Bounds ShapeBounds(const WorldShape& s) {
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            // The absolute reaches of the three rotated half axes add up on each world axis. A box
            // with half extents of 1, turned 45 degrees about z, reaches 0.707 + 0.707 = 1.414
            // along x.
            const Vector3 x = Abs(s.rotation * Vector3::Right()) * s.halfExtents.x;
            const Vector3 y = Abs(s.rotation * Vector3::Up()) * s.halfExtents.y;
            const Vector3 z = Abs(s.rotation * Vector3::Forward()) * s.halfExtents.z;
            return {s.center, x + y + z};
        }
        case ColliderShape::Kind::Sphere:
            return {s.center, Vector3::One() * s.radius};
        case ColliderShape::Kind::Capsule: {
            const Vector3 r = Vector3::One() * s.radius;
            return Bounds::FromMinMax(Vector3::Min(s.SegmentA(), s.SegmentB()) - r,
                                      Vector3::Max(s.SegmentA(), s.SegmentB()) + r);
        }
    }
    return {s.center, Vector3::Zero()};
}

Vector3 ShapeClosestPoint(const WorldShape& s, Vector3 p) {
    const auto towardsCore = [&](Vector3 core) {
        const Vector3 d = p - core;
        const float length = d.Length();
        // A point within the radius is returned as it is, which also keeps length above zero for
        // the division.
        return length <= s.radius ? p : core + d * (s.radius / length);
    };
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            const Vector3 local = Quaternion::Inverse(s.rotation) * (p - s.center);
            const Vector3 clamped =
                Vector3::Min(Vector3::Max(local, -s.halfExtents), s.halfExtents);
            // Returning p itself, not a copy rotated there and back, makes the distance exactly
            // zero inside the box, so Overlap can find it even with radius 0.
            if (Vector3::ExactlyEqual(local, clamped)) return p;
            return s.center + s.rotation * clamped;
        }
        case ColliderShape::Kind::Sphere:
            return towardsCore(s.center);
        case ColliderShape::Kind::Capsule:
            return towardsCore(ClosestOnSegment(s.SegmentA(), s.SegmentB(), p));
    }
    return p;
}

std::optional<SweepHit> SweepSphere(const WorldShape& s, const Ray& ray, float radius,
                                    float maxDistance) {
    PieceHit hit;
    Vector3 normal;
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            const Quaternion toLocal = Quaternion::Inverse(s.rotation);
            // Rotation keeps lengths, so maxDistance and the resulting t mean the same in the
            // box's frame as in the world.
            hit = RayRoundedBox(toLocal * (ray.origin - s.center), toLocal * ray.direction,
                                s.halfExtents, radius, maxDistance);
            normal = s.rotation * hit.normal;
            break;
        }
        case ColliderShape::Kind::Sphere:
            hit = RaySphere(ray.origin, ray.direction, s.center, s.radius + radius, maxDistance);
            normal = hit.normal;
            break;
        case ColliderShape::Kind::Capsule:
            hit = RayCapsule(ray.origin, ray.direction, s.SegmentA(), s.SegmentB(),
                             s.radius + radius, maxDistance);
            normal = hit.normal;
            break;
    }
    if (hit.kind != PieceHit::Kind::Hit) return std::nullopt;
    normal = normal.Normalized();
    // The ray point is the moving sphere's center at contact, and stepping back by its radius
    // reaches the surface. A sphere of radius 0.5 aimed at one of radius 1 from 5 away stops at t
    // = 3.5, its center 1.5 from the other's and the point 1 from it.
    return SweepHit{hit.t, ray.GetPoint(hit.t) - normal * radius, normal};
}

}  // namespace engine::physics_detail
