#include "RunnerBot.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/PersonInput.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/EventTrigger.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/player/CharacterJumping.hpp"
#include "game/player/CharacterMovement.hpp"
#include "game/player/CharacterState.hpp"
#include "game/player/Health.hpp"
#include "game/player/Level.hpp"
#include "game/player/MyCanvasController.hpp"
#include "game/track/Battery.hpp"
#include "game/track/Boss.hpp"
#include "game/track/BrickWall.hpp"
#include "game/track/CollectableWeapon.hpp"
#include "game/track/DeadlyObstacle.hpp"
#include "game/track/RobotObstacle.hpp"
#include "game/weapons/WeaponInfo.hpp"
#include "game/weapons/WeaponSnapManager.hpp"
#include "game/weapons/WeaponSnapper.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace app {
namespace {

using engine::Vector2;
using engine::Vector3;

constexpr int kDragFrames = 18;
constexpr int kTapRetryFrames = 15;
// With a person's hand: how long a drag from the menu to a point takes, how long the bot
// watches a drop before it drags again, and how long it waits after a tap before another.
constexpr float kPersonDragSeconds = 0.5f;
constexpr int kWatchDropFrames = 20;
constexpr int kPersonTapRetryFrames = 45;
// World units the running character moves per pixel of finger drag (the running view's
// pointer plane is 7 units ahead with a 60 degree field of view over 960 pixels).
constexpr float kUnitsPerPixel = 0.0084f;
constexpr float kLookAhead = 16;  // metres of track the bot weighs when choosing its line
constexpr float kCloseIn = 2.3f;  // fight: the gap along z at which the blades reach the boss
constexpr float kBackOff = 5.5f;
// Where the finger goes down to start and to steer: low on the screen, clear of the
// game-over panel's buttons, which still take presses while the panel fades out.
constexpr Vector2 kFingerHome{270, 240};

std::optional<Vector2> ScreenCenterOf(const engine::SceneObject& object) {
    const auto* rect = object.GetComponent<engine::RectTransform>();
    const auto screen = rect ? rect->ScreenRect() : std::nullopt;
    if (!screen) return std::nullopt;
    return screen->Center();
}

Vector2 ScreenOfWorld(engine::World& world, Vector3 at) {
    const auto* camera = engine::Camera::Main(world);
    if (!camera) return {270, 480};
    const auto p = camera->WorldToScreenPoint(at);
    return {p.x, p.y};
}

// How much the bot wants to be at lateral position x, given what lies ahead.
/// A thing within reach this frame, where it is and what passing it is worth.
struct ThingAhead {
    float x;
    float halfWidth;
    float weight;  ///< value, stronger the nearer it is
};

// Looked at once a frame, not once for every line the bot weighs.
std::vector<ThingAhead> ThingsAhead(const RunnerBot::TrackView& track, Vector3 hero) {
    std::vector<ThingAhead> ahead;
    for (const auto& thing : track.things) {
        if (!thing.component || !thing.worthIt()) continue;
        const Vector3 p = thing.component->GetTransform().Position();
        const float distance = p.z - hero.z;
        if (distance < -0.5f || distance > kLookAhead) continue;
        const float nearness = 1.0f - std::max(distance, 0.0f) / kLookAhead;
        ahead.push_back({p.x, thing.halfWidth, thing.value * (0.5f + nearness)});
    }
    return ahead;
}

float LaneScore(const std::vector<ThingAhead>& ahead, float x) {
    float score = -0.15f * std::abs(x);  // a slight pull to the middle
    for (const ThingAhead& thing : ahead)
        if (std::abs(thing.x - x) < thing.halfWidth + 0.6f) score += thing.weight;
    return score;
}

}  // namespace

std::optional<RunnerBot> RunnerBot::For(engine::World& world, Mirefold::LevelController* playing, bool steer,
                                        engine::PersonInput* person) {
    auto* level = playing ? engine::ComponentCast<Level>(playing) : nullptr;
    auto* input = engine::Input::Find(world);
    if (!level || !input) return std::nullopt;
    return RunnerBot(world, *input, *level, steer, person);
}

RunnerBot::RunnerBot(engine::World& world, engine::Input& input, Level& level, bool steer, engine::PersonInput* person)
    : world_(&world), input_(&input), person_(person), level_(&level), hero_(level.player), steer_(steer),
      presses_(person ? person->Presses() : 0) {}

void RunnerBot::Step(bool act) {
    ++frame_;
    Observe();
    if (!act) return;
    if (!hero_ || !level_ || level_->isEnded) {
        Release();
        return;
    }
    switch (phase_) {
        case Phase::Arming: person_ ? ArmAsPerson() : Arm(); break;
        case Phase::WaitingToStart: person_ ? TapToStartAsPerson() : TapToStart(); break;
        case Phase::Running:
            if (steer_) Run();
            else Release();
            break;
        case Phase::Fighting:
            if (steer_) Fight();
            break;
    }
}

