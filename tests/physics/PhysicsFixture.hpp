#pragma once
// A headless world with a PhysicsWorld, one physics step per StepPhysics() frame, and
// helpers to build bodies and colliders and to record the contact hooks they receive.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Physics.hpp"
#include "support/WorldFixture.hpp"

namespace engine::testing {

using Journal = std::vector<std::string>;

/// Writes every contact hook it receives as "label:Hook(other object)".
class ContactRecorder : public Component {
    WHIRL_TYPE(ContactRecorder, Component)

public:
    static void Describe(TypeBuilder<ContactRecorder>&) {}

    Journal* journal = nullptr;
    std::string label;
    /// Called after the line is written, with the hook's name.
    std::function<void(ContactRecorder&, const std::string&)> onHook;
    /// The collisions received, with their points copied.
    struct Seen {
        std::string hook;
        Collider* collider;
        RigidBody* rigidBody;
        Collider* thisCollider;
        Vector3 relativeVelocity;
        Vector3 impulse;
        std::vector<ContactPoint> contacts;
    };
    std::vector<Seen> collisions;

protected:
    void OnTriggerEntered(Collider& other) override { Note("TriggerEntered", other); }
    void OnTriggerStayed(Collider& other) override { Note("TriggerStayed", other); }
    void OnTriggerExited(Collider& other) override { Note("TriggerExited", other); }
    void OnCollisionBegan(const Collision& k) override { Keep("CollisionBegan", k); }
    void OnCollisionStayed(const Collision& k) override { Keep("CollisionStayed", k); }
    void OnCollisionEnded(const Collision& k) override { Keep("CollisionEnded", k); }

private:
    void Keep(const std::string& hook, const Collision& k) {
        collisions.push_back({hook, k.collider, k.rigidBody, k.thisCollider, k.relativeVelocity,
                              k.impulse, k.Contacts()});
        Note(hook, *k.collider);
    }
    void Note(const std::string& hook, Collider& other) {
        if (journal) journal->push_back(label + ":" + hook + "(" + other.Owner().Name() + ")");
        if (onHook) onHook(*this, hook);
    }
};

class PhysicsFixture : public WorldFixture {
protected:
    static constexpr float kStep = 0.02f;  // the world's default physics step

    explicit PhysicsFixture(PhysicsSettings settings = {})
        : physics(GetWorld().AddModule<PhysicsWorld>(std::move(settings))) {}

    /// Frames of one physics step each.
    void StepPhysics(int steps = 1) { StepFrames(steps, kStep); }

    SceneObject& At(const std::string& name, Vector3 position, Transform* parent = nullptr) {
        SceneObject& o = Create(name, parent);
        o.GetTransform().SetPosition(position);
        return o;
    }
    BoxCollider& Box(SceneObject& o, Vector3 size = Vector3::One(), bool trigger = false) {
        auto& box = o.AddComponent<BoxCollider>();
        box.SetSize(size);
        box.SetTrigger(trigger);
        return box;
    }
    SphereCollider& Sphere(SceneObject& o, float radius = 0.5f, bool trigger = false) {
        auto& sphere = o.AddComponent<SphereCollider>();
        sphere.SetRadius(radius);
        sphere.SetTrigger(trigger);
        return sphere;
    }
    RigidBody& Body(SceneObject& o, bool useGravity = true) {
        auto& body = o.AddComponent<RigidBody>();
        body.SetUseGravity(useGravity);
        return body;
    }
    ContactRecorder& Record(SceneObject& o, const std::string& label) {
        auto& r = o.AddComponent<ContactRecorder>();
        r.journal = &journal;
        r.label = label;
        return r;
    }
    /// A wide static floor whose top is at y = 0.
    SceneObject& Floor() {
        SceneObject& floor = At("Floor", {0, -0.5f, 0});
        Box(floor, {40, 1, 40});
        return floor;
    }
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(journal.begin(), journal.end(), line));
    }

    PhysicsWorld& physics;
    Journal journal;
};

}  // namespace engine::testing
