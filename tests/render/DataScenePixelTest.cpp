// A scene made only of data files (tests/render/assets): built-in shapes with material
// assets, a sun with shadows, a camera and an interface button wired in data to hide an
// object. Drawn offscreen and clicked through the scripted input path.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Data.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Application.hpp"
#include "engine/render/Render.hpp"
#include "engine/ui/Ui.hpp"
#include "support/WorldFixture.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

float Luminance(Color32 c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

class DataScenePixelTest : public testing::WorldFixture {
protected:
    static constexpr int kWidth = 180, kHeight = 320;

    void SetUp() override {
        RegisterCoreTypes(types_);
        RegisterDataTypes(types_);
        RegisterRenderTypes(types_);
        RegisterUiTypes(types_);
        ApplicationSettings settings;
        settings.backend = ApplicationBackend::HeadlessRendering;
        settings.width = kWidth;
        settings.height = kHeight;
        app_ = std::make_unique<Application>(GetWorld(), settings);
        if (!app_->Initialize()) GTEST_SKIP() << "no offscreen OpenGL context here";
        // After the application, as the game does: the input bridge feeds it first.
        GetWorld().AddModule<UiSystem>(GetWorld());
        assets_ = std::make_unique<AssetDatabase>(fs::path(WHIRL_RENDER_TEST_ASSETS), types_);
    }
    void TearDown() override {
        app_.reset();
        ResetWorld();  // before the assets its objects refer to
        assets_.reset();
    }

    Bitmap Draw(const std::string& name) {
        app_->RunFrames(1);
        Bitmap image;
        EXPECT_TRUE(RenderModule::For(GetWorld()).ReadScreenPixels(image));
        const fs::path dir = fs::temp_directory_path() / "whirlrun-render-tests";
        fs::create_directories(dir);
        WritePng(image, (dir / (name + ".png")).string());
        return image;
    }
    Color32 At(const Bitmap& image, Vector3 world) {
        const Vector3 s = Camera::Main(GetWorld())->WorldToScreenPoint(world);
        return image.At(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    void Tap(Vector2 at) {
        Input& input = Input::For(GetWorld());
        input.PushPress(at);
        app_->RunFrames(1);
        input.PushRelease(at);
        app_->RunFrames(1);
    }

    TypeRegistry types_;
    std::unique_ptr<Application> app_;
    std::unique_ptr<AssetDatabase> assets_;
};

TEST_F(DataScenePixelTest, ShapesAreLitAndShadowedAndTheWiredButtonHidesOne) {
    std::vector<std::string> problems;
    Scene* scene = LoadScene(GetWorld(), *assets_, "scenes/Shapes", &problems);
    ASSERT_TRUE(scene) << ::testing::PrintToString(problems);
    SceneObject* block = scene->Find("Block");
    SceneObject* sun = scene->Find("Sun");
    ASSERT_TRUE(block && sun);

    const Bitmap before = Draw("data-scene");
    // The block's top faces the sun and is teal; its shadow falls on the ground where the
    // sun's ray through the block's centre meets it, darker than open ground beside it.
    const Vector3 centre = block->GetTransform().Position();
    const Color32 top = At(before, centre + Vector3{0, 1, 0});
    EXPECT_GT(top.g, top.r + 40) << "the block is not drawn in its material's colour";
    EXPECT_GT(top.b, top.r + 40);
    const Vector3 ray = sun->GetTransform().Forward();
    ASSERT_LT(ray.y, 0);
    const Vector3 shadow = centre - ray * (centre.y / ray.y);
    const Vector3 sideways = Vector3{-ray.z, 0, ray.x}.Normalized();
    const Vector3 open = shadow + sideways * 3.5f;
    EXPECT_LT(Luminance(At(before, shadow)), Luminance(At(before, open)) * 0.8f)
        << "no shadow under the block";
    // The faces turned away from the sun are darker than the lit top.
    const Color32 front = At(before, centre + Vector3{0, 0, -1.01f});
    EXPECT_LT(Luminance(front), Luminance(top));
    // The button, at 10..90 x 10..50 pixels from the bottom left.
    const Color32 button = before.At(50, 30);
    EXPECT_GT(button.r, 200);
    EXPECT_LT(button.g, 110);

    Tap({50, 30});
    EXPECT_FALSE(block->IsActiveSelf());
    const Bitmap after = Draw("data-scene-block-hidden");
    const Color32 where = At(after, centre + Vector3{0, 1, 0});
    EXPECT_FALSE(where.g > where.r + 40 && where.b > where.r + 40) << "the block is still drawn";
    EXPECT_GT(Luminance(At(after, shadow)), Luminance(At(before, shadow)) + 20)
        << "the hidden block still casts its shadow";
}

}  // namespace
}  // namespace engine
