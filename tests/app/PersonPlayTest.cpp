// The shipped game played as a person plays it, through the real runtime: the person-like
// hand's presses, drags and taps are the only input, and the test looks at what the
// player would see (the arms, the prompt, the switches' labels, whether the run started).

#include "LevelChoice.hpp"
#include "Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/PersonInput.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/EventTrigger.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/player/CharacterMovement.hpp"
#include "game/player/CharacterState.hpp"
#include "game/weapons/Weapon.hpp"
#include "game/weapons/WeaponInfo.hpp"
#include "game/weapons/WeaponSnapManager.hpp"
#include "game/weapons/WeaponSnapper.hpp"
#include "template/flow/StateGameController.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace app {
namespace {

using engine::PersonStyle;
using engine::PointerDevice;
using engine::Vector2;

constexpr int kFramesPerSecond = 60;  // the headless runtime's frame
// On the track, low on the screen: where a player's thumb taps to start.
constexpr Vector2 kOnTheTrack{270, 240};

PersonStyle Hand(PointerDevice device) {
    PersonStyle style = device == PointerDevice::Mouse ? PersonStyle::Mouse() : PersonStyle{};
    return style;
}

const char* Name(PointerDevice device) { return device == PointerDevice::Mouse ? "mouse" : "finger"; }

class PersonPlayTest : public ::testing::Test {
protected:
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() /
                                    ("whirlrun-person-" + std::to_string(std::random_device{}()));
    std::unique_ptr<Runtime> runtime;
    engine::PersonInput* hand = nullptr;

    void TearDown() override {
        runtime.reset();
        std::filesystem::remove_all(dataDir);
    }

    // A fresh runtime on the Main scene whose level list opens `level` (1-based), with a
    // person's hand; returns once the level is being played.
    void Open(int level, PersonStyle style, uint64_t seed = 3, std::pair<int, int> screen = {540, 960}) {
        runtime.reset();
        std::filesystem::remove_all(dataDir);
        RuntimeOptions options;
        options.assetsRoot = FindAssetsRoot();
        options.dataDir = dataDir;
        std::tie(options.width, options.height) = screen;
        runtime = std::make_unique<Runtime>(options);
        ASSERT_TRUE(runtime->Initialize());
        ASSERT_TRUE(runtime->LoadScene("Main"));
        StoreProgressBefore(*runtime, level);
        hand = &World().AddModule<engine::PersonInput>(World(), style, seed);
        ASSERT_TRUE(FramesUntil([&] { return Hero() != nullptr; }, 5)) << "level " << level << " did not open";
    }

