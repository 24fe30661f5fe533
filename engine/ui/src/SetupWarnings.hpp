#pragma once
// Warnings for interface set-ups that would otherwise fail without a word: an element
// that is never drawn or hit because its object has no RectTransform or its tree no
// Canvas, a pointer handler that nothing under the pointer can reach, a scroll view with
// nothing to scroll. Components call them once, before their first frame; a data file
// written by hand shows the mistake in the log instead of a dead button.

#include <string>

namespace engine {
class Component;
class SceneObject;
}  // namespace engine

namespace engine::ui {

/// "Canvas/Menu/Play": the object's names from its root down.
std::string PathOf(const SceneObject& object);

/// Warns when `c`'s object has no RectTransform, or its element tree no Canvas at the root.
void WarnIfNotLaidOut(const Component& c);
/// Warns when no graphic that catches the pointer sits on `c`'s object or below it
/// (inactive ones count: they may be shown later).
void WarnIfUnreachable(const Component& c);

}  // namespace engine::ui
