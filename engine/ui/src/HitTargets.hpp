#pragma once
// The raycast-target graphics of one screen canvas, in drawing order, each with what
// testing a point against it needs (its rectangle, the map from the screen into it, the
// clip and the group's gating), gathered by one walk of the tree. Testing a point is then
// a loop over them, with the same arithmetic the walk would do. The graphics are borrowed:
// rebuild whenever the tree may have changed (see CanvasCache).

#include "UiMath.hpp"
#include "engine/ui/UiSystem.hpp"

#include <vector>

namespace engine::ui {

class HitTargets {
public:
    void Build(Canvas& canvas);
    /// Appends the targets under a screen point, topmost first.
    void Collect(Canvas& canvas, Vector2 screenPixels, std::vector<UiRaycastHit>& out) const;

private:
    struct Target {
        Graphic* graphic = nullptr;
        UiRect rect;      // element space
        Affine2 inverse;  // screen pixels to element space
        UiRect clip;      // screen pixels
        bool invertible = false;
        bool clipped = false;
        bool interactable = true;
    };
    std::vector<Target> targets_;
};

}  // namespace engine::ui
