#pragma once
/// PersonInput: scripted input that behaves like a person's hand rather than a test's. A
/// gesture (a tap, a drag, a hold, a second finger) is turned into raw events spread over
/// real frames the way people make them: a reaction delay before anything moves, a
/// hesitation before the first move, a drag that starts with a fast flick, ±jitter on
/// every position, a rest of 0–1 s on the target before the finger lifts. Gestures queue
/// and play one after another; the low-level Press / MoveTo / Release go through the same
/// queue, so a bot that steers with them reacts late as a person does.
///
/// A world module: add it with world.AddModule<PersonInput>(world, style, seed) after the
/// world's Input; the world owns it. In every input phase it pushes the events that have
/// come due into Input (Input::PushEvent), which applies them in the next input phase, so
/// everything it does reaches the game one frame after it is due, as from a real device.
/// Its clock is the world's unscaled time (a hand does not slow down with the game). Its
/// randomness is its own generator, seeded here: it never draws from the world's, so a
/// run with the same seeds repeats exactly. Positions are screen pixels, origin bottom
/// left; times are seconds. Touch gestures use finger 0 (the second finger is finger 1);
/// the mouse uses button 0 and hovers from where it was to where the next press goes.

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/math/Vector2.hpp"

namespace engine {

class Input;

/// How the hand moves. Ranges are drawn from uniformly for every gesture.
struct PersonStyle {
    PointerDevice device = PointerDevice::Touch;
    float reactionMin = 0.15f, reactionMax = 0.35f;  ///< before a gesture's first event
    float hesitationMin = 0.0f, hesitationMax = 0.25f;  ///< pressed, still, before moving
    float holdMin = 0.0f, holdMax = 1.0f;  ///< resting on a drag's target before the release
    float tapMin = 0.05f, tapMax = 0.15f;  ///< how long a tap stays down
    float jitterPixels = 4;                ///< every position lands within this of its aim
    /// A drag covers this share of its way in its first frame (0: an even drag).
    float flickShare = 0.35f;

    /// The same hand with the mouse: no second finger, hovering between gestures.
    static PersonStyle Mouse();
    /// Every delay, hold and jitter zero: the style of the old scripted tests, for
    /// comparisons.
    static PersonStyle Instant(PointerDevice device = PointerDevice::Touch);
};

class PersonInput final : public WorldModule {
public:
    PersonInput(World& world, PersonStyle style = {}, uint64_t seed = 1);

    /// Gestures, played in the order asked, each after the one before has ended.
    /// A tap at `at`: press, a short stay, release on the same spot.
    void Tap(Vector2 at);
    /// Press at `from`, hesitate, move to `to` over `seconds` (flick first), rest on `to`
    /// for the style's hold (or `holdSeconds` when given, >= 0), release there.
    void Drag(Vector2 from, Vector2 to, float seconds = 0.4f, float holdSeconds = -1);
    /// Press at `at`, stay for `seconds` with the hand's tremor, release.
    void Hold(Vector2 at, float seconds);
    /// A second finger (touch only) taps `at` while the first stays where it is; with the
    /// mouse it does nothing.
    void SecondFingerTap(Vector2 at);
    /// Nothing for `seconds`.
    void Wait(float seconds);

    /// Low level, for bots that steer: each is queued like a gesture (after a reaction
    /// delay when the hand was idle), so it happens late, as a person's does.
    void Press(Vector2 at);
    void MoveTo(Vector2 at);
    void Release();

    /// True while queued gestures or events remain (a Wait counts until it is over).
    bool Busy() const;
    /// The finger (or mouse button) is down, as of the events pushed so far.
    bool IsDown() const { return down_; }
    /// Where the hand is, as of the events pushed so far.
    Vector2 Position() const { return position_; }
    /// Presses of the finger (or mouse button) pushed so far: with Position, what a bot
    /// that steers needs to tell which of its moves have come out of the hand yet.
    int Presses() const { return presses_; }
    const PersonStyle& Style() const { return style_; }

    void OnSampleInput() override;

private:
    struct Timed {
        double at;  ///< seconds on the rig's clock
        InputEvent event;
    };

    static constexpr int kFirstFinger = 0, kSecondFinger = 1;

    double Now() const;
    uint64_t Next();
    float Draw(float min, float max);
    Vector2 Jittered(Vector2 at);
    InputEvent Event(InputEventType type, Vector2 at, int finger = kFirstFinger) const;
    /// When a gesture's press may come: after the queue, a lift of a finger still down,
    /// the reaction delay and, with the mouse, the hover there.
    double BeginGesture(Vector2 aim);
    /// When a low-level step comes: after the queue, and at least the lag of the stream
    /// it belongs to (a new lag is drawn when the hand was idle).
    double NextStep();
    /// Tremor on `aim` from `from` to `until`; returns where the hand ends up.
    Vector2 Tremble(double from, double until, Vector2 aim);
    void Push(double at, const InputEvent& event);

    World* world_;
    Input* input_;
    PersonStyle style_;
    uint64_t state_;
    std::deque<Timed> pending_;
    double queueEnd_ = 0;  // when the last queued gesture ends
    double lag_ = 0;       // the reaction of the low-level stream in progress
    bool down_ = false;        // as of the last event pushed into Input
    int presses_ = 0;
    bool queuedDown_ = false;  // as of the last event queued
    Vector2 position_, queuedPosition_;
};

}  // namespace engine
