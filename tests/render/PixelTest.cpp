// Small scenes drawn by the GL renderer into an offscreen context, checked pixel by
// pixel. Each case also leaves its picture in <tmp>/whirlrun-render-tests/ for a look.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/platform/Application.hpp"
#include "engine/render/Render.hpp"
#include "engine/ui/Ui.hpp"
#include "support/WorldFixture.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Creating a directory that already exists does nothing, so this can be called for every picture.
// A real failure throws and fails the test.
fs::path OutputDir() {
    const fs::path dir = fs::temp_directory_path() / "whirlrun-render-tests";
    fs::create_directories(dir);
    return dir;
}

// Weighs the stored channel values as they are, with the Rec. 709 factors. The factors add up to
// 1, so the result stays within 0 to 255: full green gives about 182 but full blue only 18.
float Luminance(Color32 c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

class PixelTest : public testing::WorldFixture {
protected:
    static constexpr int kSize = 128;

    void SetUp() override { Start(0); }
    void Start(int msaaSamples,
               ApplicationBackend backend = ApplicationBackend::HeadlessRendering) {
        ApplicationSettings settings;
        settings.backend = backend;
        settings.width = kSize;
        settings.height = kSize;
        settings.resizable = false;
        settings.vsync = false;
        settings.targetFrameRate = 0;
        settings.msaaSamples = msaaSamples;
        app_ = std::make_unique<Application>(GetWorld(), settings);
        if (!app_->Initialize()) GTEST_SKIP() << "no OpenGL context of that kind here";
    }
    void TearDown() override { app_.reset(); }

    RenderModule& Render() { return RenderModule::For(GetWorld()); }

    // Each call advances the world by one frame, so a test can change the scene and draw again.
    // The checks are EXPECT because ASSERT needs a function that returns void. The name becomes
    // the file name of the picture.
    Bitmap Draw(const char* name) {
        app_->RunFrames(1);
        Bitmap image;
        EXPECT_TRUE(Render().ReadScreenPixels(image));
        EXPECT_EQ(image.width, kSize);
        WritePng(image, (OutputDir() / (std::string(name) + ".png")).string());
        return image;
    }

    /// An interface image showing `texture` over the left half of the screen.
    RawImage& ShowOnLeftHalf(RenderTexture& texture) {
        SceneObject& canvasObject = Create("Canvas");
        canvasObject.AddComponent<RectTransform>();
        canvasObject.AddComponent<Canvas>();
        SceneObject& imageObject = Create("Picture", &canvasObject.GetTransform());
        RectTransform& rect = imageObject.AddComponent<RectTransform>();
        rect.anchorMin = {0, 0};
        rect.anchorMax = {0.5f, 1};
        rect.sizeDelta = Vector2::Zero();
        RawImage& raw = imageObject.AddComponent<RawImage>();
        raw.texture = &texture;
        return raw;
    }

    // The tag lets Camera::Main find this camera. The default blue background is easy to tell from
    // the red and green objects used in the scenes.
    Camera& MakeCamera(Vector3 position, Vector3 target,
                       CameraClear clear = CameraClear::SolidColor,
                       Color background = Color::Blue()) {
        SceneObject& o = Create("Camera");
        o.SetTag("MainCamera");
        o.GetTransform().SetPosition(position);
        // Must follow SetPosition, because the direction to the target depends on where the camera
        // stands.
        o.GetTransform().LookAt(target);
        Camera& c = o.AddComponent<Camera>();
        c.clear = clear;
        c.backgroundColor = background;
        return c;
    }

    // The returned reference stays valid when more materials are added: the vector may move its
    // pointers, but the materials themselves stay where they are.
    Material& MakeMaterial(Color color, BlendMode blend = BlendMode::Opaque, bool unlit = false) {
        materials_.push_back(std::make_unique<Material>(color, blend));
        materials_.back()->unlit = unlit;
        return *materials_.back();
    }

    // The renderer keeps a plain pointer to the material, so the material has to outlive it.
    // MakeMaterial takes care of that by storing it in the fixture.
    MeshRenderer& MakeObject(PrimitiveType shape, Vector3 position, Vector3 scale,
                             Material& material, int layer = 0) {
        SceneObject& o = Create("Object");
        o.SetLayer(layer);
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetLocalScale(scale);
        MeshRenderer& r = o.AddComponent<MeshRenderer>();
        r.SetPrimitive(shape);
        r.material = &material;
        return r;
    }

    // The angles are in degrees, and {90, 0, 0} points the light straight down.
    Light& MakeSun(Vector3 euler, bool shadows = true) {
        SceneObject& o = Create("Sun");
        o.GetTransform().SetEulerAngles(euler);
        Light& l = o.AddComponent<Light>();
        l.shadows = shadows;
        return l;
    }

    // Projects a world point through the camera and reads the pixel it falls in. The image must be
    // a screen picture drawn with the camera as it is now, and the point must lie inside the view,
    // as nothing is clamped here.
    Color32 At(const Bitmap& image, const Camera& camera, Vector3 world) {
        const Vector3 s = camera.WorldToScreenPoint(world);
        return image.At(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    std::unique_ptr<Application> app_;
    // Owns what the renderers point to. Held by pointer so that growth of the vector does not move
    // a material.
    std::vector<std::unique_ptr<Material>> materials_;
    // Owned here because both cameras, as targets, and materials or raw images, as sources, refer
    // to these textures by plain pointer.
    std::vector<std::unique_ptr<RenderTexture>> textures_;
};

TEST_F(PixelTest, RedCubeInFrontOfTheCameraCoversTheCentre) {
    MakeCamera({0, 0, -5}, {0, 0, 0});
    MakeSun({30, 20, 0});
    MakeObject(PrimitiveType::Cube, {0, 0, 0}, {1.5f, 1.5f, 1.5f}, MakeMaterial(Color::Red()));
    const Bitmap image = Draw("red-cube");
    const Color32 centre = image.At(kSize / 2, kSize / 2);
    // The cube is lit, so its red depends on the sun's angle and the limit is well below 255. The
    // other channels only have to stay low.
    EXPECT_GT(centre.r, 120);
    EXPECT_LT(centre.g, 40);
    EXPECT_LT(centre.b, 40);
    // The cube's front face is 4.25 m away and covers about a third of the view's height, so this
    // pixel shows pure background.
    const Color32 corner = image.At(2, 2);
    EXPECT_EQ(corner.r, 0);
    EXPECT_EQ(corner.b, 255);
}

TEST_F(PixelTest, RenderTextureOnAQuadShowsTheOtherCamerasPictureUpright) {
    // Camera A, far away, sees a green block with a red one above it on layer 8 only.
    textures_.push_back(std::make_unique<RenderTexture>(64, 64));
    RenderTexture& picture = *textures_.back();
    SceneObject& aObject = Create("Camera A");
    aObject.GetTransform().SetPosition({100, 0, -5});
    Camera& a = aObject.AddComponent<Camera>();
    a.targetTexture = &picture;
    // A mask has one bit per layer, so 1 << 8 selects layer 8 alone, the layer of the two blocks
    // below.
    a.cullingMask = 1 << 8;
    a.clear = CameraClear::SolidColor;
    a.backgroundColor = Color::Black();
    MakeObject(PrimitiveType::Cube, {100, 0, 0}, {1, 1, 1},
               MakeMaterial(Color::Green(), BlendMode::Opaque, true), 8);
    // Spans 0.9 to 1.5 m in height, clear of the green block that ends at 0.5 m. Having red only
    // in the upper half is what reveals a flipped picture.
    MakeObject(PrimitiveType::Cube, {100, 1.2f, 0}, {3, 0.6f, 1},
               MakeMaterial(Color::Red(), BlendMode::Opaque, true), 8);

    // The main camera sees only a quad showing that picture, filling its view.
    Camera& b = MakeCamera({0, 0, -2}, {0, 0, 0});
    // Bit 0 is layer 0, the default of MakeObject, so this camera draws the quad but not the
    // blocks on layer 8.
    b.cullingMask = 1;
    Material& screen = MakeMaterial(Color::White(), BlendMode::Opaque, true);
    screen.mainTexture = &picture;
    // At 2 m the view is 2 * 2 * tan 30 = 2.3 m high, so a 3 m quad fills it.
    MakeObject(PrimitiveType::Quad, {0, 0, 0}, {3, 3, 1}, screen);

    const Bitmap image = Draw("render-texture");
    const Color32 centre = image.At(kSize / 2, kSize / 2);
    EXPECT_GT(centre.g, 200);
    EXPECT_LT(centre.r, 40);
    // A sees the red block at 0.71 of its height (1.2 m up in a view 5 tan 30 m high
    // each way); on the 3 m quad that is (0.71 - 0.5) * 3 = 0.62 m above the middle.
    const Color32 above = At(image, b, {0, 0.62f, 0});
    EXPECT_GT(above.r, 200) << "the picture is upside down or missing";
    // This is 0.5 - 0.9 / 3 = 0.2 of A's height, while the green block ends at about 0.4. In a
    // flipped picture the red block would be close to this spot.
    const Color32 below = At(image, b, {0, -0.9f, 0});
    EXPECT_LT(Luminance(below), 30) << "A's black background should show below the green block";
    Bitmap direct;
    ASSERT_TRUE(Render().ReadPixels(picture, direct));
    // Reads the middle of the 64 by 64 texture itself, which separates a fault in rendering into
    // it from one in showing it on the quad.
    EXPECT_GT(direct.At(32, 32).g, 200);
}

// The interface shows a camera's picture: a raw image over the left half of the screen
// displays what another camera renders into a texture, upright, over the main camera's
// own picture, which stays visible on the right.
TEST_F(PixelTest, RawImageShowsARenderTextureUpright) {
    GetWorld().AddModule<UiSystem>(GetWorld());
    textures_.push_back(std::make_unique<RenderTexture>(64, 64));
    RenderTexture& picture = *textures_.back();
    SceneObject& aObject = Create("Camera A");
    aObject.GetTransform().SetPosition({100, 0, -5});
    Camera& a = aObject.AddComponent<Camera>();
    a.targetTexture = &picture;
    a.cullingMask = 1 << 8;
    a.clear = CameraClear::SolidColor;
    a.backgroundColor = Color::Black();
    MakeObject(PrimitiveType::Cube, {100, 0, 0}, {1, 1, 1},
               MakeMaterial(Color::Green(), BlendMode::Opaque, true), 8);
    MakeObject(PrimitiveType::Cube, {100, 1.2f, 0}, {3, 0.6f, 1},
               MakeMaterial(Color::Red(), BlendMode::Opaque, true), 8);
    Camera& main = MakeCamera({0, 0, -5}, {0, 0, 0});
    main.cullingMask = 1;

    ShowOnLeftHalf(picture);

    const Bitmap image = Draw("raw-image-render-texture");
    const int half = kSize / 2, quarter = kSize / 4;
    const Color32 middle = image.At(quarter, half);
    EXPECT_GT(middle.g, 200) << "the raw image does not show the green block";
    EXPECT_LT(middle.r, 40);
    // Red at 0.71 of A's height (as above), black below the green block.
    EXPECT_GT(image.At(quarter, static_cast<int>(kSize * 0.72f)).r, 200)
        << "the picture is upside down or missing";
    EXPECT_LT(Luminance(image.At(quarter, kSize / 8)), 30);
    const Color32 right = image.At(kSize - quarter, half);
    EXPECT_EQ(right.b, 255) << "the main camera's own picture is covered";
    EXPECT_EQ(right.g, 0);
}

// Cameras into textures are drawn only while something shows their pictures: here an
// interface image shows B's texture, and B sees a quad showing A's. Hiding the image
// leaves both out, yet reading either texture back still gives its current picture.
TEST_F(PixelTest, CamerasIntoTexturesDrawOnlyWhileSomethingShowsThem) {
    GetWorld().AddModule<UiSystem>(GetWorld());
    textures_.push_back(std::make_unique<RenderTexture>(32, 32));
    RenderTexture& pictureA = *textures_.back();
    textures_.push_back(std::make_unique<RenderTexture>(32, 32));
    RenderTexture& pictureB = *textures_.back();
    SceneObject& aObject = Create("Camera A");
    Camera& a = aObject.AddComponent<Camera>();
    a.targetTexture = &pictureA;
    a.cullingMask = 1 << 8;  // nothing there: A shows its background
    a.clear = CameraClear::SolidColor;
    a.backgroundColor = Color::Red();
    SceneObject& bObject = Create("Camera B");
    bObject.GetTransform().SetPosition({100, 0, -2});
    Camera& b = bObject.AddComponent<Camera>();
    b.targetTexture = &pictureB;
    b.cullingMask = 1 << 9;
    Material& showsA = MakeMaterial(Color::White(), BlendMode::Opaque, true);
    showsA.mainTexture = &pictureA;
    MakeObject(PrimitiveType::Quad, {100, 0, 0}, {3, 3, 1}, showsA, 9);
    MakeCamera({0, 0, -5}, {0, 0, 0}).cullingMask = 1;

    RawImage& image = ShowOnLeftHalf(pictureB);

    const Bitmap shown = Draw("texture-chain-shown");
    EXPECT_EQ(Render().LastFrameStats().cameras, 3) << "A and B are shown through the image";
    EXPECT_GT(shown.At(kSize / 4, kSize / 2).r, 200) << "A's red through B and the image";

    image.Owner().SetActive(false);
    a.backgroundColor = Color::Green();
    const Bitmap hidden = Draw("texture-chain-hidden");
    EXPECT_EQ(Render().LastFrameStats().cameras, 1) << "nothing shows A or B now";
    EXPECT_EQ(hidden.At(kSize / 4, kSize / 2).b, 255) << "the main camera's picture";

    Bitmap readA, readB;
    ASSERT_TRUE(Render().ReadPixels(pictureB, readB));
    EXPECT_GT(readB.At(16, 16).g, 200) << "B read back shows A's current green, not red";
    ASSERT_TRUE(Render().ReadPixels(pictureA, readA));
    EXPECT_GT(readA.At(16, 16).g, 200);
    Bitmap screen;
    ASSERT_TRUE(Render().ReadScreenPixels(screen));
    EXPECT_EQ(screen.At(kSize / 4, kSize / 2).b, 255) << "reading textures left the screen alone";
}

// A camera that asks for Depth keeps the distance to the nearest solid surface per pixel;
// transparent surfaces leave it alone, and a camera that did not ask keeps nothing.
TEST_F(PixelTest, CamerasAskingForDepthKeepIt) {
    Camera& camera = MakeCamera({0, 0, -5}, {0, 0, 0});
    // Sets the distance expected where there is no surface, as checked at the corner below.
    camera.farClip = 50;
    camera.depthTextures = DepthTextureFlags::DepthAndNormals;
    MakeObject(PrimitiveType::Cube, {0, 0, 0}, {1.5f, 1.5f, 1.5f}, MakeMaterial(Color::Red()));
    // This quad is 3 m from the camera, in front of the cube. If it wrote depth, the centre would
    // read 3 instead of 5 - 0.75 = 4.25.
    MakeObject(PrimitiveType::Quad, {0, 0, -2}, {0.5f, 0.5f, 1},
               MakeMaterial({1, 1, 1, 0.5f}, BlendMode::Transparent));
    Draw("depth");
    DepthImage depth;
    ASSERT_TRUE(Render().ReadDepth(camera, depth));
    ASSERT_EQ(depth.width, kSize);
    EXPECT_NEAR(depth.At(kSize / 2, kSize / 2), 4.25f, 0.02f);  // the cube's front face
    EXPECT_NEAR(depth.At(1, 1), 50.0f, 0.5f);                  // nothing: the far plane

    // The cube's front face looks back at the camera: -z in view space.
    Bitmap normals;
    ASSERT_TRUE(Render().ReadDepthNormals(camera, normals));
    // Each component is stored as (n * 0.5 + 0.5) * 255, so 0 becomes about 128 and -1 becomes 0.
    // The normal (0, 0, -1) thus reads as 128, 128, 0. Alpha is 255 on a surface and 0 where
    // nothing was drawn.
    const Color32 n = normals.At(kSize / 2, kSize / 2);
    EXPECT_NEAR(n.r, 128, 3);
    EXPECT_NEAR(n.g, 128, 3);
    EXPECT_LT(n.b, 3);
    EXPECT_EQ(n.a, 255);
    EXPECT_EQ(normals.At(1, 1).a, 0);

    // From here on no camera asks for depth, so a successful read for the second camera could only
    // come from data left over from the earlier frame.
    camera.depthTextures = DepthTextureFlags::None;
    Camera& other = MakeCamera({0, 0, -5}, {0, 0, 0});
    Draw("depth-not-asked");
    EXPECT_FALSE(Render().ReadDepth(other, depth));
    EXPECT_FALSE(Render().ReadDepthNormals(other, normals));
}

TEST_F(PixelTest, ARenderTextureNoCameraDrawsShowsBlackWithoutDisturbingThePass) {
    MakeCamera({0, 0, -5}, {0, 0, 0});
    textures_.push_back(std::make_unique<RenderTexture>(16, 16));
    Material& screen = MakeMaterial(Color::White(), BlendMode::Opaque, true);
    // The material samples a texture that is no camera's target, so nothing is ever rendered into
    // it.
    screen.mainTexture = textures_.back().get();
    MakeObject(PrimitiveType::Quad, {-1, 0, 0}, {1.5f, 1.5f, 1}, screen);
    // Drawn after the quad in the same pass: must still land on the screen.
    MakeObject(PrimitiveType::Sphere, {1.2f, 0, 0}, {1, 1, 1},
               MakeMaterial(Color::Red(), BlendMode::Opaque, true));
    const Bitmap image = Draw("unused-render-texture");
    const Camera& camera = *Camera::Main(GetWorld());
    // The limit of 10 rules out the blue background too, whose luminance is about 18, so only a
    // quad that was really drawn in black passes.
    EXPECT_LT(Luminance(At(image, camera, {-1, 0, 0})), 10);
    EXPECT_GT(At(image, camera, {1.2f, 0, 0}).r, 240);
}

// The sky goes down after the opaque surfaces, and a multisampled screen is resolved only
// when read: a stale resolve or a sky over the cube both show here.
class SkyPixelTest : public PixelTest, public ::testing::WithParamInterface<int> {
protected:
    // Replaces the plain start with one that uses the sample count given as the test parameter.
    void SetUp() override { Start(GetParam()); }
};

TEST_P(SkyPixelTest, SkyFillsOnlyWhatTheOpaqueSurfacesLeaveFrameAfterFrame) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, CameraClear::Sky);
    // Unlit, so its green stays at 0 whatever the light, and green alone tells the cube from the
    // sky.
    MeshRenderer& cube = MakeObject(PrimitiveType::Cube, {0, 0, 0}, {1.5f, 1.5f, 1.5f},
                                    MakeMaterial(Color::Red(), BlendMode::Opaque, true));
    Bitmap image = Draw("sky-behind-cube");
    const Color32 centre = image.At(kSize / 2, kSize / 2);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 40);
    // Every colour of the sky's gradient is bright in green; the cube and black are not.
    EXPECT_GT(image.At(kSize / 2, 2).g, 100) << "the edge shows the sky";

    // The second frame needs sky exactly where the first had the cube, so a picture kept from the
    // first frame would fail.
    cube.Owner().GetTransform().SetPosition({0, 50, 0});  // out of sight
    image = Draw("sky-after-cube");
    EXPECT_GT(image.At(kSize / 2, kSize / 2).g, 100) << "the centre shows last frame's cube";
}

