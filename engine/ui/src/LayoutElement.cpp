/*
 * Names the fields of two sizing components for the type system, with help text that marks
 * negative values as unset, and runs the fitter's setup check at start. The sizing happens in
 * LayoutRebuilder, which reads both components while it measures and applies a pass.
 */
#include "engine/ui/LayoutElement.hpp"

#include "SetupWarnings.hpp"
#include "engine/ui/ContentSizeFitter.hpp"

namespace engine {

void LayoutElement::Describe(TypeBuilder<LayoutElement>& t) {
    t.Field("ignoreLayout", &LayoutElement::ignoreLayout);
    t.Field("preferredWidth", &LayoutElement::preferredWidth, "canvas units; negative: not set");
    t.Field("preferredHeight", &LayoutElement::preferredHeight, "canvas units; negative: not set");
    t.Field("flexibleWidth", &LayoutElement::flexibleWidth, "share of spare width; negative: none");
    t.Field("flexibleHeight", &LayoutElement::flexibleHeight,
            "share of spare height; negative: none");
}

void ContentSizeFitter::Describe(TypeBuilder<ContentSizeFitter>& t) {
    t.Field("horizontalFit", &ContentSizeFitter::horizontalFit);
    t.Field("verticalFit", &ContentSizeFitter::verticalFit);
}

void ContentSizeFitter::OnStart() {
    ui::WarnIfNotLaidOut(*this);
}

}  // namespace engine
