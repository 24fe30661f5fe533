// Ragdolls: ten humanoids of eleven jointed bodies each (boxes, capsules and a ball,
// cone-twist joints at the trunk, shoulders and hips, hinges at elbows and knees), their
// limbs nested like a character's bones, falling onto a floor. Physics/Ragdolls steps
// them through the engine; Physics/RawBulletRagdolls makes the very same bodies and
// constraints on Bullet directly from the same poses, and the two must end in the same
// state. Physics/RagdollSwitch is the moment of death of ten held (kinematic) ragdolls:
// each body turned dynamic, its collider switched on and a push given, in one frame,
// with the rebuilds that follow.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Core.hpp"
#include "engine/physics/Physics.hpp"
#include "BulletTwin.hpp"

namespace {

using namespace engine;

constexpr int kRagdolls = 10;
constexpr int kSteps = 200;
constexpr float kStep = 0.02f;
const float kAngularDamping = 1.0f - std::exp(-0.05f);  // RigidBody's default drag

enum class Shape { Box, Ball, CapsuleX, CapsuleY };

struct Limb {
    int parent;         // index of the limb it hangs from; -1 for the pelvis
    Vector3 restAt;     // where it sits in the upright pose, relative to the feet
    Shape shape;
    Vector3 size;       // box: full size; ball: radius in x; capsule: radius x, height y
    float mass;
    JointKind joint;
    Vector3 anchor;     // in the limb's own space
    Vector3 axis;
    float limit1, limit2, limit3;  // cone: swing1, swing2, twist; hinge: lower, upper
};

const Limb kLimbs[] = {
    {-1, {0, 1.0f, 0}, Shape::Box, {0.32f, 0.2f, 0.2f}, 10, JointKind::ConeTwist, {}, {}, 0, 0, 0},
    {0, {0, 1.32f, 0}, Shape::Box, {0.36f, 0.4f, 0.22f}, 12, JointKind::ConeTwist,
     {0, -0.2f, 0}, {0, 1, 0}, 30, 20, 15},
    {1, {0, 1.66f, 0}, Shape::Ball, {0.12f, 0, 0}, 4, JointKind::ConeTwist,
     {0, -0.14f, 0}, {0, 1, 0}, 40, 30, 45},
    {1, {-0.36f, 1.44f, 0}, Shape::CapsuleX, {0.06f, 0.32f, 0}, 2, JointKind::ConeTwist,
     {0.16f, 0, 0}, {-1, 0, 0}, 80, 60, 30},
    {3, {-0.68f, 1.44f, 0}, Shape::CapsuleX, {0.05f, 0.3f, 0}, 1.5f, JointKind::Hinge,
     {0.15f, 0, 0}, {0, 0, 1}, -5, 120, 0},
    {1, {0.36f, 1.44f, 0}, Shape::CapsuleX, {0.06f, 0.32f, 0}, 2, JointKind::ConeTwist,
     {-0.16f, 0, 0}, {1, 0, 0}, 80, 60, 30},
    {5, {0.68f, 1.44f, 0}, Shape::CapsuleX, {0.05f, 0.3f, 0}, 1.5f, JointKind::Hinge,
     {-0.15f, 0, 0}, {0, 0, 1}, -120, 5, 0},
    {0, {-0.1f, 0.68f, 0}, Shape::CapsuleY, {0.08f, 0.44f, 0}, 6, JointKind::ConeTwist,
     {0, 0.22f, 0}, {0, -1, 0}, 60, 30, 20},
    {7, {-0.1f, 0.24f, 0}, Shape::CapsuleY, {0.07f, 0.44f, 0}, 4, JointKind::Hinge,
     {0, 0.22f, 0}, {1, 0, 0}, -120, 5, 0},
    {0, {0.1f, 0.68f, 0}, Shape::CapsuleY, {0.08f, 0.44f, 0}, 6, JointKind::ConeTwist,
     {0, 0.22f, 0}, {0, -1, 0}, 60, 30, 20},
    {9, {0.1f, 0.24f, 0}, Shape::CapsuleY, {0.07f, 0.44f, 0}, 4, JointKind::Hinge,
     {0, 0.22f, 0}, {1, 0, 0}, -120, 5, 0},
};
constexpr int kLimbCount = static_cast<int>(sizeof(kLimbs) / sizeof(kLimbs[0]));

// Each stands a little off the floor, tilted its own way, so each falls differently.
Vector3 RagdollAt(int r) {
    return {3.0f * static_cast<float>(r % 5) - 6.0f, 0.6f, 3.0f * static_cast<float>(r / 5)};
}
Quaternion RagdollTilt(int r) {
    return Quaternion::Euler(static_cast<float>(r * 7 % 30) - 15.0f, static_cast<float>(r * 37),
                             static_cast<float>(r * 11 % 20) - 10.0f);
}

// One ragdoll made of components: the limbs nested like bones, the pelvis at the root.
struct EngineRagdoll {
    std::vector<RigidBody*> bodies;
    std::vector<Collider*> colliders;
};

EngineRagdoll MakeRagdoll(World& world, int r) {
    EngineRagdoll doll;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < kLimbCount; ++i) {
        const Limb& limb = kLimbs[i];
        SceneObject& o = world.CreateObject("Limb", limb.parent < 0 ? nullptr
                                                    : &objects[static_cast<size_t>(limb.parent)]->GetTransform());
        if (limb.parent < 0) {
            o.GetTransform().SetPositionAndRotation(RagdollAt(r) + limb.restAt, RagdollTilt(r));
        } else {
            o.GetTransform().SetLocalPosition(limb.restAt - kLimbs[limb.parent].restAt);
        }
        Collider* collider = nullptr;
        switch (limb.shape) {
            case Shape::Box:
                collider = &o.AddComponent<BoxCollider>();
                static_cast<BoxCollider*>(collider)->SetSize(limb.size);
                break;
            case Shape::Ball:
                collider = &o.AddComponent<SphereCollider>();
                static_cast<SphereCollider*>(collider)->SetRadius(limb.size.x);
                break;
            case Shape::CapsuleX:
            case Shape::CapsuleY: {
                auto& capsule = o.AddComponent<CapsuleCollider>();
                capsule.SetRadius(limb.size.x);
                capsule.SetHeight(limb.size.y);
                capsule.SetDirection(limb.shape == Shape::CapsuleX ? 0 : 1);
                collider = &capsule;
                break;
            }
        }
        RigidBody& body = o.AddComponent<RigidBody>();
        body.SetMass(limb.mass);
        if (limb.parent >= 0) {
            Joint& joint = o.AddComponent<Joint>();
            joint.SetKind(limb.joint);
            joint.SetConnectedBody(doll.bodies[static_cast<size_t>(limb.parent)]);
            joint.SetAnchor(limb.anchor);
            joint.SetAxis(limb.axis);
            if (limb.joint == JointKind::Hinge)
                joint.SetHingeLimits(true, limb.limit1, limb.limit2);
            else
                joint.SetConeLimits(limb.limit1, limb.limit2, limb.limit3);
        }
        objects.push_back(&o);
        doll.bodies.push_back(&body);
        doll.colliders.push_back(collider);
    }
    return doll;
}

