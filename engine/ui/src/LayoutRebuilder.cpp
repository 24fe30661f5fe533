#include "engine/ui/LayoutRebuilder.hpp"

#include "ComponentCast.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/ContentSizeFitter.hpp"
#include "engine/ui/LayoutGroup.hpp"
#include "engine/ui/RectTransform.hpp"

#include <algorithm>

namespace engine {

namespace {

template <typename T>
T* FirstEnabled(const SceneObject& object) {
    for (const auto& c : object.Components())
        if (T* typed = ui::As<T>(*c); typed && c->IsEnabled()) return typed;
    return nullptr;
}

/// What an element does in a pass: the first enabled group and fitter on its object. Found
/// with one walk up each component's type chain, since a pass asks for every element
/// along both axes.
struct LayoutRoles {
    LayoutGroup* group = nullptr;
    const ContentSizeFitter* fitter = nullptr;
};

LayoutRoles RolesOf(const SceneObject& object) {
    const TypeDescription& groupType = LayoutGroup::StaticType();
    const TypeDescription& fitterType = ContentSizeFitter::StaticType();
    LayoutRoles roles;
    for (const auto& c : object.Components()) {
        if (!c->IsEnabled()) continue;
        for (const TypeDescription* t = &c->Type(); t; t = t->base) {
            if (t == &groupType) {
                if (!roles.group) roles.group = static_cast<LayoutGroup*>(c.get());
                break;
            }
            if (t == &fitterType) {
                if (!roles.fitter) roles.fitter = static_cast<const ContentSizeFitter*>(c.get());
                break;
            }
        }
    }
    return roles;
}

/// Children that take part in layout: active and with a RectTransform.
template <typename Visit>
void ForEachChild(RectTransform& element, Visit visit) {
    const SceneObject& object = element.Owner();
    for (int i = 0; i < object.ChildCount(); ++i) {
        SceneObject& child = object.Child(i);
        if (!child.IsActiveSelf()) continue;
        if (RectTransform* rt = ui::Find<RectTransform>(child)) visit(*rt);
    }
}

}  // namespace

void LayoutRebuilder::Measure(RectTransform& element, UiAxis axis, bool wanted) {
    const SceneObject& object = element.Owner();
    const LayoutRoles roles = RolesOf(object);
    element.layoutGroup_ = roles.group;
    element.layoutFitter_ = roles.fitter;
    const bool group = roles.group != nullptr;
    ForEachChild(element, [axis, group](RectTransform& child) { Measure(child, axis, group); });
    // Most elements sit in no group and fit nothing: nobody reads their size, and
    // measuring text is the dearest part of a pass.
    if (!wanted && !roles.fitter) return;
    const int i = static_cast<int>(axis);
    float preferred = 0, flexible = 0;
    for (const auto& c : object.Components()) {
        if (!c->IsEnabled()) continue;
        if (const auto* source = ui::AsInterface<LayoutSizeSource>(*c))
            preferred = std::max(preferred, source->PreferredSize(axis));
    }
    if (const LayoutElement* le = FirstEnabled<LayoutElement>(object)) {
        if (le->PreferredOverride(axis) >= 0) preferred = le->PreferredOverride(axis);
        flexible = std::max(le->FlexibleOverride(axis), 0.0f);
    }
    element.layoutPreferred_[i] = preferred;
    element.layoutFlexible_[i] = flexible;
}

void LayoutRebuilder::Apply(RectTransform& element, UiAxis axis) {
    // Measured just before along this axis, with nothing in between that could add,
    // remove or switch components.
    const ContentSizeFitter* fitter = element.layoutFitter_;
    if (fitter && fitter->FitAlong(axis) == FitMode::PreferredSize)
        element.SetSizeWithCurrentAnchors(axis, MeasuredPreferred(element, axis));
    if (LayoutGroup* group = element.layoutGroup_) group->ArrangeAlong(axis);
    ForEachChild(element, [axis](RectTransform& child) { Apply(child, axis); });
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    // Widths first: a wrapped text's preferred height depends on the width it was given.
    for (UiAxis axis : {UiAxis::Horizontal, UiAxis::Vertical}) {
        Measure(root, axis, true);
        Apply(root, axis);
    }
}

float LayoutRebuilder::PreferredSize(RectTransform& element, UiAxis axis) {
    Measure(element, axis, true);
    return MeasuredPreferred(element, axis);
}

float LayoutRebuilder::MeasuredPreferred(const RectTransform& element, UiAxis axis) {
    return element.layoutPreferred_[static_cast<int>(axis)];
}

float LayoutRebuilder::MeasuredFlexible(const RectTransform& element, UiAxis axis) {
    return element.layoutFlexible_[static_cast<int>(axis)];
}

}  // namespace engine
