#pragma once
/// The levels `--levels` and `--level` pick out of the level list, and the balance table
/// that sums up runs over several seeds.

#include "Autoplay.hpp"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace app {

class Runtime;

/// "all" or a comma-separated list of 1-based level numbers ("1,3"), against a list of
/// `levelCount` levels. Empty, with `error` set, when the text names no level or one
/// outside the list.
std::optional<std::vector<int>> ParseLevelChoice(const std::string& text, int levelCount, std::string& error);

/// `--level`: a 1-based number or a name of `names` (the level list's assets, in order),
/// giving the 1-based number. Unset, with `error` naming every level there is, otherwise.
std::optional<int> ParseLevel(const std::string& text, const std::vector<std::string>& names, std::string& error);

/// The names of the levels of the loaded scene's level list, in order; empty without one.
std::vector<std::string> LevelNames(Runtime& runtime);

/// `--level` in a runtime whose scene is loaded and has not run a frame: stores the
/// progress so that the level list's first load is the chosen level. False, with `error`,
/// when the text names no level of the list.
bool StartAtLevel(Runtime& runtime, const std::string& text, std::string& error);

/// Sets the stored progress as a player's who has just won the level before `level`
/// (1-based), so that the level list's next load is `level`, as the list would load it.
void StoreProgressBefore(Runtime& runtime, int level);

/// Wins and plays of each level over several runs.
class BalanceTable {
public:
    void Add(const AutoplayResult& run);
    /// One line a level: number, name, wins out of plays and the win rate.
    void Print(std::ostream& out, int seeds) const;

private:
    struct Row {
        int number = 0;
        std::string name;
        int plays = 0;
        int wins = 0;
    };
    std::vector<Row> rows_;
};

}  // namespace app