    engine::World& World() { return runtime->GetWorld(); }
    double Now() { return World().GetTime().realTime; }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) runtime->GetApplication().RunFrame();
    }
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * kFramesPerSecond + 0.5)); }
    bool FramesUntil(const std::function<bool()>& done, double atMostSeconds) {
        for (int i = 0; i < static_cast<int>(atMostSeconds * kFramesPerSecond); ++i) {
            if (done()) return true;
            runtime->GetApplication().RunFrame();
        }
        return done();
    }
    // Lets the hand finish what it was asked, and the game a moment to answer.
    void HandDone() {
        FramesUntil([&] { return !hand->Busy(); }, 10);
        Frames(10);
    }

    CharacterState* Hero() { return World().FindObjectOfType<CharacterState>(); }
    bool Running() {
        CharacterState* hero = Hero();
        return hero && hero->characterMovement && hero->characterMovement->IsEnabled();
    }
    // A text the player can read: on an active object, enabled.
    engine::Text* Shown(const std::string& text) {
        for (engine::Text* t : World().FindObjectsOfType<engine::Text>())
            if (t->text == text && t->IsActiveAndEnabled()) return t;
        return nullptr;
    }
    bool PromptShown() { return Shown("Tap to start!") != nullptr; }
    static std::optional<Vector2> OnScreen(const engine::SceneObject& object) {
        const auto* rect = object.GetComponent<engine::RectTransform>();
        const auto screen = rect ? rect->ScreenRect() : std::nullopt;
        if (!screen) return std::nullopt;
        return screen->Center();
    }
    Vector2 OnScreen(engine::Vector3 world) {
        const auto* camera = engine::Camera::Main(World());
        const auto p = camera ? camera->WorldToScreenPoint(world) : engine::Vector3{};
        return {p.x, p.y};
    }
    // The weapon buttons that still take a drag, in menu order.
    std::vector<WeaponInfo*> Cards() {
        std::vector<WeaponInfo*> cards;
        for (WeaponInfo* info : World().FindObjectsOfType<WeaponInfo>())
            if (info->Owner().GetComponent<engine::EventTrigger>() && info->Owner().IsActiveInHierarchy())
                cards.push_back(info);
        return cards;
    }
    std::vector<WeaponSnapper*> FreePoints() {
        std::vector<WeaponSnapper*> points;
        if (auto* manager = World().FindObjectOfType<WeaponSnapManager>())
            for (auto& point : manager->weaponSnappers)
                if (point && point->Owner().IsActiveInHierarchy()) points.push_back(point.Get());
        return points;
    }
    // Drags a weapon from a card onto the first free point, resting there `rest` seconds;
    // true when the point took it.
    bool DropWeapon(size_t card, float rest) {
        const std::vector<WeaponInfo*> cards = Cards();
        const std::vector<WeaponSnapper*> points = FreePoints();
        if (cards.empty() || points.empty()) return false;
        const auto from = OnScreen(cards[card % cards.size()]->Owner());
        if (!from) return false;
        hand->Drag(*from, OnScreen(points.front()->GetTransform().Position()), 0.5f, rest);
        HandDone();
        return FreePoints().size() < points.size();
    }
    // Arms both arms from the menu, one card after another; the time the last weapon landed.
    std::optional<double> ArmBoth(float rest) {
        for (size_t i = 0; !FreePoints().empty(); ++i) {
            SCOPED_TRACE("point " + std::to_string(i + 1) + " of 2");
            const size_t free = FreePoints().size();
            EXPECT_TRUE(DropWeapon(2 * i, rest)) << "the point refused the drop";
            if (FreePoints().size() == free) return std::nullopt;
        }
        auto* manager = World().FindObjectOfType<WeaponSnapManager>();
        if (!FramesUntil([&] { return manager && manager->weapon && manager->weapon->isSnapped; }, 3)) return std::nullopt;
        return Now();
    }
    // Taps and waits up to `seconds` for the run to start.
    bool TapStarts(Vector2 at, double seconds = 3) {
        hand->Tap(at);
        return FramesUntil([&] { return Running(); }, seconds);
    }
};

// Level 2 is the first with the weapon menu: a player drags a weapon onto each arm's
// point and rests on it before letting go, with the mouse and with a finger, on phones
// from 9:16 to 9:21; then a tap starts the run.
TEST_F(PersonPlayTest, APersonWhoRestsOnEachPointArmsBothArmsOfLevel2) {
    const struct {
        PointerDevice device;
        std::pair<int, int> screen;
    } cases[] = {
        {PointerDevice::Mouse, {540, 960}},
        {PointerDevice::Touch, {540, 960}},
        {PointerDevice::Touch, {432, 960}},  // 20:9
        {PointerDevice::Touch, {412, 960}},  // 9:21
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Name(c.device)) + " at " + std::to_string(c.screen.first) + "x" +
                     std::to_string(c.screen.second));
        Open(2, Hand(c.device), 3, c.screen);
        Seconds(0.5);  // a look at the screen first
        ASSERT_EQ(FreePoints().size(), 2u);
        for (WeaponInfo* card : Cards()) {
            const auto rect = card->Owner().GetComponent<engine::RectTransform>()->ScreenRect();
            ASSERT_TRUE(rect.has_value());
            EXPECT_TRUE(rect->x >= 0 && rect->x + rect->width <= static_cast<float>(c.screen.first))
                << card->Owner().Name() << " is cut off at the screen's side";
        }
        if (!ArmBoth(0.5f)) {
            ADD_FAILURE() << "not both arms took a weapon";
            continue;
        }
        Seconds(1.2);
        const Vector2 track{static_cast<float>(c.screen.first) * 0.5f, kOnTheTrack.y};
        EXPECT_TRUE(TapStarts(track)) << "armed, but a tap did not start the run";
    }
}

