// Dragging weapons from the pre-run menu onto the character's snapping points.

#include "game/player/CharacterRig.hpp"
#include "game/weapons/WeaponButton.hpp"
#include "game/weapons/WeaponInfo.hpp"
#include "game/weapons/WeaponSample.hpp"
#include "game/weapons/WeaponSnapManager.hpp"
#include "game/weapons/WeaponSnapper.hpp"

#include "engine/ui/EventTrigger.hpp"

#include <gmock/gmock.h>

namespace game::testing {
namespace {

class WeaponSnapTest : public CharacterRig {
protected:
    void SetUp() override {
        Put("templates/Holder.template.json", R"({"kind": "template", "root": {"name": "Dragged",
            "components": [{"type": "Weapon"}],
            "children": [{"name": "Blade", "active": false}, {"name": "Gun", "active": false},
                         {"name": "Axe", "active": false, "position": [-0.6, 0, 0]}]}})");
        Build(true);
        manager = &Create("SnapManager", &level->GetTransform()).AddComponent<WeaponSnapManager>();
        manager->GetTransform().SetPosition({0, 1, 2});
        manager->weaponPrefab = &Template("templates/Holder");
        manager->characterState = character;
        for (int i = 0; i < 2; ++i) {
            auto& point = Create("Snapper" + std::to_string(i), &level->GetTransform());
            auto& snapper = point.AddComponent<WeaponSnapper>();
            snapper.weaponArm = &armHolders[static_cast<size_t>(i)]->GetTransform();
            snapper.snapperText = canvas->snapperTexts[0];
            if (i == 1) snapper.snapperText = &Create("Label1", &canvas->GetTransform());
            snapper.highlight = &Create("Highlight", &point.GetTransform());
            snapper.highlight->SetActive(false);
            manager->weaponSnappers.emplace_back(&snapper);
            snappers.push_back(&snapper);
        }
        // The main camera the drag plane is seen through, looking down +z at it.
        auto& eye = At("Eye", {0, 1, -8});
        eye.SetTag("MainCamera");
        eye.AddComponent<engine::Camera>();
        StepFrames(1);
    }
    void PointerAt(engine::Vector2 pixels) {
        engine::ScriptedInput script;
        script.Move(Frame() + 1, pixels);
        Script(script);
        StepFrames(1);
    }
    void Hover(WeaponSnapper& snapper, bool over) {
        if (over) engine::ComponentHooks::PointerEntered(snapper);
        else engine::ComponentHooks::PointerExited(snapper);
    }

    std::vector<bool> Lit() const {
        std::vector<bool> lit;
        for (auto* snapper : snappers) lit.push_back(snapper->highlight->IsActiveSelf());
        return lit;
    }
    engine::Vector2 OnScreen(Vector3 at) {
        const auto p = engine::Camera::Main(GetWorld())->WorldToScreenPoint(at);
        return {p.x, p.y};
    }

    WeaponSnapManager* manager = nullptr;
    std::vector<WeaponSnapper*> snappers;
};

struct FollowCase {
    const char* name;
    int type;
    bool centered;
    float middleX;  // where the type's middle sits from the holder's pivot
};

class DragFollow : public WeaponSnapTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(DragFollow, WithNoSmoothTimeTheWeaponIsUnderThePointerFromThePressOn) {
    const auto& c = GetParam();
    manager->dragSmoothTime = 0;
    manager->centerShownTypeOnPointer = c.centered;
    PointerAt({200, 500});
    manager->InstantiateWeapon(c.type);  // as the button's press binding calls it
    auto& dragged = *manager->weapon;
    const auto heldAt = [&] {
        const auto middle = dragged.weaponType->Position();
        return OnScreen(c.centered ? middle : dragged.GetTransform().Position());
    };
    EXPECT_LT(engine::Vector2::Distance(heldAt(), {200, 500}), 0.5f) << "at the press";
    for (engine::Vector2 to : {engine::Vector2{260, 520}, {400, 300}, {90, 700}}) {
        PointerAt(to);
        EXPECT_LT(engine::Vector2::Distance(heldAt(), to), 0.5f) << "one frame after a move";
    }
    EXPECT_NEAR(dragged.weaponType->Position().x - dragged.GetTransform().Position().x, c.middleX, 1e-4f);
    EXPECT_NEAR(dragged.GetTransform().Position().z, 2, 1e-3f) << "on the drag plane";
}

INSTANTIATE_TEST_SUITE_P(Cases, DragFollow,
                         ::testing::Values(FollowCase{"ByThePivot", 2, false, -0.6f},
                                           FollowCase{"ByTheMiddleOfAnOffsetType", 2, true, -0.6f},
                                           FollowCase{"ByTheMiddleOfATypeAtThePivot", 1, true, 0}),
                         CaseName());

