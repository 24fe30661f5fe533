#include "engine/input/PersonInput.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.hpp"

namespace engine {
namespace {

// Moves of a drag come this often: a hand's motion as a 60 Hz device samples it. A
// slower frame gets several at once, of which the game sees the last.
constexpr double kSampleSeconds = 1.0 / 60.0;
// A resting hand trembles: a small move this often, each within the jitter of its aim.
constexpr double kTremorSeconds = 0.1;
// The longest a mouse takes to hover over to its next press, in samples.
constexpr int kHoverSamples = 8;
// Due times are sums of doubles: an event due "now" must not wait a frame for a rounding.
constexpr double kDueSlack = 1e-9;

}  // namespace

PersonStyle PersonStyle::Mouse() {
    PersonStyle style;
    style.device = PointerDevice::Mouse;
    return style;
}

PersonStyle PersonStyle::Instant(PointerDevice device) {
    PersonStyle style;
    style.device = device;
    style.reactionMin = style.reactionMax = 0;
    style.hesitationMin = style.hesitationMax = 0;
    style.holdMin = style.holdMax = 0;
    style.tapMin = style.tapMax = 0;
    style.jitterPixels = 0;
    style.flickShare = 0;
    return style;
}

PersonInput::PersonInput(World& world, PersonStyle style, uint64_t seed)
    : world_(&world), input_(&Input::For(world)), style_(style), state_(seed) {
    // Until it has moved, the hand waits over the middle of the screen.
    position_ = queuedPosition_ = input_->ScreenSize() * 0.5f;
}

double PersonInput::Now() const { return world_->GetTime().realTime; }

bool PersonInput::Busy() const { return !pending_.empty() || queueEnd_ > Now() + kDueSlack; }

// splitmix64: the same numbers on every platform and standard library.
uint64_t PersonInput::Next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

float PersonInput::Draw(float min, float max) {
    // 24 bits: every value is exact in a float, and 1 is never reached.
    const float unit = static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f);
    return min + (max - min) * unit;
}

Vector2 PersonInput::Jittered(Vector2 at) {
    if (style_.jitterPixels <= 0) return at;
    // A point in the disc by rejection: no trigonometry, whose last bits differ between
    // math libraries.
    for (;;) {
        const Vector2 d{Draw(-1, 1), Draw(-1, 1)};
        if (d.SqrLength() <= 1) return at + d * style_.jitterPixels;
    }
}

InputEvent PersonInput::Event(InputEventType type, Vector2 at, int finger) const {
    const int pointer = style_.device == PointerDevice::Touch ? finger : 0;
    return {type, style_.device, pointer, at, Key::Unknown};
}

void PersonInput::Push(double at, const InputEvent& event) {
    // Events leave in the order queued: nothing is scheduled before what came earlier.
    if (!pending_.empty()) at = std::max(at, pending_.back().at);
    pending_.push_back({at, event});
    queueEnd_ = std::max(queueEnd_, at);
    if (event.pointer != kFirstFinger) return;
    if (event.type == InputEventType::PointerDown) queuedDown_ = true;
    if (event.type == InputEventType::PointerUp) queuedDown_ = false;
    queuedPosition_ = event.position;
}

double PersonInput::BeginGesture(Vector2 aim) {
    const double base = std::max(queueEnd_, Now());
    if (queuedDown_) Push(base, Event(InputEventType::PointerUp, queuedPosition_));
    const double reaction = Draw(style_.reactionMin, style_.reactionMax);
    const double start = base + reaction;
    if (style_.device == PointerDevice::Mouse) {
        // The mouse travels to the press over the reaction time, seen as hover moves.
        const Vector2 from = queuedPosition_;
        const int samples = std::clamp(static_cast<int>(reaction / kSampleSeconds), 1, kHoverSamples);
        for (int i = 1; i <= samples; ++i) {
            const float share = static_cast<float>(i) / static_cast<float>(samples);
            Push(base + reaction * share, Event(InputEventType::PointerMove, from + (aim - from) * share));
        }
    }
    return start;
}

double PersonInput::NextStep() {
    const bool idle = !Busy();
    if (idle) lag_ = Draw(style_.reactionMin, style_.reactionMax);
    return std::max(queueEnd_, Now() + lag_);
}

Vector2 PersonInput::Tremble(double from, double until, Vector2 aim) {
    Vector2 at = queuedPosition_;
    for (double t = from + kTremorSeconds; t < until - kDueSlack; t += kTremorSeconds) {
        at = Jittered(aim);
        Push(t, Event(InputEventType::PointerMove, at));
    }
    return at;
}