// The sound switches answer a press and nothing else hears it: the character stays
// standing, and the next tap on the track starts the run. With a finger and the mouse.
TEST_F(PersonPlayTest, APressOnASoundSwitchTogglesItAndDoesNotStartTheRun) {
    struct Case {
        const char* on;
        const char* off;
        PointerDevice device;
    };
    const Case cases[] = {
        {"Music: On", "Music: Off", PointerDevice::Touch},
        {"Effects: On", "Effects: Off", PointerDevice::Touch},
        {"Music: On", "Music: Off", PointerDevice::Mouse},
        {"Effects: On", "Effects: Off", PointerDevice::Mouse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.on) + " with a " + Name(c.device));
        Open(1, Hand(c.device));  // no weapons: a tap starts the run once the prompt shows
        Seconds(1.5);             // past the second in which taps are thrown away
        ASSERT_TRUE(PromptShown()) << "no start prompt";
        engine::Text* label = Shown(c.on);
        ASSERT_NE(label, nullptr);
        const auto at = OnScreen(label->Owner());
        ASSERT_TRUE(at.has_value());
        hand->Tap(*at);
        HandDone();
        EXPECT_EQ(label->text, c.off) << "the switch did not toggle";
        Seconds(3);
        EXPECT_FALSE(Running()) << "the press on the switch started the run";
        EXPECT_TRUE(TapStarts(kOnTheTrack)) << "a tap on the track did not start the run";
    }
}

// For a second after the arms are full (or after a level without weapons opens) a tap is
// thrown away: no prompt may ask for one then. It shows after that second, and the next
// tap starts the run.
TEST_F(PersonPlayTest, ThePromptShowsOnlyWhenATapWouldStartTheRun) {
    struct Case {
        const char* name;
        int level;
    };
    for (const Case c : {Case{"level without weapons", 1}, Case{"after arming", 2}}) {
        SCOPED_TRACE(c.name);
        PersonStyle quick = PersonStyle{};
        quick.reactionMin = quick.reactionMax = 0.2f;  // the blind tap lands ~0.3 s in
        Open(c.level, quick);
        double opened = Now();
        if (c.level == 2) {
            Seconds(0.5);
            const std::optional<double> armed = ArmBoth(0.3f);
            if (!armed) {
                ADD_FAILURE() << "could not arm (the arming test says more)";
                continue;
            }
            opened = *armed;
        }
        hand->Tap(kOnTheTrack);
        bool shownEarly = false, startedEarly = false;
        while (Now() < opened + 0.9) {
            Frames(1);
            shownEarly = shownEarly || PromptShown();
            startedEarly = startedEarly || Running();
        }
        EXPECT_FALSE(startedEarly) << "a tap in the first second started the run";
        EXPECT_FALSE(shownEarly) << "the prompt showed while taps were thrown away";
        EXPECT_TRUE(FramesUntil([&] { return PromptShown(); }, 1)) << "the prompt did not show after the second";
        EXPECT_FALSE(Running());
        EXPECT_TRUE(TapStarts(kOnTheTrack)) << "the tap after the prompt did not start the run";
    }
}

// A drag that leaves the card at once, with a fast flick in its first frame on a slow
// phone (the press and the flick in one 30 Hz frame), still picks the weapon up.
TEST_F(PersonPlayTest, AFlickOffTheCardInItsFirstFramePicksTheWeaponUp) {
    PersonStyle flick = PersonStyle{};
    flick.hesitationMin = flick.hesitationMax = 0;
    flick.flickShare = 0.8f;
    Open(2, flick);
    Seconds(0.5);
    const std::vector<WeaponInfo*> cards = Cards();
    const std::vector<WeaponSnapper*> points = FreePoints();
    ASSERT_FALSE(cards.empty());
    ASSERT_FALSE(points.empty());
    const auto from = OnScreen(cards.front()->Owner());
    ASSERT_TRUE(from.has_value());
    auto* manager = World().FindObjectOfType<WeaponSnapManager>();
    ASSERT_NE(manager, nullptr);
    hand->Drag(*from, OnScreen(points.front()->GetTransform().Position()), 0.3f, 0.3f);
    bool picked = false;
    for (int i = 0; i < 90 && hand->Busy(); ++i) {
        World().Frame(1.0f / 30);
        picked = picked || (manager->isSnapping && manager->weapon);
    }
    EXPECT_TRUE(picked) << "the flick left the weapon on the card";
}

}  // namespace
}  // namespace app