// 0 draws without multisampling and 4 with four samples per pixel, so both ways of reading the
// screen back are covered.
INSTANTIATE_TEST_SUITE_P(Multisampling, SkyPixelTest, ::testing::Values(0, 4));

// Without a depth buffer nothing tells the sky where the surfaces are: it goes first.
TEST_F(PixelTest, SkyStaysBehindTheSurfacesInARenderTextureWithoutDepth) {
    // The third argument is the depth size, and 0 leaves the texture without a depth buffer.
    textures_.push_back(std::make_unique<RenderTexture>(64, 64, 0));
    RenderTexture& picture = *textures_.back();
    SceneObject& o = Create("Camera A");
    o.GetTransform().SetPosition({100, 0, -5});
    Camera& a = o.AddComponent<Camera>();
    a.targetTexture = &picture;
    a.clear = CameraClear::Sky;
    MakeObject(PrimitiveType::Cube, {100, 0, 0}, {1.5f, 1.5f, 1.5f},
               MakeMaterial(Color::Red(), BlendMode::Opaque, true));
    MakeCamera({0, 0, -5}, {0, 0, 0});
    // Runs the frame directly instead of through Draw, because the picture to check is in the
    // texture and not on the screen.
    app_->RunFrames(1);
    Bitmap image;
    ASSERT_TRUE(Render().ReadPixels(picture, image));
    const Color32 centre = image.At(32, 32);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 40) << "the sky covers the cube";
    EXPECT_GT(image.At(32, 1).g, 100) << "the edge shows the sky";
}

