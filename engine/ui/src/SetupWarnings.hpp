#pragma once
// Warnings for interface set-ups that would otherwise fail without a word: an element
// that is never drawn or hit because its object has no RectTransform or its tree no
// Canvas, a pointer handler that nothing under the pointer can reach, a scroll view with
// nothing to scroll. Components call them once, before their first frame; a data file
// written by hand shows the mistake in the log instead of a dead button.

#include <string>
#include <string_view>

namespace engine {
class Component;
class SceneObject;
class TypeDescription;
}  // namespace engine

namespace engine::ui {

/// "Canvas/Menu/Play": the object's names from its root down.
std::string PathOf(const SceneObject& object);

/// Warns when `c`'s object has no RectTransform, or its element tree no Canvas at the root.
void WarnIfNotLaidOut(const Component& c);
/// Warns when `c`'s object has no component of type `needed`, enabled or not (a scaler
/// without its Canvas): "<c> on '<path>' has no <needed> on its object: <consequence>".
void WarnIfMissingOnObject(const Component& c, const TypeDescription& needed,
                           std::string_view consequence);
/// Warns when no graphic that catches the pointer sits on `c`'s object or below it
/// (inactive ones count: they may be shown later).
void WarnIfUnreachable(const Component& c);

}  // namespace engine::ui