void PersonInput::Tap(Vector2 at) {
    const double start = BeginGesture(at);
    const Vector2 p = Jittered(at);
    if (style_.device == PointerDevice::Mouse) Push(start, Event(InputEventType::PointerMove, p));
    Push(start, Event(InputEventType::PointerDown, p));
    Push(start + Draw(style_.tapMin, style_.tapMax), Event(InputEventType::PointerUp, p));
}

void PersonInput::Drag(Vector2 from, Vector2 to, float seconds, float holdSeconds) {
    const double start = BeginGesture(from);
    const Vector2 p = Jittered(from);
    if (style_.device == PointerDevice::Mouse) Push(start, Event(InputEventType::PointerMove, p));
    Push(start, Event(InputEventType::PointerDown, p));
    const double moveFrom = start + Draw(style_.hesitationMin, style_.hesitationMax);
    const int samples = std::max(1, static_cast<int>(std::lround(seconds / kSampleSeconds)));
    // The first sample covers the flick's share (or an even step, when that is more);
    // the rest of the way is even.
    const float first = std::clamp(std::max(style_.flickShare, 1.0f / static_cast<float>(samples)), 0.0f, 1.0f);
    Vector2 at = p;
    for (int i = 1; i <= samples; ++i) {
        const float share = samples == 1 ? 1.0f
                                         : first + (1.0f - first) * static_cast<float>(i - 1) /
                                                       static_cast<float>(samples - 1);
        at = Jittered(from + (to - from) * share);
        Push(moveFrom + kSampleSeconds * i, Event(InputEventType::PointerMove, at));
    }
    const double arrived = moveFrom + kSampleSeconds * samples;
    const double hold = holdSeconds >= 0 ? holdSeconds : Draw(style_.holdMin, style_.holdMax);
    const Vector2 rest = hold > 0 ? Tremble(arrived, arrived + hold, to) : at;
    Push(arrived + hold, Event(InputEventType::PointerUp, rest));
}

void PersonInput::Hold(Vector2 at, float seconds) {
    const double start = BeginGesture(at);
    const Vector2 p = Jittered(at);
    if (style_.device == PointerDevice::Mouse) Push(start, Event(InputEventType::PointerMove, p));
    Push(start, Event(InputEventType::PointerDown, p));
    const Vector2 rest = Tremble(start, start + std::max(seconds, 0.0f), at);
    Push(start + std::max(seconds, 0.0f), Event(InputEventType::PointerUp, rest));
}

void PersonInput::SecondFingerTap(Vector2 at) {
    if (style_.device != PointerDevice::Touch) return;
    const double start = std::max(queueEnd_, Now()) + Draw(style_.reactionMin, style_.reactionMax);
    const Vector2 p = Jittered(at);
    Push(start, Event(InputEventType::PointerDown, p, kSecondFinger));
    Push(start + Draw(style_.tapMin, style_.tapMax), Event(InputEventType::PointerUp, p, kSecondFinger));
}

void PersonInput::Wait(float seconds) {
    queueEnd_ = std::max(queueEnd_, Now()) + std::max(seconds, 0.0f);
}

void PersonInput::Press(Vector2 at) {
    double t = NextStep();
    if (queuedDown_) {
        Push(t, Event(InputEventType::PointerUp, queuedPosition_));
        t += kSampleSeconds;  // a lift and the next touch are never the same instant
    }
    const Vector2 p = Jittered(at);
    if (style_.device == PointerDevice::Mouse) Push(t, Event(InputEventType::PointerMove, p));
    Push(t, Event(InputEventType::PointerDown, p));
    // Pressed, the hand is still a moment before it moves: the steps asked meanwhile wait.
    queueEnd_ = t + Draw(style_.hesitationMin, style_.hesitationMax);
}

void PersonInput::MoveTo(Vector2 at) {
    const double t = NextStep();
    const Vector2 p = Jittered(at);
    // A finger in the air has no position to report; it lands where the next press says.
    if (queuedDown_ || style_.device == PointerDevice::Mouse)
        Push(t, Event(InputEventType::PointerMove, p));
    else
        queuedPosition_ = p;
}

void PersonInput::Release() {
    if (!queuedDown_) return;
    Push(NextStep(), Event(InputEventType::PointerUp, queuedPosition_));
}

void PersonInput::OnSampleInput() {
    const double now = Now();
    while (!pending_.empty() && pending_.front().at <= now + kDueSlack) {
        const InputEvent& e = pending_.front().event;
        input_->PushEvent(e);
        if (e.pointer == kFirstFinger) {
            if (e.type == InputEventType::PointerDown) {
                down_ = true;
                ++presses_;
            }
            if (e.type == InputEventType::PointerUp) down_ = false;
            if (e.type != InputEventType::PointerMove || down_ || e.device == PointerDevice::Mouse)
                position_ = e.position;
        }
        pending_.pop_front();
    }
}

}  // namespace engine
