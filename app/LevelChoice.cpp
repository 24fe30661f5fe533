#include "LevelChoice.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <ostream>

#include "Runtime.hpp"
#include "template/flow/StateGameController.hpp"

namespace app {

void StoreProgressBefore(Runtime& runtime, int level) {
    // The stored value is the 0-based index of the last level won.
    runtime.Store().SetInt(Mirefold::StateGameController::kAchievedLevelKey, level - 2);
}

std::optional<int> ParseLevel(const std::string& text, const std::vector<std::string>& names, std::string& error) {
    const int count = static_cast<int>(names.size());
    int number = 0;
    const auto [rest, code] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (code == std::errc() && rest == text.data() + text.size() && number >= 1 && number <= count) return number;
    const auto named = std::find(names.begin(), names.end(), text);
    if (named != names.end()) return static_cast<int>(named - names.begin()) + 1;
    if (names.empty()) {
        error = fmt::format("--level {}: the scene has no level list", text);
        return std::nullopt;
    }
    std::string levels;
    for (int i = 0; i < count; ++i) levels += fmt::format("{}{} {}", i ? ", " : "", i + 1, names[i]);
    error = fmt::format("--level {}: no such level; the levels are {}", text, levels);
    return std::nullopt;
}

std::vector<std::string> LevelNames(Runtime& runtime) {
    std::vector<std::string> names;
    const auto* loop = runtime.GetWorld().FindObjectOfType<Mirefold::StateGameController>();
    if (!loop || !loop->GetLevelStorage()) return names;
    for (const auto& level : loop->GetLevelStorage()->levelAssets) names.push_back(level ? level->Name() : "?");
    return names;
}

bool StartAtLevel(Runtime& runtime, const std::string& text, std::string& error) {
    const std::optional<int> level = ParseLevel(text, LevelNames(runtime), error);
    if (!level) return false;
    StoreProgressBefore(runtime, *level);
    return true;
}

std::optional<std::vector<int>> ParseLevelChoice(const std::string& text, int levelCount, std::string& error) {
    std::vector<int> levels;
    if (text == "all") {
        for (int i = 1; i <= levelCount; ++i) levels.push_back(i);
    } else {
        size_t start = 0;
        // The `<=` gives an empty text, or one ending in a comma, a last empty item, which is
        // refused. "1,3" is read at 0 and 2, then start is 4 and the loop ends.
        while (start <= text.size()) {
            const size_t end = std::min(text.find(',', start), text.size());
            const std::string_view item(text.data() + start, end - start);
            int number = 0;
            const auto [rest, code] = std::from_chars(item.data(), item.data() + item.size(), number);
            if (item.empty() || code != std::errc() || rest != item.data() + item.size()) {
                error = fmt::format("--levels expects \"all\" or level numbers such as 1,3; \"{}\" is not a number", item);
                return std::nullopt;
            }
            if (number < 1 || number > levelCount) {
                error = fmt::format("--levels: there is no level {} (the level list has {})", number, levelCount);
                return std::nullopt;
            }
            // Order and repeats are kept: "3,1,3" gives three entries.
            levels.push_back(number);
            start = end + 1;
        }
    }
    // Reached with "all" and a list of no levels; the other branch has added a number or returned.
    if (levels.empty()) {
        error = "--levels: the level list is empty";
        return std::nullopt;
    }
    return levels;
}

void BalanceTable::Add(const AutoplayResult& run) {
    for (const LevelReport& level : run.levels) {
        auto row = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.number == level.number; });
        if (row == rows_.end()) {
            rows_.push_back({level.number, level.name, 0, 0});
            // push_back may move the rows, so the iterator is taken afresh.
            row = rows_.end() - 1;
        }
        ++row->plays;
        row->wins += level.result == "VICTORY";
    }
}

void BalanceTable::Print(std::ostream& out, int seeds) const {
    // Sorts a copy, which leaves the table itself in the order levels were first met.
    std::vector<Row> rows = rows_;
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.number < b.number; });
    out << fmt::format("balance over {} seeds:\n", seeds);
    for (const Row& r : rows)
        out << fmt::format("  level {} {:<12} won {:>3} of {:>3}  {:5.1f} %\n", r.number, r.name, r.wins, r.plays,
                           r.plays ? 100.0 * r.wins / r.plays : 0.0);
}

}  // namespace app