TEST_F(PixelTest, AScreenCameraThatClearsNothingStartsFromBlack) {
    Camera& camera = MakeCamera({0, 0, -5}, {0, 0, 0}, CameraClear::SolidColor, Color::Green());
    // Fills the screen with green first, so that a colour kept from this frame would be noticed in
    // the next one.
    EXPECT_GT(Draw("solid-green").At(kSize / 2, kSize / 2).g, 200);
    camera.clear = CameraClear::Nothing;
    const Color32 centre = Draw("clear-nothing").At(kSize / 2, kSize / 2);
    EXPECT_EQ(centre.g, 0) << "the last frame's colour stayed";
}

TEST_F(PixelTest, ShadowDarkensTheFloorUnderTheCube) {
    // Looks down at 45 degrees. The line of sight to the origin passes below the floating cube: at
    // its near side, z = -0.5, the line is 0.5 m up while the cube starts at 1 m. The shadowed
    // floor is therefore visible.
    Camera& camera = MakeCamera({0, 7, -7}, {0, 0, 0}, CameraClear::Sky);
    Light& sun = MakeSun({90, 0, 0});  // straight down
    // Grey, so the lit floor does not saturate and hide the difference.
    Material& grey = MakeMaterial(Color::Gray());
    // Centred at -0.1 with a height of 0.2, so the top of the floor is at y = 0, where the pixels
    // are sampled.
    MakeObject(PrimitiveType::Cube, {0, -0.1f, 0}, {20, 0.2f, 20}, grey);
    MakeObject(PrimitiveType::Cube, {0, 1.5f, 0}, {1, 1, 1}, grey);
    Bitmap image = Draw("shadow");
    const float shadowed = Luminance(At(image, camera, {0, 0, 0}));
    // The cube reaches only 0.5 m to each side and the light falls vertically, so the floor at x =
    // 3 is in full light.
    const float lit = Luminance(At(image, camera, {3, 0, 0}));
    EXPECT_LT(shadowed, lit * 0.7f) << "shadowed " << shadowed << ", lit " << lit;

    // The cube still hangs there, so if the two points now match, the earlier difference came from
    // the shadow.
    sun.shadows = false;
    image = Draw("shadow-off");
    EXPECT_GT(Luminance(At(image, camera, {0, 0, 0})),
              Luminance(At(image, camera, {3, 0, 0})) * 0.95f);
}

