/*
 * Shrinks the button to downScale while it is held; release sets the scale to 1, whatever it was
 * before the press.
 */
#include "game/player/UpgradeButton.hpp"

#include "engine/core/Transform.hpp"

void UpgradeButton::Describe(engine::TypeBuilder<UpgradeButton>& t) {
    t.Field("downScale", &UpgradeButton::downScale, "uniform scale while held");
    t.Operation("PointerDown", &UpgradeButton::PointerDown);
    t.Operation("PointerUp", &UpgradeButton::PointerUp);
}

void UpgradeButton::PointerDown() { GetTransform().SetLocalScale({downScale, downScale, downScale}); }

void UpgradeButton::PointerUp() { GetTransform().SetLocalScale({1, 1, 1}); }