struct EngineScene {
    std::unique_ptr<World> world = std::make_unique<World>();
    PhysicsWorld& physics = world->AddModule<PhysicsWorld>();
    std::vector<EngineRagdoll> dolls;

    EngineScene() {
        SceneObject& floor = world->CreateObject("Floor");
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().SetSize({100, 1, 100});
        for (int r = 0; r < kRagdolls; ++r) dolls.push_back(MakeRagdoll(*world, r));
        physics.SyncTransforms();
    }
};

// What both scenes end with: every body's pose and how many sleep. A limb's transform
// stores its pose relative to its parent limb, so what the engine reports differs from
// Bullet's pose in the last bits (about 1e-7); two runs that simulated anything
// differently would be millimetres apart after a few steps of falling limbs.
constexpr float kSamePose = 1e-5f;

using physics_bench::TwinEndState;
TwinEndState gEngineEnd;
TwinEndState gRawEnd;

void CompareEnds(benchmark::State& state, const TwinEndState& mine, const TwinEndState& other) {
    state.counters["sleeping"] = mine.sleeping;
    if (other.poses.empty()) return;
    const float difference = mine.MostDifference(other);
    state.counters["pose_difference"] = difference;
    if (mine.sleeping != other.sleeping || !(difference <= kSamePose))
        state.SkipWithError("the engine and the raw Bullet ragdolls ended in different states");
}