TEST_F(WeaponSnapTest, TheDraggedWeaponIsPassThroughForItsDragOnly) {
    manager->InstantiateWeapon(0);
    engine::Ref<engine::SceneObject> first = &manager->weapon->Owner();
    EXPECT_TRUE(input.IsPointerPassThrough(first->Child(0)));
    manager->InstantiateWeapon(1);  // a second press ends the first drag
    EXPECT_FALSE(input.IsPointerPassThrough(*first));
    engine::Ref<engine::SceneObject> second = &manager->weapon->Owner();
    EXPECT_TRUE(input.IsPointerPassThrough(*second));
    Hover(*snappers[0], true);
    ASSERT_TRUE(manager->CheckWeaponSnap());
    EXPECT_FALSE(input.IsPointerPassThrough(*second)) << "dropped: flying to the arm";

    manager->InstantiateWeapon(2);
    engine::Ref<engine::SceneObject> third = &manager->weapon->Owner();
    manager->ReleaseWeaponButton();
    EXPECT_FALSE(input.IsPointerPassThrough(*third)) << "cancelled";

    manager->draggedBlocksPointer = true;
    manager->InstantiateWeapon(2);
    EXPECT_FALSE(input.IsPointerPassThrough(manager->weapon->Owner()));
}

TEST_F(WeaponSnapTest, OnlyThePointWhereADropWouldLandLightsUpAndOnlyDuringADrag) {
    Hover(*snappers[1], true);
    StepFrames(1);
    EXPECT_THAT(Lit(), ::testing::ElementsAre(false, false)) << "hovering without a weapon";
    manager->InstantiateWeapon(0);
    StepFrames(1);
    EXPECT_THAT(Lit(), ::testing::ElementsAre(false, true));
    Hover(*snappers[0], true);  // overlapping points: the first listed takes the drop
    StepFrames(1);
    EXPECT_THAT(Lit(), ::testing::ElementsAre(true, false));
    Hover(*snappers[0], false);
    Hover(*snappers[1], false);
    StepFrames(1);
    EXPECT_THAT(Lit(), ::testing::ElementsAre(false, false));
    Hover(*snappers[1], true);
    StepFrames(1);
    manager->ReleaseWeaponButton();
    EXPECT_THAT(Lit(), ::testing::ElementsAre(false, false)) << "a cancelled drag puts the light out at once";
    manager->InstantiateWeapon(0);
    StepFrames(1);
    ASSERT_TRUE(manager->CheckWeaponSnap());
    EXPECT_FALSE(snappers[1]->highlight->IsActiveSelf()) << "the taken point goes dark with its label";
}

TEST_F(WeaponSnapTest, APressMakesAWeaponOfThatTypeUnderTheFingerThatFollowsIt) {
    PointerAt({270, 480});  // the middle of a 540 x 960 screen: straight ahead
    manager->InstantiateWeapon(1);
    ASSERT_TRUE(manager->weapon);
    auto& dragged = *manager->weapon;
    EXPECT_TRUE(manager->isSnapping);
    // The centre ray leaves (0, 1, -8) along +z and meets the plane through the manager, z = 2, at
    // (0, 1, 2).
    EXPECT_TRUE(Vector3::Distance(dragged.GetTransform().Position(), {0, 1, 2}) < 1e-3f);
    EXPECT_EQ(dragged.GetTransform().Parent(), &level->GetTransform());  // goes with the level
    EXPECT_TRUE(dragged.Owner().Child(1).IsActiveSelf());
    manager->GetTransform().SetPosition({0, 50, 50});  // the plane stays where it was
    PointerAt({400, 480});
    StepSeconds(1);
    // Pixel 400 is 130 to the right of the centre at 270, so the weapon must have moved towards
    // +x.
    EXPECT_GT(dragged.GetTransform().Position().x, 0.5f);
    EXPECT_NEAR(dragged.GetTransform().Position().z, 2, 1e-3f);
}

TEST_F(WeaponSnapTest, AReleaseAwayFromEveryPointDestroysTheDragAndTheButtonStaysUsable) {
    manager->InstantiateWeapon(0);
    engine::Ref<engine::SceneObject> first = &manager->weapon->Owner();
    // No point is hovered, so nothing snaps and the drag is left for the release to end.
    EXPECT_FALSE(manager->CheckWeaponSnap());
    manager->ReleaseWeaponButton();
    // Gives the destruction a frame to take effect before the Ref is read.
    StepFrames(1);
    EXPECT_FALSE(first);
    EXPECT_FALSE(manager->isSnapping);
    manager->InstantiateWeapon(0);
    EXPECT_TRUE(manager->isSnapping);
}

TEST_F(WeaponSnapTest, ASecondPressWhileDraggingEndsTheFirstDrag) {
    manager->InstantiateWeapon(0);
    engine::Ref<engine::SceneObject> first = &manager->weapon->Owner();
    // No release in between: the press itself has to dispose of the first drag.
    manager->InstantiateWeapon(2);
    StepFrames(1);
    EXPECT_FALSE(first);
    EXPECT_TRUE(manager->weapon->Owner().Child(2).IsActiveSelf());
}

