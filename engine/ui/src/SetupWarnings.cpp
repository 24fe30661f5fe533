/*
 * Checks what a component needs in order to be drawn or hit and logs a warning under "ui" when it
 * is absent. Each check looks at the component's own object, its canvas or the objects below it,
 * returns without a word when the need is met, and otherwise names the component's type and the
 * path from PathOf. Nothing records that a warning was given, so a repeated call logs again.
 */
#include "SetupWarnings.hpp"

#include "ComponentCast.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"

#include <vector>

namespace engine::ui {

std::string PathOf(const SceneObject& object) {
    std::vector<const std::string*> names;
    // Climbs from the object to its root, so the names come leaf first and are read backwards
    // below: Play, Menu, Canvas gives "Canvas/Menu/Play".
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
        names.push_back(&t->Owner().Name());
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += **it;
    }
    return path;
}

void WarnIfNotLaidOut(const Component& c) {
    const RectTransform* rect = Find<RectTransform>(c.Owner());
    if (!rect) {
        Log::Warningf("ui",
                      "{} on '{}' has no RectTransform on its object: it is not laid out, drawn "
                      "or hit",
                      c.Type().name, PathOf(c.Owner()));
        // Without a rectangle there is no canvas to ask for, so one mistake gives one warning.
        return;
    }
    if (!rect->GetCanvas())
        Log::Warningf("ui",
                      "{} on '{}' is in no Canvas (the root of its element tree has none): it is "
                      "not drawn or hit",
                      c.Type().name, PathOf(c.Owner()));
}

void WarnIfMissingOnObject(const Component& c, const TypeDescription& needed,
                           std::string_view consequence) {
    for (const auto& other : c.Owner().Components())
        if (other->Type().IsA(needed)) return;
    Log::Warningf("ui", "{} on '{}' has no {} on its object: {}", c.Type().name, PathOf(c.Owner()),
                  needed.name, consequence);
}

namespace {

bool CatchesThePointer(const SceneObject& object) {
    // Tests the object itself, then its children depth first, and stops at the first match.
    for (const auto& component : object.Components())
        if (const Graphic* g = As<Graphic>(*component); g && g->raycastTarget) return true;
    for (int i = 0; i < object.ChildCount(); ++i)
        if (CatchesThePointer(object.Child(i))) return true;
    return false;
}

}  // namespace

void WarnIfUnreachable(const Component& c) {
    if (CatchesThePointer(c.Owner())) return;
    Log::Warningf("ui",
                  "{} on '{}' cannot receive the pointer: no graphic with raycastTarget is on "
                  "its object or below it",
                  c.Type().name, PathOf(c.Owner()));
}

}  // namespace engine::ui