void EngineRagdolls(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<EngineScene>();
        state.ResumeTiming();

        for (int s = 0; s < kSteps; ++s) scene->world->Frame(kStep);

        state.PauseTiming();
        gEngineEnd = {};
        for (const EngineRagdoll& doll : scene->dolls) {
            for (RigidBody* b : doll.bodies) gEngineEnd.Add(b->Position(), b->Rotation(), b->IsSleeping());
        }
        state.counters["joints"] = scene->physics.Stats().joints;
        scene.reset();
        state.ResumeTiming();
    }
    physics_bench::ReportSteps(state, kSteps);
    CompareEnds(state, gEngineEnd, gRawEnd);
}
BENCHMARK(EngineRagdolls)->Name("Physics/Ragdolls/10")->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------
// The raw twin

btVector3 Bt(Vector3 v) {
    return {v.x, v.y, v.z};
}
btTransform BtPose(Vector3 p, Quaternion q) {
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(p));
}

// The joint frame's axes as the engine lays them out: the main axis along x for a cone,
// along z for a hinge, the secondary (up unless the main axis is nearly up) after it.
btMatrix3x3 JointBasis(JointKind kind, Vector3 axis) {
    const Vector3 main = axis.Normalized();
    const Vector3 second =
        Vector3::ProjectOnPlane(std::fabs(main.y) < 0.9f ? Vector3::Up() : Vector3::Right(), main)
            .Normalized();
    const Vector3 up = Vector3::ProjectOnPlane(Vector3::Up(), main).Normalized();
    const Vector3 y = up.SqrLength() == 0 ? second : up;
    const Vector3 z = Vector3::Cross(main, y);
    if (kind == JointKind::Hinge)
        return {y.x, z.x, main.x, y.y, z.y, main.y, y.z, z.z, main.z};
    return {main.x, y.x, z.x, main.y, y.y, z.y, main.z, y.z, z.z};
}

// Keeps joined bodies out of the pair cache, as a Bullet game with ragdolls would.
struct JointedPairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return o0->checkCollideWith(o1) && o1->checkCollideWith(o0);
    }
};

std::unique_ptr<btConvexInternalShape> MakeShape(const Limb& limb) {
    switch (limb.shape) {
        case Shape::Box: {
            const btVector3 he = Bt(limb.size * 0.5f);
            auto box = std::make_unique<btBoxShape>(he);
            box->setMargin(std::min(0.04f, 0.5f * std::min({he.x(), he.y(), he.z()})));
            return box;
        }
        case Shape::Ball:
            return std::make_unique<btSphereShape>(limb.size.x);
        case Shape::CapsuleX:
            return std::make_unique<btCapsuleShapeX>(limb.size.x, limb.size.y - 2 * limb.size.x);
        case Shape::CapsuleY:
            return std::make_unique<btCapsuleShape>(limb.size.x, limb.size.y - 2 * limb.size.x);
    }
    return nullptr;
}