TEST_F(WeaponSnapTest, OverlappingPointsTakeTheFirstListedAndTheLastLandingMakesTheCharacterReady) {
    manager->InstantiateWeapon(1);
    Hover(*snappers[0], true);
    Hover(*snappers[1], true);
    EXPECT_TRUE(manager->CheckWeaponSnap());
    manager->ReleaseWeaponButton();  // bound after CheckWeaponSnap: does nothing now
    EXPECT_FALSE(snappers[0]->Owner().IsActiveSelf());
    EXPECT_FALSE(snappers[0]->isMouseOver);
    EXPECT_FALSE(canvas->snapperTexts[0]->IsActiveSelf());
    // The used point has left the list, so the next drag cannot land on it again.
    EXPECT_EQ(manager->weaponSnappers.size(), 1u);
    StepSeconds(0.6f);
    // 0.6 s outlasts the half second flight; the arm takes over type 1 at landing.
    EXPECT_EQ(armHolders[0]->index, 1);

    manager->InstantiateWeapon(2);
    // No new Hover is needed: the second point is still marked from the first drag and is now the
    // one point left in the list.
    EXPECT_TRUE(manager->CheckWeaponSnap());
    EXPECT_TRUE(manager->weaponSnappers.empty());
    StepSeconds(0.4f);
    // The first weapon landed long ago and the list is already empty, yet "hide" stays false until
    // the second weapon lands too.
    EXPECT_FALSE(canvas->animator->GetBool("hide"));  // still flying
    // 0.4 + 0.15 = 0.55 s, just past the half second of flight.
    StepSeconds(0.15f);
    EXPECT_TRUE(canvas->animator->GetBool("hide"));
    EXPECT_EQ(armHolders[1]->index, 2);
}

TEST_F(WeaponSnapTest, ThePromptWaitsForBothArmsAndTheSecondAfterThemAndTheNextTapStarts) {
    manager->InstantiateWeapon(0);
    Hover(*snappers[0], true);
    ASSERT_TRUE(manager->CheckWeaponSnap());
    StepSeconds(1.6f);
    EXPECT_FALSE(canvas->actionText->IsActiveSelf()) << "only one arm is armed";

    manager->InstantiateWeapon(1);
    Hover(*snappers[1], true);
    ASSERT_TRUE(manager->CheckWeaponSnap());
    for (int i = 0; i < 60 && !canvas->animator->GetBool("hide"); ++i) StepFrames(1);
    ASSERT_TRUE(canvas->animator->GetBool("hide")) << "landed: the canvas waits its second from here";
    engine::ScriptedInput script;
    script.Tap(Frame() + 20, {270, 480}).Tap(Frame() + 75, {270, 480});
    Script(script);
    StepFrames(30);
    EXPECT_FALSE(canvas->actionText->IsActiveSelf()) << "no prompt while taps are thrown away";
    EXPECT_EQ(humanoidController->t, -1) << "the tap in the first second is ignored";
    StepFrames(35);
    EXPECT_TRUE(canvas->actionText->IsActiveSelf()) << "the second is over";
    EXPECT_EQ(humanoidController->t, -1);
    StepFrames(11);
    EXPECT_GE(humanoidController->t, 0) << "the next tap starts the run";
    EXPECT_FALSE(canvas->actionText->IsActiveSelf());
}

TEST_F(WeaponSnapTest, AUsedButtonIsTintedUnfocusedAndNoLongerReacts) {
    auto& button = Create("Button", &canvas->GetTransform());
    auto& image = button.AddComponent<engine::RawImage>();
    button.AddComponent<engine::EventTrigger>();
    auto& highlight = button.AddComponent<engine::Outline>();
    auto& look = button.AddComponent<WeaponButton>();
    look.outline = &highlight;
    auto& info = button.AddComponent<WeaponInfo>();
    info.weaponImage = &image;
    info.weaponSnapManager = manager;
    info.disabledColor = {0.2f, 0.2f, 0.2f, 1};
    auto& rig = Create("Rig").AddComponent<WeaponSample>();
    rig.weapon = &armHolders[0]->GetTransform();  // any holder model: none active shows type 0
    info.weaponSample = &rig;
    StepFrames(1);
    look.Select();
    EXPECT_TRUE(highlight.IsEnabled());
    // Press, snap check and release go through the button in the order of a real drag; the release
    // comes last and must not undo the snap.
    info.InstantiateWeapon();
    Hover(*snappers[1], true);
    info.CheckWeaponSnap();
    info.Release();
    StepFrames(1);
    EXPECT_EQ(image.color, (engine::Color{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_FALSE(highlight.IsEnabled());
    EXPECT_EQ(button.GetComponent<engine::EventTrigger>(), nullptr);
    // Point 1 took the weapon; point 0 remains free.
    EXPECT_EQ(manager->weaponSnappers.size(), 1u);
}

}  // namespace
}  // namespace game::testing
