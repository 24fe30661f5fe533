#include "Autoplay.hpp"

#include "Runtime.hpp"
#include "RunnerBot.hpp"
#include "engine/core/Fnv1a.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/PersonInput.hpp"
#include "engine/ui/RectTransform.hpp"
#include "template/flow/GameOverUI.hpp"
#include "template/flow/StateGameController.hpp"

#include <fmt/format.h>

#include <chrono>
#include <ostream>

namespace app {
namespace {

using State = Mirefold::StateGameController::State;

constexpr int kTapEveryFrames = 9;
// A person who pressed a panel button and saw nothing happen presses it again after this.
constexpr int kPersonPanelRetryFrames = 45;

void AddTree(engine::Fnv1a& digest, const engine::Transform& transform) {
    const engine::SceneObject& object = transform.Owner();
    digest.Add(object.Name());
    digest.AddValue('\0');  // names end, so "ab"+"c" and "a"+"bc" differ
    digest.AddValue(object.IsActiveInHierarchy());
    const engine::Vector3 p = transform.Position();
    const engine::Quaternion q = transform.Rotation();
    for (const float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) digest.AddValue(f);
    const int children = transform.ChildCount();
    digest.AddValue(children);
    for (int i = 0; i < children; ++i) AddTree(digest, transform.Child(i));
}

uint64_t WorldDigest(engine::World& world) {
    engine::Fnv1a digest;
    for (const engine::Scene* scene : {&world.MainScene(), &world.SurvivingScene()}) {
        digest.AddValue(scene->RootCount());
        for (int i = 0; i < scene->RootCount(); ++i) AddTree(digest, scene->Root(i).GetTransform());
    }
    return digest.Value();
}

class Bot {
public:
    Bot(Runtime& runtime, bool pushInput, int budget, engine::PersonInput* person)
        : runtime_(runtime), pushInput_(pushInput), budget_(budget), person_(person) {}

    engine::PersonInput* Person() const { return person_; }

    // Each level gets the whole budget, from the end of the one before.
    void StartLevel() { framesLeft_ = budget_; }
    bool OutOfFrames() const { return framesLeft_ <= 0; }

    bool Frame() {
        if (framesLeft_ <= 0) return false;
        --framesLeft_;
        return runtime_.GetApplication().RunFrame();
    }
    bool FramesUntil(const std::function<bool()>& done) {
        while (!done())
            if (!Frame()) return false;
        return true;
    }
    // While a recording is replayed the bot only keeps its pace: the taps come from the
    // recording, frame for frame.
    void Tap(engine::Vector2 at) {
        if (person_) {
            // The hand taps when it gets to it; the bot looks again once it is done.
            person_->Tap(at);
            FramesUntil([this] { return !person_->Busy(); });
            Frame();
            return;
        }
        engine::Input* input = pushInput_ ? engine::Input::Find(runtime_.GetWorld()) : nullptr;
        if (input) input->PushPress(at);
        Frame();
        if (input) input->PushRelease(at);
        Frame();
    }
    engine::Vector2 ScreenCenter() {
        const engine::Input* input = engine::Input::Find(runtime_.GetWorld());
        return input ? input->ScreenSize() * 0.5f : engine::Vector2{270, 480};
    }

private:
    Runtime& runtime_;
    bool pushInput_;
    int budget_;
    engine::PersonInput* person_;
    int framesLeft_ = 0;
};

// The world's person-like hand, made on first use; none while a replay brings the input.
engine::PersonInput* PersonFor(Runtime& runtime, const AutoplayOptions& options) {
    if (!options.person || !options.pushInput) return nullptr;
    engine::World& world = runtime.GetWorld();
    if (auto* hand = world.GetModule<engine::PersonInput>()) return hand;
    const engine::PersonStyle style =
        *options.person == engine::PointerDevice::Mouse ? engine::PersonStyle::Mouse() : engine::PersonStyle{};
    return &world.AddModule<engine::PersonInput>(world, style, runtime.Options().seed);
}

// Empty while there is no place to press: the button is null, hidden by itself or a parent, or has
// no rectangle on the screen. Autoplay asks again each frame.
std::optional<engine::Vector2> ButtonCenter(const engine::Button* button) {
    if (!button || !button->Owner().IsActiveInHierarchy()) return std::nullopt;
    const auto* rect = button->Owner().GetComponent<engine::RectTransform>();
    const auto screen = rect ? rect->ScreenRect() : std::nullopt;
    if (!screen) return std::nullopt;
    return screen->Center();
}

// Level names come from data files: quote them as JSON strings.
std::string JsonString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // The cast below keeps bytes from 0x80 up, as in UTF-8 names, out of the control range
        // where char is signed; they pass through unchanged.
        if (c == '"' || c == '\\')
            quoted += fmt::format("\\{}", c);
        else if (static_cast<unsigned char>(c) < 0x20)
            quoted += fmt::format("\\u{:04x}", static_cast<int>(c));
        else
            quoted += c;
    }
    return quoted + '"';
}

void Print(std::ostream& out, const LevelReport& r, bool json) {
    if (json)
        out << fmt::format(
            "{{\"level\":{},\"name\":{},\"result\":{},\"gameTime\":{:.3f},\"wallTime\":{:.4f},"
            "\"spinSpeed\":{:.2f},\"hits\":{}}}\n",
            r.number, JsonString(r.name), JsonString(r.result), r.gameSeconds, r.wallSeconds, r.spinSpeed, r.hits);
    else
        out << fmt::format("level {} {:<12} {:<8} {:6.2f} s game {:7.3f} s wall  spin {:4.2f}  hits {}\n", r.number,
                           r.name, r.result, r.gameSeconds, r.wallSeconds, r.spinSpeed, r.hits);
}

}  // namespace