// Pixels of a red-on-black picture that are neither: the blend of an edge.
int MixedPixels(const Bitmap& image) {
    int mixed = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Color32 c = image.At(x, y);
            const bool red = c.r > 250 && c.g < 5 && c.b < 5;
            const bool black = c.r < 5 && c.g < 5 && c.b < 5;
            if (!red && !black) ++mixed;
        }
    return mixed;
}

// A quality tier can turn multisampling off or on whatever the renderer was made with, and
// -1 keeps the renderer's own: a tilted red square on black has blended edges exactly when
// it is multisampled.
TEST_F(PixelTest, QualityChoosesTheMultisamplingOfTheScreen) {
    struct Case {
        int rendererSamples;
        int qualitySamples;
        bool blended;
    };
    // In this order: the renderer is made again once, without multisampling.
    const Case cases[] = {
        {4, -1, true}, {4, 0, false}, {4, -1, true}, {0, -1, false}, {0, 4, true}};
    app_.reset();
    Start(4);
    MakeCamera({0, 0, -5}, {0, 0, 0}, CameraClear::SolidColor, Color::Black());
    MeshRenderer& square = MakeObject(PrimitiveType::Quad, {0, 0, 0}, {2, 2, 1},
                                      MakeMaterial(Color::Red(), BlendMode::Opaque, true));
    square.Owner().GetTransform().SetEulerAngles({0, 0, 20});
    bool madeWithout = false;
    for (const Case& c : cases) {
        if (c.rendererSamples == 0 && !madeWithout) {
            app_.reset();
            Start(0);
            madeWithout = true;
        }
        Render().quality.msaaSamples = c.qualitySamples;
        const int mixed = MixedPixels(Draw("quality-msaa"));
        if (c.blended)
            EXPECT_GT(mixed, 50) << c.rendererSamples << " and " << c.qualitySamples;
        else
            EXPECT_EQ(mixed, 0) << c.rendererSamples << " and " << c.qualitySamples;
    }
}