void RunnerBot::Observe() {
    if (!hero_) return;
    spinSpeed_ = hero_->spinningSpeed;
    if (auto* health = hero_->health.Get()) {
        if (lastHeroHealth_ >= 0 && health->currentHealth < lastHeroHealth_) ++hits_;
        lastHeroHealth_ = health->currentHealth;
    }
}

WeaponSnapManager* RunnerBot::ManagerStillArming() const {
    auto* manager = world_->FindObjectOfType<WeaponSnapManager>();
    return hero_->requireWeaponsToRun && manager && !manager->weaponSnappers.empty() ? manager : nullptr;
}

void RunnerBot::Arm() {
    WeaponSnapManager* manager = ManagerStillArming();
    const bool needsWeapons = manager != nullptr;
    if (!needsWeapons) {
        if (dragLeft_ == 0) phase_ = Phase::WaitingToStart;
    }
    if (dragLeft_ > 0) {
        --dragLeft_;
        const float t = 1.0f - static_cast<float>(dragLeft_) / kDragFrames;
        MoveTo(dragFrom_ + (dragTo_ - dragFrom_) * t);
        if (dragLeft_ == 0) waitUntil_ = frame_ + 3;  // rest over the point, then let go
        return;
    }
    if (down_) {
        if (frame_ < waitUntil_) return;
        Release();
        waitUntil_ = frame_ + 4;
        return;
    }
    if (!needsWeapons || frame_ < waitUntil_) return;
    const auto drop = NextDrop(*manager);
    if (!drop) return;
    dragFrom_ = drop->from;
    dragTo_ = drop->to;
    Press(dragFrom_);
    dragLeft_ = kDragFrames;
    ++placed_;
}

std::optional<RunnerBot::Drop> RunnerBot::NextDrop(const WeaponSnapManager& manager) const {
    // The next free point, and a button that still takes presses.
    WeaponSnapper* point = nullptr;
    for (auto& snapper : manager.weaponSnappers)
        if (snapper && snapper->Owner().IsActiveInHierarchy()) {
            point = snapper.Get();
            break;
        }
    std::vector<WeaponInfo*> usable;
    for (auto* info : world_->FindObjectsOfType<WeaponInfo>())
        if (info->Owner().GetComponent<engine::EventTrigger>() && info->Owner().IsActiveInHierarchy())
            usable.push_back(info);
    // Spread the choice over the menu, so the two arms get different weapons.
    WeaponInfo* button = usable.empty() ? nullptr : usable[(2 * placed_) % usable.size()];
    const auto from = button ? ScreenCenterOf(button->Owner()) : std::nullopt;
    if (!point || !from) return std::nullopt;
    return Drop{*from, ScreenOfWorld(*world_, point->GetTransform().Position())};
}

void RunnerBot::ArmAsPerson() {
    if (person_->Busy()) {
        waitUntil_ = frame_ + kWatchDropFrames;  // the hand is on its way; then watch where the weapon goes
        return;
    }
    WeaponSnapManager* manager = ManagerStillArming();
    if (!manager) {
        phase_ = Phase::WaitingToStart;
        return;
    }
    // A point still free after the watch is a drop that missed: drag again.
    if (frame_ < waitUntil_) return;
    const auto drop = NextDrop(*manager);
    if (!drop) return;
    person_->Drag(drop->from, drop->to, kPersonDragSeconds);
    ++presses_;
    ++placed_;
}

bool RunnerBot::PromptShown() const {
    const auto* canvas = hero_->canvasController.Get();
    return canvas && canvas->actionText && canvas->actionText->IsActiveInHierarchy();
}

void RunnerBot::TapToStartAsPerson() {
    if (hero_->characterMovement && hero_->characterMovement->IsEnabled()) {
        phase_ = Phase::Running;
        return;
    }
    if (person_->Busy()) {
        waitUntil_ = frame_ + kPersonTapRetryFrames;  // after a tap, a person waits to see what it did
        return;
    }
    if (!PromptShown() || frame_ < waitUntil_) return;
    person_->Tap(kFingerHome);
    ++presses_;
}

float RunnerBot::SteeringOnItsWay() const {
    // The moves asked since the hand's last press that it has not made yet; none can be
    // told apart while a press is still on its way.
    if (!person_ || !person_->IsDown() || person_->Presses() != presses_) return 0;
    return (finger_.x - person_->Position().x) * kUnitsPerPixel;
}

void RunnerBot::TapToStart() {
    if (hero_->characterMovement && hero_->characterMovement->IsEnabled()) {
        phase_ = Phase::Running;
        return;
    }
    const auto* canvas = hero_->canvasController.Get();
    const bool waiting = canvas && canvas->actionText && canvas->actionText->IsActiveInHierarchy();
    if (!waiting) return;  // turning, or the canvas is not ready yet
    if (down_) {
        Release();
        return;
    }
    if (frame_ >= waitUntil_) {
        Press(kFingerHome);
        waitUntil_ = frame_ + kTapRetryFrames;
    }
}

