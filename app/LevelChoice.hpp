#pragma once
/// The levels `--levels` picks out of the level list, and the balance table that sums up
/// runs over several seeds.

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
