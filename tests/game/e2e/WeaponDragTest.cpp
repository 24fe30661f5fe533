// Arming the character on the shipped second level the way a person does it: presses on
// the real menu, the real weapon prefab following the pointer, the real rings under it,
// the pointer found by the physics ray from the main camera, and the start prompt.

#include "LevelChoice.hpp"
#include "RuntimeFixture.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/player/CameraController.hpp"
#include "game/player/CharacterMovement.hpp"
#include "game/player/CharacterState.hpp"
#include "game/player/HumanoidController.hpp"
#include "game/player/Level.hpp"
#include "game/player/MyCanvasController.hpp"
#include "game/weapons/Weapon.hpp"
#include "game/weapons/WeaponSnapManager.hpp"
#include "game/weapons/WeaponSnapper.hpp"
#include "template/flow/StateGameController.hpp"

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>

namespace {

using engine::PointerDevice;
using engine::Vector2;
using engine::Vector3;

class WeaponDragTest : public e2e::RuntimeFixture {
protected:
    void SetUp() override { Start(Backend()); }
    virtual engine::ApplicationBackend Backend() const { return engine::ApplicationBackend::Headless; }
    void Start(engine::ApplicationBackend backend) {
        const app::RuntimeOptions options = Options(app::FindAssetsRoot(), 1, backend);
        runtime = std::make_unique<app::Runtime>(options);
        ASSERT_TRUE(runtime->Initialize());
        app::StoreProgressBefore(*runtime, 2);
        std::vector<std::string> problems;
        ASSERT_TRUE(runtime->LoadScene("Main", &problems)) << ::testing::PrintToString(problems);
        input = engine::Input::Find(World());
        ASSERT_NE(input, nullptr);
        auto* loop = World().FindObjectOfType<Mirefold::StateGameController>();
        ASSERT_NE(loop, nullptr);
        for (int i = 0; i < 600 && loop->CurrentState() != Mirefold::StateGameController::State::Playing; ++i)
            Frames(1);
        Frames(2);
        auto* level = World().FindObjectOfType<Level>();
        ASSERT_NE(level, nullptr);
        root = level->Owner().Name() + "/";
        manager = World().FindObjectOfType<WeaponSnapManager>();
        hero = World().FindObjectOfType<CharacterState>();
        ASSERT_TRUE(manager && hero);
        ASSERT_TRUE(hero->requireWeaponsToRun) << "the second level asks for weapons";
        left = Find("SnapL").GetComponent<WeaponSnapper>();
        right = Find("SnapR").GetComponent<WeaponSnapper>();
        ASSERT_TRUE(left && right && left->highlight && right->highlight);
    }
    bool PromptShown() { return Find("Canvas/ActionText").IsActiveInHierarchy(); }
    bool Turning() { return hero->humanoidController && hero->humanoidController->t >= 0; }
    /// How far from the pointer the middle of the dragged weapon's shown type is, in pixels.
    float WeaponOffPointer() {
        if (!manager->weapon || !manager->weapon->weaponType) return 1e9f;
        return Vector2::Distance(ScreenOfWorld(manager->weapon->weaponType->Position()), input->PointerPosition());
    }

    void Press(Vector2 at) {
        input->PushEvent(engine::InputEvent::Press(at, device));
        Frames(1);
    }
    void Move(Vector2 at) {
        input->PushEvent(engine::InputEvent::Move(at, device));
        Frames(1);
    }
    void Release(Vector2 at) {
        input->PushEvent(engine::InputEvent::Release(at, device));
        Frames(1);
    }
    /// Presses on a menu button and slides to `to` in `moves` steps, checking after every
    /// frame that the weapon is under the pointer; leaves the pointer down on `to`.
    void DragFrom(const std::string& button, Vector2 to, int moves) {
        const Vector2 from = ScreenOf("Canvas/Menu/Buttons/" + button);
        Press(from);
        ASSERT_TRUE(manager->isSnapping) << "a press on " << button << " picks a weapon up";
        EXPECT_LT(WeaponOffPointer(), 4) << "one frame after the press";
        EXPECT_TRUE(input->IsPointerPassThrough(manager->weapon->Owner()));
        for (int i = 1; i <= moves; ++i) {
            Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
            EXPECT_LT(WeaponOffPointer(), 4) << "after move " << i;
        }
    }

