#include "template/utils/ListExt.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace Mirefold {
namespace {

TEST(ListExtTest, ShortListsAreLeftAloneAndDrawNothing) {
    ListExt::Seed(5);
    engine::Random reference(5);
    std::vector<int> empty, one{7};
    ListExt::Shuffle(empty);
    ListExt::Shuffle(one);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{7});
    EXPECT_EQ(ListExt::SharedRandom().NextUInt(), reference.NextUInt());  // nothing was drawn
}

TEST(ListExtTest, TwoElementsDrawOnceFromZeroAndOne) {
    ListExt::Seed(9);
    engine::Random reference(9);
    std::vector<int> list{1, 2};
    ListExt::Shuffle(list);
    const int k = reference.Range(0, 2);
    const std::vector<int> expected = k == 0 ? std::vector<int>{2, 1} : std::vector<int>{1, 2};
    EXPECT_EQ(list, expected);
    EXPECT_EQ(ListExt::SharedRandom().NextUInt(), reference.NextUInt());
}

TEST(ListExtTest, ShuffleIsAPermutationAndReachesEveryOrder) {
    ListExt::Seed(1);
    std::map<std::vector<int>, int> seen;
    for (int i = 0; i < 600; ++i) {
        std::vector<int> list{1, 2, 3};
        ListExt::Shuffle(list);
        std::vector<int> sorted = list;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<int>{1, 2, 3}));
        ++seen[list];
    }
    EXPECT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen) EXPECT_GT(count, 60);
}

}  // namespace
}  // namespace Mirefold