// The cameras drawn at half the screen's size are scaled up (their edges blend), while
// the overlay stays pixel-sharp at the screen's size; back at full size the picture is
// the one drawn before, to the pixel.
TEST_F(PixelTest, RenderScaleDrawsTheCamerasSmallerAndTheOverlayAtFullSize) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, CameraClear::SolidColor, Color::Black());
    MeshRenderer& square = MakeObject(PrimitiveType::Quad, {0, 0, 0}, {2, 2, 1},
                                      MakeMaterial(Color::Red(), BlendMode::Opaque, true));
    square.Owner().GetTransform().SetEulerAngles({0, 0, 20});
    Render().AddPainter(PaintStage::Overlay, 0, [](DrawList& list, const PaintContext&) {
        list.AddRect({33, 0, 1, 10}, Color::White());  // one pixel wide, in the black corner
    });
    auto whiteColumns = [](const Bitmap& image) {
        std::vector<int> columns;
        for (int x = 28; x < 40; ++x)
            if (image.At(x, 5).g > 250) columns.push_back(x);
        return columns;
    };
    const Bitmap full = Draw("scale-full");
    EXPECT_EQ(MixedPixels(full), 1 * 10) << "only the overlay's white column is neither";

    Render().quality.renderScale = 0.5f;
    const Bitmap half = Draw("scale-half");
    EXPECT_EQ(half.width, kSize);
    EXPECT_GT(MixedPixels(half), 100) << "scaled up, the square's edges blend";
    EXPECT_GT(half.At(kSize / 2, kSize / 2).r, 250) << "the square stays where it was";
    EXPECT_EQ(whiteColumns(half), std::vector<int>{33}) << "the overlay is drawn at full size";

    Render().quality.renderScale = 1.0f;
    const Bitmap again = Draw("scale-full-again");
    EXPECT_EQ(again.rgba, full.rgba);

    // Multisampled, the smaller picture is resolved before it is scaled up.
    Render().quality = {.msaaSamples = 4, .renderScale = 0.5f};
    const Bitmap multisampled = Draw("scale-half-msaa");
    EXPECT_GT(multisampled.At(kSize / 2, kSize / 2).r, 250);
    EXPECT_EQ(whiteColumns(multisampled), std::vector<int>{33});
}

