#include "Autoplay.hpp"

#include "Runtime.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/RectTransform.hpp"
#include "template/flow/GameOverUI.hpp"
#include "template/flow/StateGameController.hpp"

#include <fmt/format.h>

#include <ostream>

namespace app {
namespace {

using State = Mirefold::StateGameController::State;

// Ten minutes of game time at 60 frames a second: a level that never ends stops here.
constexpr int kFrameBudget = 60 * 600;
constexpr int kTapEveryFrames = 9;

class Bot {
public:
    Bot(Runtime& runtime, bool pushInput) : runtime_(runtime), pushInput_(pushInput) {}

    bool Frame() {
        if (framesLeft_-- <= 0) return false;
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
    int framesLeft_ = kFrameBudget;
};

std::optional<engine::Vector2> ButtonCenter(const engine::Button* button) {
    if (!button || !button->Owner().IsActiveInHierarchy()) return std::nullopt;
    const auto* rect = button->Owner().GetComponent<engine::RectTransform>();
    const auto screen = rect ? rect->ScreenRect() : std::nullopt;
    if (!screen) return std::nullopt;
    return screen->Center();
}

void Print(std::ostream& out, const LevelReport& r, bool json) {
    if (json)
        out << fmt::format("{{\"level\":{},\"name\":\"{}\",\"result\":\"{}\",\"gameTime\":{:.3f}}}\n", r.number,
                           r.name, r.result, r.gameSeconds);
    else
        out << fmt::format("level {} {:<12} {:<8} {:6.2f} s\n", r.number, r.name, r.result, r.gameSeconds);
}

}  // namespace

std::vector<LevelReport> Autoplay(Runtime& runtime, const AutoplayOptions& options, std::ostream& out) {
    engine::World& world = runtime.GetWorld();
    auto* loop = world.FindObjectOfType<Mirefold::StateGameController>();
    auto* panel = world.FindObjectOfType<Mirefold::GameOverUI>();
    std::vector<LevelReport> reports;
    if (!loop || !loop->GetLevelStorage()) return reports;
    const int count = options.count > 0 ? options.count : static_cast<int>(loop->GetLevelStorage()->levelAssets.size());

    Bot bot(runtime, options.pushInput);
    while (static_cast<int>(reports.size()) < count) {
        if (!bot.FramesUntil([&] { return loop->CurrentState() == State::Playing; })) break;
        const double started = world.GetTime().time;
        const Mirefold::GameSession* session = loop->CurrentSession();
        LevelReport report;
        report.number = loop->GetLevelStorage()->GetLevelIndex(session->GetLevelAsset()) + 1;
        report.name = session->GetLevelController() ? session->GetLevelController()->Owner().Name() : "?";
        int frame = 0;
        const bool ended = bot.FramesUntil([&] {
            if (loop->CurrentState() == State::GameEnded) return true;
            if (++frame % kTapEveryFrames == 0) bot.Tap(bot.ScreenCenter());
            return false;
        });
        if (!ended) break;
        report.gameSeconds = world.GetTime().time - started;
        report.result = panel && panel->title ? panel->title->text : (loop->IsCurrentSessionVictory() ? "VICTORY" : "DEFEAT");
        Print(out, report, options.json);
        reports.push_back(report);
        if (static_cast<int>(reports.size()) >= count || !panel) break;

        // Wait for the panel's buttons, then take the next level after a win and the
        // same one again after a loss, as a player would.
        std::optional<engine::Vector2> target;
        if (!bot.FramesUntil([&] {
                target = ButtonCenter(panel->nextButton.Get());
                if (!target) target = ButtonCenter(panel->replayButton.Get());
                return target.has_value();
            }))
            break;
        for (int i = 0; i < 20; ++i) bot.Frame();  // let the fade settle: the buttons are interactable
        const bool stillEnded = loop->CurrentState() == State::GameEnded;
        if (stillEnded) bot.Tap(*target);
        if (!bot.FramesUntil([&] { return loop->CurrentState() != State::GameEnded; })) break;
    }
    int won = 0;
    for (const LevelReport& r : reports) won += r.result == "VICTORY";
    if (options.json)
        out << fmt::format("{{\"summary\":{{\"levels\":{},\"won\":{},\"lost\":{}}}}}\n", reports.size(), won,
                           static_cast<int>(reports.size()) - won);
    else
        out << fmt::format("{} levels played: {} won, {} lost\n", reports.size(), won,
                           static_cast<int>(reports.size()) - won);
    return reports;
}

}  // namespace app
