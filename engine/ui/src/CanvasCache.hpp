#pragma once
// What the UiSystem keeps of one root canvas between passes: whether its tree is laid out
// as a pass would leave it, and its hit targets. A pass is skipped when the tree reads
// exactly as it did after a pass that changed nothing: the pass reads only what the
// snapshot holds, so it would again change nothing. A pass that did change something is
// followed by a full one next time, as layouts that take two passes to settle (a fitted
// child inside a group) need. Owned by the UiSystem, one per registered canvas.

#include "HitTargets.hpp"
#include "TreeSnapshot.hpp"

namespace engine::ui {

class CanvasCache {
public:
    /// Lays out `root`, the RectTransform of `canvas`, unless that would change nothing.
    void Layout(Canvas& canvas, RectTransform& root);
    /// Appends the graphics of a screen canvas under a point, topmost first. Call it right
    /// after Layout, with nothing in between that could change the tree.
    void Raycast(Canvas& canvas, Vector2 screenPixels, std::vector<UiRaycastHit>& out);

private:
    TreeSnapshot snapshot_;
    bool settled_ = false;         // the tree is as the snapshot holds, and a pass keeps it so
    bool targetsCurrent_ = false;  // targets_ were built from the settled tree
    HitTargets targets_;
};

}  // namespace engine::ui