void PrintAutoplaySummary(std::ostream& out, const AutoplayResult& result, int asked, bool json) {
    int won = 0;
    for (const LevelReport& r : result.levels) won += r.result == "VICTORY";
    const int played = static_cast<int>(result.levels.size());
    if (json) {
        out << fmt::format("{{\"summary\":{{\"levels\":{},\"won\":{},\"lost\":{},\"complete\":{}", played, won,
                           played - won, result.Complete());
        if (!result.Complete()) out << fmt::format(",\"stoppedEarly\":{}", JsonString(result.stoppedEarly));
        out << "}}\n";
        return;
    }
    out << fmt::format("{} {} played: {} won, {} lost\n", played, played == 1 ? "level" : "levels", won, played - won);
    if (!result.Complete())
        out << fmt::format("stopped early after {} of {} {}: {}\n", played, asked, asked == 1 ? "level" : "levels",
                           result.stoppedEarly);
}

namespace {

// Why the bot could not go on: its budget for the level ran out, or the application closed.
std::string Stalled(const Bot& bot, const std::string& what, int budget) {
    // Frames left over mean the wait failed because RunFrame returned false.
    if (!bot.OutOfFrames()) return "the application stopped";
    return fmt::format("{} within {} frames", what, budget);
}

}  // namespace

AutoplayResult Autoplay(Runtime& runtime, const AutoplayOptions& options, std::ostream& out) {
    engine::World& world = runtime.GetWorld();
    auto* loop = world.FindObjectOfType<Mirefold::StateGameController>();
    auto* panel = world.FindObjectOfType<Mirefold::GameOverUI>();
    AutoplayResult result;
    if (!loop || !loop->GetLevelStorage()) {
        result.stoppedEarly = "the scene has no game loop with a level list";
        if (options.summary) PrintAutoplaySummary(out, result, options.count, options.json);
        return result;
    }
    const int count = options.count > 0 ? options.count : static_cast<int>(loop->GetLevelStorage()->levelAssets.size());
    const int budget = options.frameBudgetPerLevel;

    Bot bot(runtime, options.pushInput, budget, PersonFor(runtime, options));
    while (static_cast<int>(result.levels.size()) < count) {
        bot.StartLevel();
        if (!bot.FramesUntil([&] { return loop->CurrentState() == State::Playing; })) {
            result.stoppedEarly = Stalled(bot, "no level started", budget);
            break;
        }
        const double started = world.GetTime().time;
        const Mirefold::GameSession* session = loop->CurrentSession();
        LevelReport report;
        report.number = loop->GetLevelStorage()->GetLevelIndex(session->GetLevelAsset()) + 1;
        report.name = session->GetLevelController() ? session->GetLevelController()->Owner().Name() : "?";
        const auto wallStart = std::chrono::steady_clock::now();
        // A runner level gets the runner's player; any other level the tapping one. A
        // replay brings its own input, so the runner's player only watches then.
        std::optional<RunnerBot> runner = RunnerBot::For(world, session->GetLevelController(), options.steer, bot.Person());
        int frame = 0;
        const bool ended = bot.FramesUntil([&] {
            if (loop->CurrentState() == State::GameEnded) return true;
            if (runner) {
                runner->Step(options.pushInput);
            } else if (++frame % kTapEveryFrames == 0 && (!bot.Person() || !bot.Person()->Busy())) {
                bot.Tap(bot.ScreenCenter());
            }
            return false;
        });
        report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        if (runner) {
            report.spinSpeed = runner->SpinSpeed();
            report.hits = runner->Hits();
        }
        if (!ended) {
            result.stoppedEarly = Stalled(bot, fmt::format("level {} ({}) did not end", report.number, report.name), budget);
            break;
        }
        report.gameSeconds = world.GetTime().time - started;
        report.stateDigest = WorldDigest(world);
        report.result = panel && panel->title ? panel->title->text : (loop->IsCurrentSessionVictory() ? "VICTORY" : "DEFEAT");
        Print(out, report, options.json);
        result.levels.push_back(report);
        if (static_cast<int>(result.levels.size()) >= count) break;
        if (!panel) {
            result.stoppedEarly = "the scene has no game-over panel to go on to the next level";
            break;
        }

        // Wait for the panel's buttons, then take the next level after a win and the
        // same one again after a loss, as a player would.
        std::optional<engine::Vector2> target;
        const bool shown = bot.FramesUntil([&] {
            target = ButtonCenter(panel->nextButton.Get());
            if (!target) target = ButtonCenter(panel->replayButton.Get());
            return target.has_value();
        });
        if (!shown) {
            result.stoppedEarly = Stalled(bot, "the game-over panel's buttons did not appear", budget);
            break;
        }
        for (int i = 0; i < 20; ++i) bot.Frame();  // let the fade settle: the buttons are interactable
        if (loop->CurrentState() == State::GameEnded) bot.Tap(*target);
        int unanswered = 0;
        if (!bot.FramesUntil([&] {
                if (loop->CurrentState() != State::GameEnded) return true;
                // A person's press can miss or come early: press again while the panel stays.
                if (bot.Person() && ++unanswered % kPersonPanelRetryFrames == 0) {
                    target = ButtonCenter(panel->nextButton.Get());
                    if (!target) target = ButtonCenter(panel->replayButton.Get());
                    if (target) bot.Tap(*target);
                }
                return false;
            })) {
            result.stoppedEarly = Stalled(bot, "the game-over panel did not lead on", budget);
            break;
        }
    }
    if (options.summary) PrintAutoplaySummary(out, result, count, options.json);
    return result;
}

}  // namespace app
