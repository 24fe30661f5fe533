#pragma once
/// Image: a coloured rectangle, optionally shaped by a built-in sprite (a rounded
/// rectangle or a circle, white with soft edges, generated on first use), drawn whole
/// (Simple), nine-sliced so that the rounded corners keep their size (Sliced), or partly
/// (Filled: a bar along one axis or a clock-like wedge, `fillAmount` 0..1). The object
/// owns the component. Its preferred layout size is the sprite's size in pixels as canvas
/// units (0 without a sprite).

#include "engine/ui/Graphic.hpp"
#include "engine/ui/LayoutElement.hpp"

namespace engine {

enum class UiSprite { None, RoundedRect, Circle };
enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
/// Where filling starts: Left/Right for horizontal bars, Bottom/Top for vertical ones,
/// any of the four for the wedge (its first edge points that way from the centre).
enum class FillOrigin { Bottom, Right, Top, Left };

class Image final : public Graphic, public LayoutSizeSource {
    WHIRL_TYPE(Image, Graphic)

public:
    static void Describe(TypeBuilder<Image>& t);

    UiSprite sprite = UiSprite::None;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;
    float fillAmount = 1;       ///< 0..1; kept in range when set and when drawn
    bool fillClockwise = true;  ///< Radial360
    float sliceScale = 1;       ///< Sliced: multiplies the sprite's corner size

    /// Clamps to 0..1.
    void SetFillAmount(float amount);

    void PopulateMesh(const UiRect& rect, const UiMeshContext& context,
                      std::vector<UiLocalQuad>& out) const override;
    float PreferredSize(UiAxis axis) const override;

protected:
    void OnEdited() override;
};

}  // namespace engine

WHIRL_ENUM(engine::UiSprite, {"None", engine::UiSprite::None},
           {"RoundedRect", engine::UiSprite::RoundedRect}, {"Circle", engine::UiSprite::Circle})
WHIRL_ENUM(engine::ImageType, {"Simple", engine::ImageType::Simple},
           {"Sliced", engine::ImageType::Sliced}, {"Filled", engine::ImageType::Filled})
WHIRL_ENUM(engine::FillMethod, {"Horizontal", engine::FillMethod::Horizontal},
           {"Vertical", engine::FillMethod::Vertical}, {"Radial360", engine::FillMethod::Radial360})
WHIRL_ENUM(engine::FillOrigin, {"Bottom", engine::FillOrigin::Bottom},
           {"Right", engine::FillOrigin::Right}, {"Top", engine::FillOrigin::Top},
           {"Left", engine::FillOrigin::Left})
