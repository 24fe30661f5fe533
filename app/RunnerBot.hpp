#pragma once
/// RunnerBot: plays one runner level as a player would, through the input path only. It
/// reads the scene to decide (where the buttons, the snapping points, the pickups, the
/// hazards and the boss are) and acts only with pointer presses, drags and releases:
/// it drags weapons from the menu onto the snapping points, taps to start, steers
/// towards batteries and track weapons and away from hazards, walls and robots, and in
/// the fight closes in, backs off and flicks upward to jump the boss. The bot holds
/// references into the level for the level's life; make a new one for every level.

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Vector2.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace engine {
class Input;
class World;
}  // namespace engine
class CharacterState;
class Level;
namespace Mirefold {
class LevelController;
}

namespace app {

class RunnerBot {
public:
    /// A bot for `playing` when it is a runner level; empty otherwise. Without `steer` it
    /// is the player who arms the character and taps to start, then lets go for good.
    static std::optional<RunnerBot> For(engine::World& world, Mirefold::LevelController* playing, bool steer = true);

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

    RunnerBot(engine::World& world, engine::Input& input, Level& level, bool steer);

    void Arm();
    void TapToStart();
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
    engine::Ref<Level> level_;
    engine::Ref<CharacterState> hero_;
    bool steer_ = true;
    Phase phase_ = Phase::Arming;
    int frame_ = 0;
    int waitUntil_ = 0;
    bool down_ = false;
    engine::Vector2 finger_;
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