struct RawScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    JointedPairFilter filter;
    btBoxShape floorShape{btVector3(50, 0.5f, 50)};
    btCollisionObject floor;
    std::vector<std::unique_ptr<btConvexInternalShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::vector<btTransform> poses;

    // `start` holds every body's world pose as the engine's transforms give it.
    explicit RawScene(const std::vector<std::pair<Vector3, Quaternion>>& start) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        world.getSolverInfo().m_numIterations = 10;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        floorShape.setMargin(0.04f);
        floor.setCollisionShape(&floorShape);
        floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        floor.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(&floor, 1, -1);
        for (int r = 0; r < kRagdolls; ++r)
            for (int i = 0; i < kLimbCount; ++i)
                AddBody(kLimbs[i], start[static_cast<size_t>(r * kLimbCount + i)]);
        for (int r = 0; r < kRagdolls; ++r)
            for (int i = 1; i < kLimbCount; ++i) AddJoint(r, i, start);
        poses.resize(bodies.size());
    }
    ~RawScene() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& body : bodies) world.removeRigidBody(body.get());
        world.removeCollisionObject(&floor);
    }
    void AddBody(const Limb& limb, const std::pair<Vector3, Quaternion>& at) {
        const btTransform pose = BtPose(at.first, at.second);
        shapes.push_back(MakeShape(limb));
        bodies.push_back(physics_bench::AddRawBody(world, *shapes.back(), limb.mass, pose, kAngularDamping));
    }
    void AddJoint(int r, int i, const std::vector<std::pair<Vector3, Quaternion>>& start) {
        const Limb& limb = kLimbs[i];
        const size_t a = static_cast<size_t>(r * kLimbCount + i);
        const size_t b = static_cast<size_t>(r * kLimbCount + limb.parent);
        const btTransform frameA(JointBasis(limb.joint, limb.axis), Bt(limb.anchor));
        const btTransform inWorld = BtPose(start[a].first, start[a].second) * frameA;
        const btTransform frameB = BtPose(start[b].first, start[b].second).inverse() * inWorld;
        btRigidBody& rbA = *bodies[a];
        btRigidBody& rbB = *bodies[b];
        if (limb.joint == JointKind::Hinge) {
            auto hinge = std::make_unique<btHingeConstraint>(rbA, rbB, frameA, frameB);
            hinge->setLimit(limb.limit1 * Mathf::Deg2Rad, limb.limit2 * Mathf::Deg2Rad);
            joints.push_back(std::move(hinge));
        } else {
            auto cone = std::make_unique<btConeTwistConstraint>(rbA, rbB, frameA, frameB);
            cone->setLimit(limb.limit2 * Mathf::Deg2Rad, limb.limit1 * Mathf::Deg2Rad,
                           limb.limit3 * Mathf::Deg2Rad);
            joints.push_back(std::move(cone));
        }
        world.addConstraint(joints.back().get(), true);
        world.getPairCache()->removeOverlappingPair(rbA.getBroadphaseHandle(),
                                                    rbB.getBroadphaseHandle(), &dispatcher);
        rbA.activate(true);
        rbB.activate(true);
    }
    void Step(int step) {
        world.stepSimulation(kStep, 0, kStep);
        if (step == 0) floor.forceActivationState(ISLAND_SLEEPING);
        for (size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i]->isActive()) poses[i] = bodies[i]->getWorldTransform();
    }
};

std::vector<std::pair<Vector3, Quaternion>> StartPoses() {
    EngineScene scene;
    std::vector<std::pair<Vector3, Quaternion>> poses;
    for (const EngineRagdoll& doll : scene.dolls)
        for (RigidBody* b : doll.bodies) poses.push_back({b->Position(), b->Rotation()});
    return poses;
}

void RawBulletRagdolls(benchmark::State& state) {
    const auto start = StartPoses();
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<RawScene>(start);
        state.ResumeTiming();

        for (int s = 0; s < kSteps; ++s) scene->Step(s);

        state.PauseTiming();
        benchmark::DoNotOptimize(scene->poses.data());
        gRawEnd = {};
        for (const auto& body : scene->bodies) gRawEnd.Add(*body);
        scene.reset();
        state.ResumeTiming();
    }
    physics_bench::ReportSteps(state, kSteps);
    CompareEnds(state, gRawEnd, gEngineEnd);
}
BENCHMARK(RawBulletRagdolls)->Name("Physics/RawBulletRagdolls/10")->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------
// The moment of death

void RagdollSwitch(benchmark::State& state) {
    EngineScene scene;
    const auto hold = [&scene] {
        for (EngineRagdoll& doll : scene.dolls) {
            for (size_t i = 0; i < doll.bodies.size(); ++i) {
                doll.bodies[i]->SetKinematic(true);
                doll.colliders[i]->SetEnabled(false);
            }
        }
        scene.physics.SyncTransforms();
    };
    hold();
    int rebuilt = 0;
    for (auto _ : state) {
        for (EngineRagdoll& doll : scene.dolls) {
            const Vector3 back = -doll.bodies.front()->GetTransform().Forward() * 150.0f;
            for (size_t i = 0; i < doll.bodies.size(); ++i) {
                doll.bodies[i]->SetKinematic(false);
                doll.colliders[i]->SetEnabled(true);
                doll.bodies[i]->AddForce(back);
            }
        }
        scene.physics.SyncTransforms();
        state.PauseTiming();
        rebuilt = scene.physics.Stats().bodies;
        hold();
        state.ResumeTiming();
    }
    state.counters["bodies"] = rebuilt;
}
BENCHMARK(RagdollSwitch)->Name("Physics/RagdollSwitch/10")->Unit(benchmark::kMicrosecond);

}  // namespace
