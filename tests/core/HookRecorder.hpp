#pragma once
// A component that writes every hook it receives into a shared journal, so a test can
// compare the exact order against what the frame contract says.

#include "engine/core/Core.hpp"

#include <string>
#include <vector>

namespace engine::testing {

using Journal = std::vector<std::string>;

class HookRecorder : public Component {
    WHIRL_TYPE(HookRecorder, Component)

public:
    static void Describe(TypeBuilder<HookRecorder>& t) { t.Field("label", &HookRecorder::label); }

    std::string label = "r";
    Journal* journal = nullptr;
    // Lets a test act from inside a hook ("destroy me in OnUpdate").
    std::function<void(HookRecorder&)> onUpdate;

    void Note(const char* hook) {
        if (journal) journal->push_back(label + ":" + hook);
    }

protected:
    void OnCreate() override { Note("Create"); }
    void OnEnabled() override { Note("Enabled"); }
    void OnStart() override { Note("Start"); }
    void OnUpdate() override {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void OnAfterUpdate() override { Note("AfterUpdate"); }
    void OnPhysicsStep() override { Note("PhysicsStep"); }
    void OnDisabled() override { Note("Disabled"); }
    void OnDestroyed() override { Note("Destroyed"); }
};

/// Adds a recorder wired to `journal` (the component's OnCreate runs inside
/// AddComponent, before the journal could be set, so the journal is passed through a
/// creation batch).
inline HookRecorder& AddRecorder(SceneObject& object, Journal& journal, std::string label) {
    World::CreationBatch batch(object.GetWorld());
    auto& r = object.AddComponent<HookRecorder>();
    r.journal = &journal;
    r.label = std::move(label);
    return r;
}

}  // namespace engine::testing
