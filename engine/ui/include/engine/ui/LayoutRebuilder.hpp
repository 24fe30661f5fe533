#pragma once
/// LayoutRebuilder: runs the layout pass over an element tree. Widths are settled first,
/// then heights (so wrapped text knows its width before it is asked its height): for each
/// axis, preferred sizes are measured from the leaves up, then content size fitters and
/// layout groups apply them from the root down. The UiSystem brings every canvas up to
/// date before it routes the pointer and again before it draws, running a pass over the
/// trees that changed since their last one; game code that needs measured sizes inside
/// the same call (a list's height after filling it) forces one, which always runs in
/// full. Lengths are canvas units.

#include "engine/ui/UiGeometry.hpp"

namespace engine {

class RectTransform;

class LayoutRebuilder {
public:
    /// Lays out `root` and everything below it now.
    static void ForceRebuildLayoutImmediate(RectTransform& root);
    /// What an element prefers along an axis, measured now (its subtree included).
    static float PreferredSize(RectTransform& element, UiAxis axis);
    /// The size measured for `element` by the current or last pass (layout groups read it).
    static float MeasuredPreferred(const RectTransform& element, UiAxis axis);
    static float MeasuredFlexible(const RectTransform& element, UiAxis axis);

private:
    /// Measures the elements whose sizes someone reads: under a layout group or with a
    /// fitter (and `element` itself when `wanted`).
    static void Measure(RectTransform& element, UiAxis axis, bool wanted);
    static void Apply(RectTransform& element, UiAxis axis);
};

}  // namespace engine
