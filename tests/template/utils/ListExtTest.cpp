/*
 * Checks the in-place shuffle and the shared random generator it draws from. Seeding that
 * generator and a separate reference alike lets the tests predict a shuffle and, by comparing the
 * next number from each, tell how many draws it used. Other tests check that the result is a
 * permutation and that it does not depend on the container or element type.
 */
#include "template/utils/ListExt.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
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
    // The upper bound is exclusive, so k is 0 or 1. Drawing 0 swaps the two elements and drawing 1
    // leaves them, which makes both orders possible.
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
    // Six orders over 600 shuffles average 100 each. The bound of 60 leaves room for chance, and
    // the fixed seed makes the outcome repeatable.
    for (const auto& [order, count] : seen) EXPECT_GT(count, 60);
}

// The same draws shuffle any list alike: proxy elements (std::vector<bool>), fixed
// arrays and move-only elements all end in the order a plain int list takes.
TEST(ListExtTest, AnyListWithSwappableElementsShufflesTheSameWay) {
    ListExt::Seed(3);
    std::vector<int> reference{0, 1, 2, 3, 4, 5};
    ListExt::Shuffle(reference);

    // Seeding again before each list replays the same draws, without which the orders could not be
    // compared.
    ListExt::Seed(3);
    // Only the first element is true, so after the shuffle the true bit marks where the reference
    // list holds 0.
    std::vector<bool> bits{true, false, false, false, false, false};
    ListExt::Shuffle(bits);
    ListExt::Seed(3);
    std::array<char, 6> letters{'a', 'b', 'c', 'd', 'e', 'f'};
    ListExt::Shuffle(letters);
    ListExt::Seed(3);
    std::vector<std::unique_ptr<int>> owned;
    for (int i = 0; i < 6; ++i) owned.push_back(std::make_unique<int>(i));
    ListExt::Shuffle(owned);

    for (size_t i = 0; i < reference.size(); ++i) {
        EXPECT_EQ(bits[i], reference[i] == 0) << i;
        EXPECT_EQ(letters[i], 'a' + reference[i]) << i;
        EXPECT_EQ(*owned[i], reference[i]) << i;
    }
}

}  // namespace
}  // namespace Mirefold