// Presented to a window, a picture drawn smaller goes straight into the window with the
// overlay on top; reading the screen still returns that frame, composed on demand, even
// after a camera into a texture was drawn (and its world-space list uploaded) since.
TEST_F(PixelTest, AScaledPictureInAWindowReadsBackAsDrawn) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    app_.reset();
    Start(0, ApplicationBackend::Window);
    MakeCamera({0, 0, -5}, {0, 0, 0}, CameraClear::SolidColor, Color::Black());
    MeshRenderer& square = MakeObject(PrimitiveType::Quad, {0, 0, 0}, {2, 2, 1},
                                      MakeMaterial(Color::Red(), BlendMode::Opaque, true));
    square.Owner().GetTransform().SetEulerAngles({0, 0, 20});
    Render().AddPainter(PaintStage::Overlay, 0, [](DrawList& list, const PaintContext&) {
        list.AddRect({33, 0, 1, 10}, Color::White());
    });
    textures_.push_back(std::make_unique<RenderTexture>(32, 32));
    RenderTexture& picture = *textures_.back();
    Camera& side = MakeCamera({100, 0, -5}, {100, 0, 0}, CameraClear::SolidColor, Color::Green());
    side.targetTexture = &picture;
    side.Owner().SetTag("Untagged");
    Render().AddPainter(PaintStage::World, 0, [&side](DrawList& list, const PaintContext& c) {
        if (c.camera == &side) list.AddRect({50, -50, 100, 100}, Color::Blue());
    });
    Render().quality.renderScale = 0.5f;

    app_->RunFrames(1);
    Bitmap texture;
    ASSERT_TRUE(Render().ReadPixels(picture, texture));
    EXPECT_GT(texture.At(16, 16).b, 250) << "the texture camera drew its world-space list";

    Bitmap drawn;
    ASSERT_TRUE(Render().ReadScreenPixels(drawn));
    WritePng(drawn, (OutputDir() / "scale-half-window.png").string());
    EXPECT_GT(MixedPixels(drawn), 100) << "scaled up, the square's edges blend";
    EXPECT_GT(drawn.At(kSize / 2, kSize / 2).r, 250);
    for (int x = 28; x < 40; ++x)
        EXPECT_EQ(drawn.At(x, 5).g > 250, x == 33) << "the overlay at full size, column " << x;
    EXPECT_LT(drawn.At(90, 20).b, 50) << "the texture camera's list is not on the screen";
}

