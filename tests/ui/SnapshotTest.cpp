// Draws a small menu panel through the software rasteriser, checks a few pixels and
// writes the picture as a PNG (to $WHIRL_UI_SNAPSHOT_DIR, or the test temp directory)
// for a person to look at.

#include "UiFixture.hpp"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace engine::testing {
namespace {

class SnapshotTest : public UiFixture {};

// Compares the colour channels only and ignores alpha; the tolerance absorbs rounding and slight
// blending.
bool Near(Color32 c, int r, int g, int b, int tolerance = 12) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
           std::abs(c.b - b) <= tolerance;
}

TEST_F(SnapshotTest, APanelWithTextAnImageAndAButton) {
    // The same size as the raster below, so one canvas unit is one pixel and the sample points can
    // be read off the layout.
    Ui().SetScreenSize(400, 300);
    Canvas& canvas = MakeCanvas();
    Image& panel = MakeImage("Panel", canvas, {20, 20, 360, 260}, Color{0.15f, 0.17f, 0.22f, 1});
    panel.sprite = UiSprite::RoundedRect;
    panel.type = ImageType::Sliced;

    // Child rectangles are relative to the panel at (20, 20), so the title covers x 40..360 and y
    // 210..270, the area scanned for glyphs below.
    Text& title = MakeRect("Title", panel, {20, 190, 320, 60}).Owner().AddComponent<Text>();
    title.text = "Whirlrun";
    title.bold = true;
    title.fontSize = 40;
    title.color = Color::White();
    title.alignment = TextAnchor::MiddleCenter;
    title.Owner().AddComponent<Outline>().effectColor = Color{0, 0, 0, 1};

    // On the canvas this circle has its centre at (100, 130) and a radius of 50.
    Image& cooldown = MakeImage("Cooldown", panel, {30, 60, 100, 100}, Color{1, 0.55f, 0.1f, 1});
    cooldown.sprite = UiSprite::Circle;
    cooldown.type = ImageType::Filled;
    cooldown.fillMethod = FillMethod::Radial360;
    cooldown.fillAmount = 0.7f;

    Image& buttonImage =
        MakeImage("PlayButton", panel, {170, 70, 170, 60}, Color{0.2f, 0.6f, 1, 1});
    buttonImage.sprite = UiSprite::RoundedRect;
    buttonImage.type = ImageType::Sliced;
    buttonImage.Owner().AddComponent<Button>();
    Text& label = MakeRect("Label", buttonImage, {0, 0, 170, 60}).Owner().AddComponent<Text>();
    label.text = "Play";
    label.bold = true;
    label.fontSize = 28;
    label.color = Color::White();
    label.alignment = TextAnchor::MiddleCenter;

    // The frame has to run first: DrawList() is read here without an explicit build.
    StepFrames(1);
    const UiRasterImage picture =
        RasterizeDrawList(Ui().DrawList(), 400, 300, Color{0.05f, 0.05f, 0.1f, 1});

    EXPECT_TRUE(Near(picture.At(5, 5), 13, 13, 26)) << "background outside the panel";
    // 0.15, 0.17 and 0.22 times 255 give 38, 43 and 56. The point lies between the title and the
    // circle.
    EXPECT_TRUE(Near(picture.At(60, 200), 38, 43, 56)) << "panel";
    EXPECT_EQ(picture.At(21, 21).a, 255);
    EXPECT_TRUE(Near(picture.At(200, 120), 51, 153, 255)) << "button body left of its label";
    EXPECT_TRUE(Near(picture.At(100, 165), 255, 140, 26)) << "the filled part of the wedge";
    // About 42 from the circle's centre and so within its radius; only the partial fill can leave
    // the panel visible here.
    EXPECT_TRUE(Near(picture.At(70, 100), 38, 43, 56)) << "the empty part shows the panel";
    // One pixel in from the button's corner at (190, 90). A square corner would show green near
    // 153, far beyond even this wider tolerance.
    EXPECT_TRUE(Near(picture.At(191, 91), 38, 43, 56, 30)) << "rounded corner of the button";
    int white = 0, dark = 0;
    for (int y = 210; y < 270; ++y)
        for (int x = 40; x < 360; ++x) {
            const Color32 c = picture.At(x, y);
            white += c.r > 220 && c.g > 220 && c.b > 220;
            // The panel's darkest channel is 38, so the panel itself never counts as dark; these
            // pixels come from the black outline.
            dark += c.r < 20 && c.g < 20 && c.b < 20;
        }
    EXPECT_GT(white, 400) << "title glyphs";
    EXPECT_GT(dark, 100) << "title outline";

    // getenv returns null when the variable is unset, which selects the test directory. The chosen
    // directory must already exist, because stbi_write_png does not create it.
    const char* dir = std::getenv("WHIRL_UI_SNAPSHOT_DIR");
    const std::filesystem::path path =
        std::filesystem::path(dir ? dir : ::testing::TempDir()) / "ui_panel.png";
    // Four bytes per pixel in tightly packed rows, hence a stride of width * 4.
    ASSERT_TRUE(stbi_write_png(path.string().c_str(), picture.width, picture.height, 4,
                               picture.rgba.data(), picture.width * 4))
        << path;
    std::cout << "snapshot written to " << path.string() << "\n";
}

}  // namespace
}  // namespace engine::testing
