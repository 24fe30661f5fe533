// Which levels --levels picks, and how runs over several seeds add up.

#include "LevelChoice.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace app {
namespace {

struct ChoiceCase {
    const char* text;
    std::vector<int> levels;  // empty: refused
    const char* error;        // part of the message when refused
};

class LevelChoices : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(LevelChoices, PickLevelsOfTheListOrSayWhyNot) {
    const auto& c = GetParam();
    std::string error;
    // The list has 8 levels and numbering starts at 1, so 0 and 9 are the nearest values that must
    // be refused.
    const auto picked = ParseLevelChoice(c.text, 8, error);
    if (c.levels.empty()) {
        EXPECT_FALSE(picked);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    } else {
        // Stops the test on a refusal, because the next line dereferences the result.
        ASSERT_TRUE(picked) << error;
        EXPECT_EQ(*picked, c.levels);
    }
}

// A repeated number is kept, so 3,3 picks level 3 twice. A gap between commas is refused as not a
// number rather than skipped.
INSTANTIATE_TEST_SUITE_P(Cases, LevelChoices,
                         ::testing::Values(ChoiceCase{"all", {1, 2, 3, 4, 5, 6, 7, 8}, ""},
                                           ChoiceCase{"1,3", {1, 3}, ""},
                                           ChoiceCase{"8", {8}, ""},
                                           ChoiceCase{"3,3", {3, 3}, ""},
                                           ChoiceCase{"0", {}, "no level 0"},
                                           ChoiceCase{"9", {}, "no level 9"},
                                           ChoiceCase{"1,,3", {}, "is not a number"},
                                           ChoiceCase{"two", {}, "\"two\" is not a number"},
                                           ChoiceCase{"", {}, "is not a number"}));

struct LevelCase {
    const char* text;
    int level;          // 0: refused
    const char* error;  // part of the message when refused
};

class ChosenLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ChosenLevels, AreANumberOrANameOfTheListAndARefusalNamesTheLevels) {
    const auto& c = GetParam();
    const std::vector<std::string> names{"Warmup", "Quickfire", "Level3"};
    std::string error;
    const std::optional<int> level = ParseLevel(c.text, names, error);
    if (c.level == 0) {
        EXPECT_FALSE(level) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    } else {
        EXPECT_EQ(level, c.level) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChosenLevels,
    ::testing::Values(LevelCase{"1", 1, ""}, LevelCase{"3", 3, ""}, LevelCase{"Quickfire", 2, ""},
                      LevelCase{"Level3", 3, ""},
                      LevelCase{"0", 0, "--level 0: no such level; the levels are 1 Warmup, 2 Quickfire, 3 Level3"},
                      LevelCase{"4", 0, "the levels are 1 Warmup, 2 Quickfire, 3 Level3"},
                      LevelCase{"-1", 0, "no such level"}, LevelCase{"2x", 0, "no such level"},
                      LevelCase{"warmup", 0, "no such level"}, LevelCase{" 1", 0, "no such level"}));

TEST(ChosenLevelsTest, ASceneWithoutALevelListIsSaidSo) {
    std::string error;
    EXPECT_FALSE(ParseLevel("1", {}, error));
    EXPECT_NE(error.find("--level 1: the scene has no level list"), std::string::npos) << error;
}

TEST(BalanceTableTest, CountsWinsPerLevelOverRuns) {
    BalanceTable table;
    // Each value is the outcome of level 2 in one run, while level 1 is won every time. That gives
    // 3 of 3 and 2 of 3, printed as 66.7 %.
    for (const char* second : {"VICTORY", "DEFEAT", "VICTORY"}) {
        AutoplayResult run;
        run.levels.push_back({1, "Level1", "VICTORY"});
        run.levels.push_back({2, "Level2", second});
        table.Add(run);
    }
    std::ostringstream out;
    table.Print(out, 3);
    // The match includes the padding between columns, so a change of column width in Print fails
    // here even when the numbers are right.
    EXPECT_NE(out.str().find("level 1 Level1       won   3 of   3  100.0 %"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("level 2 Level2       won   2 of   3   66.7 %"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace app