// Fewer filter taps draw a narrower soft edge around a shadow.
TEST_F(PixelTest, FewerShadowFilterTapsNarrowTheShadowsEdge) {
    Camera& camera = MakeCamera({0, 7, -7}, {0, 0, 0}, CameraClear::Sky);
    MakeSun({90, 0, 0});
    Material& grey = MakeMaterial(Color::Gray());
    MakeObject(PrimitiveType::Cube, {0, -0.1f, 0}, {20, 0.2f, 20}, grey);
    MakeObject(PrimitiveType::Cube, {0, 1.5f, 0}, {1, 1, 1}, grey);
    // Along the floor from under the cube out into the light: pixels between the two.
    auto softPixels = [&](const Bitmap& image) {
        const float shadowed = Luminance(At(image, camera, {0, 0, 0}));
        const float lit = Luminance(At(image, camera, {2, 0, 0}));
        const int y = static_cast<int>(camera.WorldToScreenPoint({0, 0, 0}).y);
        const int from = static_cast<int>(camera.WorldToScreenPoint({0, 0, 0}).x);
        const int to = static_cast<int>(camera.WorldToScreenPoint({2, 0, 0}).x);
        int soft = 0;
        for (int x = from; x < to; ++x) {
            const float l = Luminance(image.At(x, y));
            if (l > shadowed + 2 && l < lit - 2) ++soft;
        }
        return soft;
    };
    Render().environment.shadowMapSize = 256;  // big texels: a wide edge to count
    const int sixteen = softPixels(Draw("shadow-taps-16"));
    Render().quality.shadowFilterTaps = 1;
    const int one = softPixels(Draw("shadow-taps-1"));
    EXPECT_GT(one, 0) << "a single tap still compares 2x2 texels";
    EXPECT_GT(sixteen, one + 2);
    Render().quality.maxShadowMapSize = 128;  // kept at the smallest map, 256
    EXPECT_EQ(softPixels(Draw("shadow-taps-1-small")), one);
}

TEST_F(PixelTest, ObjectsSharingMeshAndMaterialDrawInOneInstancedCall) {
    MakeCamera({0, 10, -20}, {0, 0, 0});
    Material& grey = MakeMaterial(Color::Gray());
    // Lays out 20 columns by 10 rows: i = 199 ends up at x = 9, z = 9. The camera stands far
    // enough back for all of them to count as instances.
    for (int i = 0; i < 200; ++i)
        MakeObject(PrimitiveType::Cube,
                   {static_cast<float>(i % 20) - 10, 0, static_cast<float>(i / 20)},
                   {0.5f, 0.5f, 0.5f}, grey);
    Draw("batching");
    RenderStats stats = Render().LastFrameStats();
    EXPECT_EQ(stats.meshBatches, 1);
    EXPECT_EQ(stats.meshInstances, 200);
    EXPECT_EQ(stats.drawCalls, 1);

    Material& orange = MakeMaterial({1, 0.5f, 0, 1});
    // A different mesh and a different material, so these spheres cannot join the cubes' batch:
    // two batches and 200 + 50 = 250 instances.
    for (int i = 0; i < 50; ++i)
        MakeObject(PrimitiveType::Sphere, {static_cast<float>(i) * 0.3f - 7, 1, 0},
                   {0.3f, 0.3f, 0.3f}, orange);
    Draw("batching-two");
    stats = Render().LastFrameStats();
    EXPECT_EQ(stats.meshBatches, 2);
    EXPECT_EQ(stats.meshInstances, 250);
}

TEST_F(PixelTest, TransparentSurfacesBlendOverOpaqueOnesWhateverTheirOrder) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, CameraClear::SolidColor, Color::Black());
    // Created before the cube though it lies in front of it. Drawn in that order it would blend
    // with the black background, and the red would never show through.
    MakeObject(PrimitiveType::Quad, {0, 0, -1}, {2, 2, 1},
               MakeMaterial({0, 0, 1, 0.5f}, BlendMode::Transparent, true));
    MakeObject(PrimitiveType::Cube, {0, 0, 0}, {3, 3, 1},
               MakeMaterial(Color::Red(), BlendMode::Opaque, true));
    const Color32 c = Draw("transparent").At(kSize / 2, kSize / 2);
    // Half of full blue over half of full red leaves about 128 in each channel.
    EXPECT_NEAR(c.r, 128, 10);
    EXPECT_NEAR(c.b, 128, 10);
}