    engine::Ref<WeaponSnapManager> manager;
    engine::Ref<CharacterState> hero;
    engine::Ref<WeaponSnapper> left, right;
    PointerDevice device = PointerDevice::Mouse;
};

TEST_F(WeaponDragTest, AMouseThatRestsOnEachRingArmsBothAndTheStartPromptComesOnlyWhenATapCounts) {
    EXPECT_FALSE(PromptShown()) << "nothing to tap before the arms are full";
    EXPECT_EQ(Find("Canvas/Menu/Hint").GetComponent<engine::Text>()->text, "Drag weapons onto both arms");

    // The right ring first: once the weapon has caught up with the pointer, its own
    // trigger box lies between the camera and the ring.
    const Vector2 rightRing = ScreenOfWorld(right->GetTransform().Position());
    DragFrom("Blade", rightRing, 12);
    EXPECT_TRUE(right->isMouseOver);
    EXPECT_TRUE(right->highlight->IsActiveSelf()) << "the ring the weapon would land on lights up";
    EXPECT_FALSE(left->highlight->IsActiveSelf());
    Frames(30);  // a careful player rests half a second before letting go
    EXPECT_TRUE(right->isMouseOver) << "the dragged weapon must not hide the ring";
    EXPECT_TRUE(right->highlight->IsActiveSelf());
    engine::Ref<engine::SceneObject> dropped = &manager->weapon->Owner();
    Release(rightRing);
    EXPECT_FALSE(right->Owner().IsActiveSelf()) << "the right ring took the weapon";
    EXPECT_EQ(manager->weaponSnappers.size(), 1u);
    ASSERT_TRUE(dropped);
    EXPECT_FALSE(input->IsPointerPassThrough(*dropped)) << "the mark ends with the drag";

    Frames(60);  // the right arm is armed, the left is not
    EXPECT_FALSE(PromptShown());
    EXPECT_TRUE(Find("Canvas/Menu/Hint").IsActiveInHierarchy());

    const Vector2 leftRing = ScreenOfWorld(left->GetTransform().Position());
    DragFrom("Hammer", leftRing, 8);
    EXPECT_TRUE(left->highlight->IsActiveSelf());
    Frames(30);
    Release(leftRing);
    EXPECT_TRUE(manager->weaponSnappers.empty()) << "the left ring took the weapon";

    // The last weapon lands after its flight; the canvas then waits a second.
    engine::Ref<Weapon> last = manager->weapon;
    for (int i = 0; i < 60 && last && !last->isSnapped; ++i) Frames(1);
    ASSERT_TRUE(last && last->isSnapped);
    Frames(30);
    EXPECT_FALSE(PromptShown()) << "taps are still thrown away";
    Press({270, 400});
    Release({270, 400});
    EXPECT_FALSE(Turning()) << "a tap in the first second is ignored";
    Frames(40);
    EXPECT_TRUE(PromptShown()) << "the prompt appears when the second is over";
    EXPECT_FALSE(Turning());
    Press({270, 400});
    EXPECT_TRUE(Turning()) << "the next tap starts the run";
    EXPECT_FALSE(PromptShown());
}

TEST_F(WeaponDragTest, AFingerThatLeavesTheCardAtOnceCarriesTheWeaponOntoTheRing) {
    device = PointerDevice::Touch;
    const Vector2 from = ScreenOf("Canvas/Menu/Buttons/Axe");
    const Vector2 ring = ScreenOfWorld(left->GetTransform().Position());
    // The press and a first move in the same frame, as a quick finger makes them.
    input->PushEvent(engine::InputEvent::Press(from, device));
    input->PushEvent(engine::InputEvent::Move(from + (ring - from) * 0.4f, device));
    Frames(1);
    ASSERT_TRUE(manager->isSnapping);
    Frames(1);
    EXPECT_LT(WeaponOffPointer(), 4);
    Move(ring);
    EXPECT_LT(WeaponOffPointer(), 4);
    EXPECT_TRUE(left->highlight->IsActiveSelf());
    Release(ring);
    EXPECT_FALSE(left->Owner().IsActiveSelf()) << "a lifted finger drops where it lifted";
    EXPECT_FALSE(left->highlight->IsActiveInHierarchy());
}

TEST_F(WeaponDragTest, ACancelledDragLeavesNoRingLitAndNoMarkBehind) {
    const Vector2 ring = ScreenOfWorld(right->GetTransform().Position());
    DragFrom("Blade", ring, 6);
    EXPECT_TRUE(right->highlight->IsActiveSelf());
    Move({270, 900});  // off every ring
    EXPECT_FALSE(right->highlight->IsActiveSelf());
    engine::Ref<engine::SceneObject> dragged = &manager->weapon->Owner();
    Release({270, 900});
    EXPECT_FALSE(manager->isSnapping);
    Frames(1);
    EXPECT_FALSE(dragged) << "a drop away from the rings destroys the weapon";
    EXPECT_EQ(manager->weaponSnappers.size(), 2u);
    EXPECT_FALSE(right->highlight->IsActiveSelf());
    EXPECT_FALSE(left->highlight->IsActiveSelf());
}

/// Where presses on a grid over the whole screen went to the interface: the points outside
/// the rectangles of `allowed` (the controls meant to be pressed), and how many inside.
struct TakenPresses {
    std::string outside;
    int inside = 0;
};
TakenPresses PressAllOver(engine::UiSystem& ui, const std::vector<engine::UiRect>& allowed,
                          const std::function<void(Vector2)>& press, const std::function<void(Vector2)>& release) {
    TakenPresses taken;
    for (float y = 30; y < 960; y += 60)
        for (float x = 30; x < 540; x += 60) {
            press({x, y});
            const bool took = ui.TookPress();
            release({x, y});
            bool meant = false;
            for (const auto& r : allowed)
                meant = meant || (x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height);
            if (took && meant) ++taken.inside;
            if (took && !meant)
                taken.outside += " (" + std::to_string(static_cast<int>(x)) + ", " + std::to_string(static_cast<int>(y)) + ")";
        }
    return taken;
}

TEST_F(WeaponDragTest, DuringTheRunAndTheFightOnlyTheSettingsSwitchesTakePresses) {
    auto* ui = World().GetModule<engine::UiSystem>();
    ASSERT_NE(ui, nullptr);
    const auto rectOf = [&](const char* path) {
        return *World().FindObject(path)->GetComponent<engine::RectTransform>()->ScreenRect();
    };
    const std::vector<engine::UiRect> switches = {rectOf("Canvas/MusicToggle"), rectOf("Canvas/EffectsToggle")};
    for (auto* ring : {right.Get(), left.Get()}) {
        const Vector2 at = ScreenOfWorld(ring->GetTransform().Position());
        DragFrom(ring == right.Get() ? "Blade" : "Axe", at, 6);
        Release(at);
    }
    ASSERT_TRUE(manager->weaponSnappers.empty());
    for (int i = 0; i < 180 && !PromptShown(); ++i) Frames(1);
    ASSERT_TRUE(PromptShown());
    Press({270, 400});
    Release({270, 400});
    Frames(60);  // turned and running, the menu long gone
    const auto press = [&](Vector2 at) { Press(at); };
    const auto release = [&](Vector2 at) { Release(at); };
    const auto run = PressAllOver(*ui, switches, press, release);
    EXPECT_EQ(run.outside, "") << "in the run";
    EXPECT_GT(run.inside, 0) << "the switches still answer";
    for (int i = 0; i < 60 * 40 && hero && !hero->characterMovement->isFighting; ++i) Frames(1);
    ASSERT_TRUE(hero && hero->characterMovement->isFighting);
    Frames(90);  // the camera has glided onto the fight
    const auto fight = PressAllOver(*ui, switches, press, release);
    EXPECT_EQ(fight.outside, "") << "in the fight";
    EXPECT_GT(fight.inside, 0);
}

class WeaponDragRenderTest : public WeaponDragTest {
protected:
    engine::ApplicationBackend Backend() const override { return engine::ApplicationBackend::HeadlessRendering; }
    std::filesystem::path Shoot(const char* name) {
        std::filesystem::create_directories(dataDir / "shots");
        const auto path = dataDir / "shots" / name;
        EXPECT_TRUE(runtime->GetApplication().CaptureScreenshot(path.string()));
        if (const char* keep = std::getenv("WHIRLRUN_KEEP_SHOTS"))
            std::filesystem::copy_file(path, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
        return path;
    }
};

TEST_F(WeaponDragRenderTest, TheRingUnderTheDraggedWeaponLightsUpOnScreen) {
    const Vector3 centre = right->GetTransform().Position();
    // Points on the lit band just outside the ring's thin resting line.
    const std::vector<Vector2> band = {ScreenOfWorld(centre + Vector3{0.48f, 0, 0}),
                                       ScreenOfWorld(centre + Vector3{-0.48f, 0, 0})};
    const auto looksLit = [&](const std::filesystem::path& shot) {
        int width = 0, height = 0, channels = 0;
        unsigned char* pixels = stbi_load(shot.string().c_str(), &width, &height, &channels, 3);
        EXPECT_NE(pixels, nullptr) << shot;
        if (!pixels) return false;
        bool lit = true;
        for (const Vector2 p : band) {
            const int x = static_cast<int>(p.x), row = height - 1 - static_cast<int>(p.y);
            const unsigned char* c = pixels + (row * width + x) * 3;
            lit = lit && c[0] < 90 && c[1] > 170 && c[2] > 200;  // the vivid cyan of the highlight
        }
        stbi_image_free(pixels);
        return lit;
    };
    EXPECT_FALSE(looksLit(Shoot("drag-before.png")));
    DragFrom("Blade", ScreenOfWorld(centre) + Vector2{0, 40}, 6);
    Frames(1);
    EXPECT_TRUE(looksLit(Shoot("drag-over-ring.png")));
}

}  // namespace
