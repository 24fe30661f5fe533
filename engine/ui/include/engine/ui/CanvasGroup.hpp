#pragma once
/// CanvasGroup: fades and gates a whole subtree. Alphas multiply down the tree (each
/// group's alpha clamped to 0..1); a group that is not interactable keeps pointer events
/// from every handler below it (its graphics still catch the pointer, so taps do not fall
/// through to the game); a group that does not block raycasts makes the graphics below it
/// transparent to the pointer. A disabled group has no effect. The object owns the
/// component; `alpha` may be written directly by animation clips.

#include "engine/core/Component.hpp"

namespace engine {

class SceneObject;

class CanvasGroup final : public Component {
    WHIRL_TYPE(CanvasGroup, Component)

public:
    static void Describe(TypeBuilder<CanvasGroup>& t);

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    /// Clamps to 0..1.
    void SetAlpha(float value);
    // Named operations, so that wired calls can gate a panel.
    void SetInteractable(bool value) { interactable = value; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts = value; }

    /// What the enabled groups of an object and its ancestors add up to.
    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectOn(const SceneObject& object);
    /// This group's share of the effect (clamped alpha; neutral when not enabled).
    void ApplyTo(Effect& effect) const;

protected:
    void OnEdited() override;
};

}  // namespace engine