TEST_F(PixelTest, OverlayPaintsOnTopWithTheOriginAtTheBottomLeft) {
    MakeCamera({0, 0, -5}, {0, 0, 0});
    // Covers the whole view in red, so any green in the picture must come from the yellow overlay.
    MakeObject(PrimitiveType::Cube, {0, 0, 0}, {10, 10, 1},
               MakeMaterial(Color::Red(), BlendMode::Opaque, true));
    Render().AddPainter(PaintStage::Overlay, 0, [](DrawList& list, const PaintContext& context) {
        EXPECT_EQ(context.screenWidth, kSize);
        list.AddRect({0, 0, 16, 16}, Color::Yellow());
    });
    const Bitmap image = Draw("overlay");
    const Color32 corner = image.At(4, 4);
    EXPECT_GT(corner.r, 240);
    EXPECT_GT(corner.g, 240);
    // The top left corner must still be red. A rectangle placed from the top would bring its green
    // here.
    EXPECT_LT(image.At(4, kSize - 4).g, 20);
}

TEST_F(PixelTest, ParticlesLinesAndBillboardsShow) {
    Camera& camera = MakeCamera({0, 0, -5}, {0, 0, 0}, CameraClear::SolidColor, Color::Black());
    SceneObject& emitter = Create("Particles");
    emitter.GetTransform().SetPosition({-1.2f, 0, 0});
    ParticleSystem& ps = emitter.AddComponent<ParticleSystem>();
    // With no rate, speed or radius, the burst at time 0 is the only source, and its three
    // particles sit on one spot. A single frame is enough to show them.
    ps.emissionRate = 0;
    ps.startSpeed = 0;
    ps.radius = 0;
    ps.startSize = 1.5f;
    ps.startLifetime = 10;
    ps.bursts = {{0, 3}};
    LineRenderer& line = Create("Line").AddComponent<LineRenderer>();
    const Vector3 points[] = {{0.3f, -1.5f, 0}, {0.3f, 1.5f, 0}};
    line.SetPositions(points);
    line.SetWidth(0.3f);
    // At the World stage positions are in metres in the scene and go through the camera, unlike
    // the pixel coordinates of the overlay.
    Render().AddPainter(PaintStage::World, 0, [](DrawList& list, const PaintContext&) {
        list.AddBillboard({1.4f, 0, 0}, {0.6f, 0.6f}, Color::Green());
    });
    const Bitmap image = Draw("particles-lines");
    EXPECT_GT(Luminance(At(image, camera, {-1.2f, 0, 0})), 150);
    EXPECT_GT(Luminance(At(image, camera, {0.3f, 1, 0})), 200);
    EXPECT_GT(At(image, camera, {1.4f, 0, 0}).g, 200);
    // The line ends at y = 1.5, so the background must be black just beyond it.
    EXPECT_LT(Luminance(At(image, camera, {0.3f, 1.9f, 0})), 10);
    EXPECT_EQ(Render().LastFrameStats().particles, 3);
}

TEST_F(PixelTest, ScreenshotsAreWrittenWholeOrNotAtAll) {
    MakeCamera({0, 0, -5}, {0, 0, 0});
    app_->RunFrames(1);
    const fs::path good = OutputDir() / "capture.png";
    // Removes the file of an earlier run, which would otherwise satisfy the size check. A missing
    // file is not an error here.
    fs::remove(good);
    EXPECT_TRUE(Render().CaptureScreenshot(good.string()));
    EXPECT_GT(fs::file_size(good), 0u);
    // The folder is never created, so the write has to fail. It must then leave no temporary file
    // behind and log an error that names the path.
    const fs::path bad = OutputDir() / "no-such-folder" / "capture.png";
    EXPECT_FALSE(Render().CaptureScreenshot(bad.string()));
    EXPECT_FALSE(fs::exists(bad.string() + ".partial"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, bad.string()));
}

// Starts no Application, so the render module has nothing to draw with.
class NullRendererTest : public testing::WorldFixture {};

TEST_F(NullRendererTest, ComponentsWorkAndNothingIsDrawn) {
    RenderModule& render = RenderModule::For(GetWorld());
    EXPECT_FALSE(render.IsDrawing());
    Create("Camera").AddComponent<Camera>();
    MeshRenderer& r = Create("Cube").AddComponent<MeshRenderer>();
    r.SetPrimitive(PrimitiveType::Cube);
    ParticleSystem& ps = Create("Particles").AddComponent<ParticleSystem>();
    StepSeconds(1);
    // Simulation does not depend on drawing: a system with default settings still emits its 10
    // particles in a second.
    EXPECT_EQ(ps.ParticleCount(), 10);
    EXPECT_EQ(render.LastFrameStats().drawCalls, 0);
    Bitmap image;
    EXPECT_FALSE(render.ReadScreenPixels(image));
    EXPECT_FALSE(render.CaptureScreenshot("/tmp/never-written.png"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "null renderer"));
    EXPECT_FALSE(fs::exists("/tmp/never-written.png"));
}

TEST(BitmapTest, PngOfAnEmptyBitmapIsRefused) {
    // There is no fixture here to record the log, so the capture is made by hand and must exist
    // before the call that logs.
    LogCapture log;
    EXPECT_FALSE(WritePng(Bitmap(), (OutputDir() / "empty.png").string()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "empty"));
}

}  // namespace
}  // namespace engine
