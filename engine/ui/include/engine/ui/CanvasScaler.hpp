#pragma once
/// CanvasScaler: decides how many pixels one canvas unit covers on the screen canvas on
/// the same object. With a constant pixel size the factor is `scaleFactor`; scaling with
/// the screen compares the screen with `referenceResolution` (pixels) and, by
/// `screenMatchMode`, blends on a logarithmic scale between matching its width (match 0)
/// and its height (match 1), or takes the smaller of the two ratios (Expand: the whole
/// reference rectangle stays on screen, so a layout made for 9:16 still fits a 9:21 phone)
/// or the larger (Shrink: it fills the screen, cropping one way). The object owns the
/// component; it has no effect on world canvases.

#include "engine/core/Component.hpp"

namespace engine {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class CanvasScreenMatch { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler final : public Component {
    WHIRL_TYPE(CanvasScaler, Component)

public:
    static void Describe(TypeBuilder<CanvasScaler>& t);

    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1;                    ///< ConstantPixelSize
    Vector2 referenceResolution{1080, 1920};  ///< pixels; ScaleWithScreenSize
    CanvasScreenMatch screenMatchMode = CanvasScreenMatch::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;             ///< 0 width, 1 height, blended between

    /// The factor for a screen of this size; never below 0.0001.
    float ComputeScaleFactor(Vector2 screenPixels) const;

protected:
    void OnStart() override;
};

}  // namespace engine

WHIRL_ENUM(engine::CanvasScaleMode,
           {"ConstantPixelSize", engine::CanvasScaleMode::ConstantPixelSize},
           {"ScaleWithScreenSize", engine::CanvasScaleMode::ScaleWithScreenSize})
WHIRL_ENUM(engine::CanvasScreenMatch,
           {"MatchWidthOrHeight", engine::CanvasScreenMatch::MatchWidthOrHeight},
           {"Expand", engine::CanvasScreenMatch::Expand},
           {"Shrink", engine::CanvasScreenMatch::Shrink})
