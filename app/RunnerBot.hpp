#pragma once
/// RunnerBot: plays one runner level as a player would, through the input path only. It
/// reads the scene to decide (where the buttons, the snapping points, the pickups, the
/// hazards and the boss are) and acts only with pointer presses, drags and releases:
/// it drags weapons from the menu onto the snapping points, taps to start, steers
/// towards batteries and track weapons and away from hazards, walls and robots, and in
/// the fight closes in, backs off and flicks upward to jump the boss. The bot holds
/// references into the level for the level's life; make a new one for every level.
///
/// Given a person-like hand (engine::PersonInput, owned by the world), the bot acts only
/// through it: every press, drag, tap and steering move reaches the game late, jittered
/// and held as a person's would. It still decides from the scene alone, and adapts its
/// tactics to the hand: a weapon is dragged onto its point, rested there and let go, and
/// dragged again when it did not stay; the start tap is made when the prompt shows and
/// made again when nothing happened; steering counts the moves still on their way.

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Vector2.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace engine {
class Input;
class PersonInput;
class World;
}  // namespace engine
class CharacterState;
class Level;
class WeaponSnapManager;
namespace Mirefold {
class LevelController;
}

namespace app {

class RunnerBot {
public:
    /// A bot for `playing` when it is a runner level; empty otherwise. Without `steer` it
    /// is the player who arms the character and taps to start, then lets go for good.
    /// With `person` the bot plays through that hand instead of pushing input itself.
    static std::optional<RunnerBot> For(engine::World& world, Mirefold::LevelController* playing, bool steer = true,
                                        engine::PersonInput* person = nullptr);

    /// What the player does this frame: call once before every frame of the level. With
    /// `act` false the bot only watches (a replay brings its own input).
    void Step(bool act = true);

    /// Hits the character has taken so far, and its spinning speed (the last one seen,
    /// also after the character is gone).
    int Hits() const { return hits_; }
    float SpinSpeed() const { return spinSpeed_; }

    /// What lies on the track, seen once when the run begins (the track's objects do not
    /// move far; the ones that go are skipped through their references).
    struct TrackView {
        struct Thing {
            engine::Ref<engine::Component> component;
            float value = 0;  ///< how much the bot wants it: positive pickups, negative dangers
            float halfWidth = 0;  ///< metres either side of it the bot keeps clear or aims at
            std::function<bool()> worthIt;
        };
        std::vector<Thing> things;
    };

private:
    enum class Phase { Arming, WaitingToStart, Running, Fighting };

    RunnerBot(engine::World& world, engine::Input& input, Level& level, bool steer, engine::PersonInput* person);

    struct Drop {
        engine::Vector2 from, to;  ///< the weapon's button and the free point, on screen
    };

    /// The level's snap manager while it still has free points and the hero needs them.
    WeaponSnapManager* ManagerStillArming() const;
    void Arm();
    /// Where the next weapon goes from and to; empty while no point or button is left.
    std::optional<Drop> NextDrop(const WeaponSnapManager& manager) const;
    void TapToStart();
    // The same phases with a person's hand, which is late and cannot be stepped frame by frame.
    void ArmAsPerson();
    void TapToStartAsPerson();
    bool PromptShown() const;
    /// Metres the character has still to move for the steering already on its way.
    float SteeringOnItsWay() const;
    void Run();
    void Fight();
    void Observe();
    TrackView LookAtTrack() const;

    // Finger helpers: one finger, pressed, moved and lifted like a touch.
    void Press(engine::Vector2 at);
    void MoveTo(engine::Vector2 at);
    void Release();
    /// Keeps the finger inside the screen by lifting it and putting it down again at the
    /// centre when it nears an edge (the game reads drags, not positions).
    void KeepOnScreen();

    engine::World* world_ = nullptr;
    engine::Input* input_ = nullptr;
    engine::PersonInput* person_ = nullptr;
    engine::Ref<Level> level_;
    engine::Ref<CharacterState> hero_;
    bool steer_ = true;
    Phase phase_ = Phase::Arming;
    int frame_ = 0;
    int waitUntil_ = 0;
    bool down_ = false;
    engine::Vector2 finger_;  ///< where the finger is, or with a person's hand, where it is meant to go
    int presses_ = 0;         ///< presses asked of the person's hand
    // Dragging a weapon: frames left of the current drag, its start and goal.
    int dragLeft_ = 0;
    int placed_ = 0;
    engine::Vector2 dragFrom_, dragTo_;
    // Fight rhythm: back off for a while after trading blows, then close in again.
    int retreatUntil_ = 0;
    float lastBossHealth_ = -1;
    float lastHeroHealth_ = -1;
    int hits_ = 0;
    float spinSpeed_ = 1;
    std::optional<TrackView> track_;
};

}  // namespace app
