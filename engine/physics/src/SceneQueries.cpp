// Casts and overlaps. Bullet's broadphase finds the candidates; the exact tests run on
// our own description of each collider (WorldShape), so hits are precise to the float
// and every part of a body is filtered by its own layer.

#include <algorithm>
#include <cmath>

#include "PhysicsScene.hpp"
#include "WorldShape.hpp"
#include "engine/core/SceneObject.hpp"

namespace engine::physics_detail {
namespace {

constexpr float kCandidateSlack = 0.01f;

struct Candidates final : btBroadphaseRayCallback {
    explicit Candidates(std::vector<const btCollisionObject*>& found) : out(found) {}
    bool process(const btBroadphaseProxy* proxy) override {
        out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*>& out;
};

const CollisionOwner& OwnerOf(const btCollisionObject* object) {
    return *static_cast<const CollisionOwner*>(object->getUserPointer());
}

template <typename F>
void ForEachColliderOf(const CollisionOwner& owner, F f) {
    if (owner.kind == CollisionOwner::Kind::Collider) {
        f(static_cast<const ColliderRecord&>(owner));
        return;
    }
    for (const ColliderRecord* part : owner.body->parts) f(*part);
}

bool Passes(const ColliderRecord& c, uint32_t mask, bool includeTriggers) {
    return (c.layerBit & mask) && (includeTriggers || !c.trigger);
}

// How far along the ray anything can be: an endless ray is cut where it leaves the
// bounds of everything in the world. Negative when it misses them all.
float Reach(const btBroadphaseInterface& broadphase, const Ray& ray, float radius,
            float maxDistance) {
    if (std::isfinite(maxDistance)) return maxDistance;
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    const Bounds world = Bounds::FromMinMax(FromBt(lo), FromBt(hi));
    float exit = Mathf::Infinity;
    float enter = 0;
    for (int i = 0; i < 3; ++i) {
        const float min = world.Min()[i] - radius - 1.0f;
        const float max = world.Max()[i] + radius + 1.0f;
        const float d = ray.direction[i];
        const float o = ray.origin[i];
        if (std::fabs(d) < 1e-12f) {
            if (o < min || o > max) return -1;
            continue;
        }
        float t1 = (min - o) / d;
        float t2 = (max - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        exit = std::min(exit, t2);
    }
    return enter <= exit ? exit : -1;
}

// Whether the ray (given by its origin and the inverse of its direction) meets the box
// within maxT: a slab test without divisions, for the few moved colliders a cast checks.
bool RayMeetsBox(Vector3 origin, Vector3 inverse, Vector3 lo, Vector3 hi, float maxT) {
    float enter = 0;
    float exit = maxT;
    for (int i = 0; i < 3; ++i) {
        float t1 = (lo[i] - origin[i]) * inverse[i];
        float t2 = (hi[i] - origin[i]) * inverse[i];
        if (t1 > t2) std::swap(t1, t2);
        // NaN (a parallel ray on a face) keeps the range as it is.
        enter = t1 > enter ? t1 : enter;
        exit = t2 < exit ? t2 : exit;
    }
    return enter <= exit;
}

}  // namespace

void PhysicsScene::Cast(const Ray& ray, float radius, const CastOptions& options, bool all,
                        std::vector<CastHit>& out) {
    PrepareForQuery();
    out.clear();
    // Rejects zero directions and NaNs as well.
    if (!(ray.direction.SqrLength() > 0.5f) || !(radius >= 0) || !(options.maxDistance >= 0))
        return;
    const float reach = Reach(*broadphase_, ray, radius, options.maxDistance);
    if (reach < 0) return;
    const uint32_t mask = options.layerMask.value_or(settings_.DefaultCastMask());

    // The broadphase bounds are exact and its tests strict: a shape touching the end of
    // the ray would be missed without a little slack (the exact test comes after).
    const float slack = kCandidateSlack + reach * 1e-5f;
    candidates_.clear();
    Candidates collector(candidates_);
    const btVector3 from = ToBt(ray.origin);
    const btVector3 to = ToBt(ray.GetPoint(reach + slack));
    const btVector3 direction = ToBt(ray.direction);
    for (int i = 0; i < 3; ++i) {
        collector.m_rayDirectionInverse[i] =
            direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1.0f / direction[i];
        collector.m_signs[i] = collector.m_rayDirectionInverse[i] < 0 ? 1u : 0u;
    }
    collector.m_lambda_max = reach + slack;
    const btVector3 grow(radius + slack, radius + slack, radius + slack);
    broadphase_->rayTest(from, to, collector, -grow, grow);

    std::vector<std::pair<uint32_t, CastHit>> hits;
    const auto test = [&](float within) {
        return [&, within](const ColliderRecord& c) {
            if (!Passes(c, mask, options.includeTriggers)) return;
            const WorldShape shape =
                MakeWorldShape(c.collider->LocalShape(), c.collider->GetTransform());
            if (auto hit = SweepSphere(shape, ray, radius, within))
                hits.push_back(
                    {c.serial, CastHit{hit->point, hit->normal, hit->distance, c.collider}});
        };
    };
    for (const btCollisionObject* object : candidates_)
        if (!OwnerOf(object).stale) ForEachColliderOf(OwnerOf(object), test(reach));
    // Moved ones may have left the broadphase's bounds: the ray's full length applies.
    const Vector3 inverse{1.0f / ray.direction.x, 1.0f / ray.direction.y, 1.0f / ray.direction.z};
    const Vector3 grown = Vector3::One() * (radius + kCandidateSlack);
    const auto onTheRay = [&](const Bounds& b) {
        return RayMeetsBox(ray.origin, inverse, b.Min() - grown, b.Max() + grown,
                           options.maxDistance);
    };
    ForEachStale(onTheRay,
                 [&](const CollisionOwner& o) { ForEachColliderOf(o, test(options.maxDistance)); });
    std::sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) {
        return x.second.distance != y.second.distance ? x.second.distance < y.second.distance
                                                      : x.first < y.first;
    });
    if (!all && hits.size() > 1) hits.resize(1);
    for (auto& h : hits) out.push_back(h.second);
}

std::vector<Collider*> PhysicsScene::Overlap(Vector3 center, float radius,
                                             const CastOptions& options) {
    PrepareForQuery();
    std::vector<Collider*> found;
    if (!(radius >= 0)) return found;
    const uint32_t mask = options.layerMask.value_or(settings_.DefaultCastMask());

    struct Collector final : btBroadphaseAabbCallback {
        explicit Collector(std::vector<const btCollisionObject*>& found) : out(found) {}
        bool process(const btBroadphaseProxy* proxy) override {
            out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
        std::vector<const btCollisionObject*>& out;
    };
    candidates_.clear();
    Collector collector(candidates_);
    const btVector3 grow(radius + kCandidateSlack, radius + kCandidateSlack,
                         radius + kCandidateSlack);
    broadphase_->aabbTest(ToBt(center) - grow, ToBt(center) + grow, collector);

    std::vector<std::pair<uint32_t, Collider*>> hits;
    const auto test = [&](const ColliderRecord& c) {
        if (!Passes(c, mask, options.includeTriggers)) return;
        const WorldShape shape =
            MakeWorldShape(c.collider->LocalShape(), c.collider->GetTransform());
        if ((ShapeClosestPoint(shape, center) - center).SqrLength() <= radius * radius)
            hits.push_back({c.serial, c.collider});
    };
    for (const btCollisionObject* object : candidates_)
        if (!OwnerOf(object).stale) ForEachColliderOf(OwnerOf(object), test);
    const auto aroundTheCenter = [&](Bounds around) {
        around.Expand(2 * (radius + kCandidateSlack));
        return around.Contains(center);
    };
    ForEachStale(aroundTheCenter, [&](const CollisionOwner& o) { ForEachColliderOf(o, test); });
    std::sort(hits.begin(), hits.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& h : hits) found.push_back(h.second);
    return found;
}

}  // namespace engine::physics_detail
