#include "engine/ui/CanvasScaler.hpp"

#include "SetupWarnings.hpp"
#include "UiMath.hpp"
#include "engine/ui/Canvas.hpp"

#include <cmath>

namespace engine {

void CanvasScaler::Describe(TypeBuilder<CanvasScaler>& t) {
    t.Field("scaleMode", &CanvasScaler::scaleMode);
    t.Field("scaleFactor", &CanvasScaler::scaleFactor, "ConstantPixelSize: pixels per unit");
    t.Field("referenceResolution", &CanvasScaler::referenceResolution, "pixels");
    t.Field("screenMatchMode", &CanvasScaler::screenMatchMode,
            "MatchWidthOrHeight blends by matchWidthOrHeight; Expand keeps the whole reference on "
            "screen; Shrink fills the screen with it");
    t.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight,
            "MatchWidthOrHeight: 0 matches the width, 1 the height, blended between");
}

void CanvasScaler::OnStart() {
    ui::WarnIfMissingOnObject(*this, Canvas::StaticType(), "it scales nothing");
}

float CanvasScaler::ComputeScaleFactor(Vector2 screenPixels) const {
    constexpr float kSmallest = 1e-4f;
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return Mathf::Max(scaleFactor, kSmallest);
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenPixels.x <= 0 ||
        screenPixels.y <= 0)
        return 1;
    // Blending the logarithms keeps the blend symmetric: a screen twice as wide and half
    // as tall as the reference gets factor 1 at match 0.5, not 1.25.
    const float logWidth = std::log2(screenPixels.x / referenceResolution.x);
    const float logHeight = std::log2(screenPixels.y / referenceResolution.y);
    float logScale = Mathf::Lerp(logWidth, logHeight, ui::SafeClamp01(matchWidthOrHeight));
    if (screenMatchMode == CanvasScreenMatch::Expand) logScale = Mathf::Min(logWidth, logHeight);
    if (screenMatchMode == CanvasScreenMatch::Shrink) logScale = Mathf::Max(logWidth, logHeight);
    return Mathf::Max(std::exp2(logScale), kSmallest);
}

}  // namespace engine
