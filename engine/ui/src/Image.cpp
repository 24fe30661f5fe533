/*
 * Draws a rectangle as a plain, sliced or partly filled picture in one colour. PopulateMesh
 * resolves the sprite to a texture, then either appends a single quad itself or hands over to the
 * slicing and fill helpers, which append theirs to the same list.
 */
#include "engine/ui/Image.hpp"

#include "ImageFill.hpp"
#include "UiImages.hpp"
#include "UiMath.hpp"

namespace engine {

void Image::Describe(TypeBuilder<Image>& t) {
    t.Field("sprite", &Image::sprite, "built-in shape; None is plain colour");
    // "type" names the component in data files, so the field goes by another name there.
    t.Field("imageType", &Image::type, "Simple, Sliced or Filled");
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillAmount", &Image::fillAmount, "0..1");
    t.Field("fillClockwise", &Image::fillClockwise);
    t.Field("sliceScale", &Image::sliceScale, "multiplies the sprite's corner size");
    t.Operation("SetFillAmount", &Image::SetFillAmount);
}

void Image::SetFillAmount(float amount) {
    fillAmount = ui::SafeClamp01(amount);
}

void Image::OnEdited() {
    // Sends the edited value back through the setter so that it ends up within 0..1.
    SetFillAmount(fillAmount);
}

void Image::PopulateMesh(const UiRect& rect, const UiMeshContext&,
                         std::vector<UiLocalQuad>& out) const {
    const UiImage* image = ui::SpriteImage(sprite);
    const UiTexture texture = image ? UiTexture::FromImage(image->id) : UiTexture::White();
    const UiRect fullUv{0, 0, 1, 1};
    switch (type) {
        case ImageType::Simple:
            out.push_back(UiLocalQuad::FromRect(rect, fullUv, color, texture));
            return;
        case ImageType::Sliced: {
            // Without a sprite there is no border to preserve, so one stretched quad is enough.
            if (!image) {
                out.push_back(UiLocalQuad::FromRect(rect, fullUv, color, texture));
                return;
            }
            const float border = ui::SpriteBorder(sprite);
            // sliceScale changes the corners on the canvas but not the part of the texture they
            // show. A border of 16 in an image 64 wide always samples 0.25, while a scale of 2
            // draws it 32 units wide; a negative scale counts as 0.
            ui::AddSliced(rect, border * Mathf::Max(sliceScale, 0.0f),
                          border / static_cast<float>(image->width), color, texture, out);
            return;
        }
        case ImageType::Filled: {
            // Fields written by animation or data skip the setter; clamp here as well.
            const float amount = ui::SafeClamp01(fillAmount);
            if (amount <= 0) return;
            // Only the radial fill reads fillClockwise; the bar fill takes its axis from
            // fillMethod.
            if (fillMethod == FillMethod::Radial360)
                ui::AddRadialFill(rect, fillOrigin, fillClockwise, amount, color, texture, out);
            else
                ui::AddBarFill(rect, fillMethod, fillOrigin, amount, color, texture, out);
            return;
        }
    }
}

// Gives the sprite's own pixel size whatever the image type, or 0 without a sprite.
float Image::PreferredSize(UiAxis axis) const {
    const UiImage* image = ui::SpriteImage(sprite);
    if (!image) return 0;
    return static_cast<float>(axis == UiAxis::Horizontal ? image->width : image->height);
}

}  // namespace engine