RunnerBot::TrackView RunnerBot::LookAtTrack() const {
    TrackView view;
    for (auto* battery : world_->FindObjectsOfType<Battery>()) view.things.push_back({battery, 3, 0.5f, [] { return true; }});
    for (auto* pickup : world_->FindObjectsOfType<CollectableWeapon>()) {
        engine::Ref<CollectableWeapon> ref = pickup;
        view.things.push_back({pickup, 2, 0.8f, [ref] { return ref && !ref->collected; }});
    }
    for (auto* hazard : world_->FindObjectsOfType<DeadlyObstacle>()) view.things.push_back({hazard, -12, 1.6f, [] { return true; }});
    for (auto* wall : world_->FindObjectsOfType<BrickWall>()) {
        engine::Ref<BrickWall> ref = wall;
        view.things.push_back({wall, -6, 2.2f, [ref] { return ref && !ref->isBroken; }});
    }
    for (auto* robot : world_->FindObjectsOfType<RobotObstacle>()) view.things.push_back({robot, -5, 1.8f, [] { return true; }});
    return view;
}

void RunnerBot::Run() {
    auto* movement = hero_->characterMovement.Get();
    if (!movement) return;
    if (!track_) track_ = LookAtTrack();
    if (movement->isMovingToFightPos || movement->isFighting) {
        Release();
        phase_ = Phase::Fighting;
        return;
    }
    const Vector3 hero = hero_->GetTransform().Position();
    const std::vector<ThingAhead> ahead = ThingsAhead(*track_, hero);
    float best = hero.x, bestScore = -1e9f;
    for (float x = -movement->bound; x <= movement->bound + 1e-3f; x += 0.4f) {
        const float score = LaneScore(ahead, x);
        if (score > bestScore + 0.01f) {
            bestScore = score;
            best = x;
        }
    }
    if (!down_) {
        Press(kFingerHome);
        return;
    }
    // A drag of the finger moves the runner by about as much in the world: steer
    // proportionally, with a cap so the smoothing does not overshoot.
    const float step = std::clamp((best - hero.x - SteeringOnItsWay()) * 0.25f / kUnitsPerPixel, -14.0f, 14.0f);
    MoveTo(finger_ + Vector2{step, 0});
    KeepOnScreen();
}

void RunnerBot::Fight() {
    auto* movement = hero_->characterMovement.Get();
    auto* boss = level_->boss.Get();
    if (!movement || !boss || !movement->isFighting) return;
    const Vector3 hero = hero_->GetTransform().Position();
    const Vector3 foe = boss->GetTransform().Position();
    const float gap = foe.z - hero.z;
    const float distance = std::abs(gap);
    const float toward = gap > 0 ? 1.0f : -1.0f;
    const float bossHealth = boss->health ? boss->health->currentHealth : 0;
    const float heroHealth = hero_->health ? hero_->health->currentHealth : 0;
    // Trading blows: when the character was hit harder than it hit, it backs off a while.
    if (lastBossHealth_ >= 0 && heroHealth < lastHeroHealth_ && bossHealth >= lastBossHealth_)
        retreatUntil_ = frame_ + 40;
    lastBossHealth_ = bossHealth;

    if (!down_) {
        Press(kFingerHome);
        return;
    }
    const bool airborne = hero_->characterJumping && hero_->characterJumping->isJumping;
    float step = 0;
    if (airborne) {
        step = 8 * toward;  // carry the jump over the boss
    } else if (distance < 1.2f) {
        // Too close to trade blows: flick upward and jump it.
        MoveTo(finger_ + Vector2{0, 260});
        KeepOnScreen();
        return;
    } else if (frame_ < retreatUntil_) {
        step = distance < kBackOff ? -7 * toward : 0;
    } else if (distance > kCloseIn) {
        step = 7 * toward;
    }
    // The fighting view looks along -x, so screen right is +z.
    MoveTo(finger_ + Vector2{step, 0});
    KeepOnScreen();
}

void RunnerBot::Press(Vector2 at) {
    finger_ = at;
    if (person_) {
        person_->Press(at);
        ++presses_;
    } else {
        input_->PushPress(at);
    }
    down_ = true;
}

void RunnerBot::MoveTo(Vector2 at) {
    finger_ = at;
    if (person_)
        person_->MoveTo(at);
    else
        input_->PushMove(at);
}

void RunnerBot::Release() {
    if (!down_) return;
    if (person_)
        person_->Release();
    else
        input_->PushRelease(finger_);
    down_ = false;
}

void RunnerBot::KeepOnScreen() {
    const Vector2 screen = input_->ScreenSize();
    const float width = screen.x > 0 ? screen.x : 540;
    const float height = screen.y > 0 ? screen.y : 960;
    if (finger_.x > 30 && finger_.x < width - 30 && finger_.y > 30 && finger_.y < height - 30) return;
    Release();
    Press({width * 0.5f, height * 0.25f});
}

}  // namespace app
