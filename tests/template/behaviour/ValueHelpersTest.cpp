/*
 * Checks value wrappers that read and write through callbacks, and a pool that reports each step
 * of an object's life through callbacks. A conditional variable chooses between two sides, and a
 * query variable searches a list of such conditionals and can hold on to its choice. The tests
 * back the callbacks with their own locals or members, so flipping a flag or writing a value shows
 * directly which side was used.
 */
#include "template/behaviour/ObjectPooling.hpp"
#include "template/behaviour/QueryVariable.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Mirefold::Utils::ConditionalVariable;
using Mirefold::Utils::ObjectPooling;
using Mirefold::Utils::QueryVariable;
using Mirefold::Utils::QueryVariableBuilder;
using Variable = ConditionalVariable<int>::Variable;

TEST(ConditionalVariableTest, ReadsAndWritesFollowTheConditionOnEveryAccess) {
    int left = 1, right = 2;
    bool useLeft = true;
    // The callbacks capture by reference, so changing useLeft later redirects the same object: 10
    // goes to left, 20 to right.
    ConditionalVariable<int> value(Variable([&] { return left; }, [&](int v) { left = v; }),
                                   Variable([&] { return right; }, [&](int v) { right = v; }),
                                   [&] { return useLeft; });
    EXPECT_EQ(value.Value(), 1);
    value.SetValue(10);
    useLeft = false;
    EXPECT_EQ(value.Value(), 2);
    value.SetValue(20);
    EXPECT_EQ(left, 10);
    EXPECT_EQ(right, 20);
}

TEST(ConditionalVariableTest, WithoutAConditionTheTrueSideIsUsed) {
    ConditionalVariable<int> value(3, 4, {});
    EXPECT_EQ(value.Value(), 3);
}

TEST(ConditionalVariableTest, VariableFormsOfConstantReads) {
    std::vector<int> written;
    // Reading and writing are independent: the writer receives 9, yet the value read stays 5.
    Variable constantWithWriter(5, [&](int v) { written.push_back(v); });
    constantWithWriter.SetValue(9);
    EXPECT_EQ(constantWithWriter.Value(), 5);
    EXPECT_EQ(written, (std::vector<int>{9}));

    Variable constant(7);
    // Without a writer the write is dropped silently, whereas reading a default-made Variable
    // throws.
    constant.SetValue(8);
    EXPECT_EQ(constant.Value(), 7);

    EXPECT_THROW(Variable().Value(), std::logic_error);
}

class QueryVariableTest : public ::testing::Test {
protected:
    bool highHolds = false;
    bool lowHolds = true;
    // Must stay declared before query, because members are initialised in order and query refers
    // to an object obtained from the builder.
    QueryVariableBuilder<std::string> builder;
    QueryVariable<std::string>& query = builder.AddConditional("high", [this] { return highHolds; })
                                            .AddConditional("low", [this] { return lowHolds; })
                                            .Fallback("fallback")
                                            .GetQueryVariable();
};

TEST_F(QueryVariableTest, TheFirstHoldingCandidateWinsElseTheFallback) {
    EXPECT_EQ(query.Value(), "low");
    highHolds = true;
    EXPECT_EQ(query.Value(), "high");
    highHolds = lowHolds = false;
    EXPECT_EQ(query.Value(), "fallback");
}

TEST_F(QueryVariableTest, StaticCacheKeepsTheFirstChoiceUntilCleared) {
    // Set through the builder but seen through query, as both work on the same object.
    builder.StaticCache(true);
    EXPECT_EQ(query.Value(), "low");
    highHolds = true;
    EXPECT_EQ(query.Value(), "low");
    query.ClearCache();
    EXPECT_EQ(query.Value(), "high");
}

TEST_F(QueryVariableTest, SwitchingTheCacheOnReusesTheLastRead) {
    EXPECT_EQ(query.Value(), "low");
    highHolds = true;
    // The read above ran with the cache off but was still remembered, so "low" is kept although
    // "high" now holds.
    query.StaticCache = true;
    EXPECT_EQ(query.Value(), "low");
}

TEST(QueryVariableWriteTest, WritesGoToTheChosenOrCachedVariable) {
    int a = 0, b = 0;
    bool first = true;
    // The fallback is empty. The second entry has no condition, so it is chosen whenever the first
    // does not hold.
    QueryVariable<int> query(Variable(), std::vector<ConditionalVariable<int>>{
                                             {Variable([&] { return a; }, [&](int v) { a = v; }), Variable(),
                                              [&] { return first; }},
                                             {Variable([&] { return b; }, [&](int v) { b = v; }), Variable(), {}}});
    query.SetValue(1);
    first = false;
    query.SetValue(2);
    query.StaticCache = true;
    first = true;
    // Though the first condition holds again, b goes from 2 to 3 and a stays 1.
    query.SetValue(3);  // cached: the second, chosen by the last write
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
}

TEST(QueryVariableWriteTest, NoCandidateAndNoFallbackIsAnError) {
    QueryVariableBuilder<int> builder;
    builder.AddConditional(1, [] { return false; });
    EXPECT_THROW(builder.GetQueryVariable().Value(), std::logic_error);
    EXPECT_THROW(builder.GetQueryVariable().SetValue(2), std::logic_error);
}

// Each pooled object is a number; the log shows which callback saw which object.
class ObjectPoolingTest : public ::testing::Test {
protected:
    int created = 0;
    std::vector<std::string> log;
    // The callbacks are, in order: create, destroy, reset, before adding, on leaving. Declared
    // last, the pool is destroyed before the counter and log they use.
    ObjectPooling<int> pool{[this] { return ++created; }, [this](int o) { Note("destroy", o); },
                            [this](int& o) { Note("reset", o); }, [this](int& o) { Note("add", o); },
                            [this](int& o) { Note("leave", o); }};

    void Note(const char* what, int o) { log.push_back(std::string(what) + std::to_string(o)); }
};

TEST_F(ObjectPoolingTest, TheFirstGetRefillsTenAndHandsOutTheLastCreated) {
    const int got = pool.Get();
    EXPECT_EQ(got, 10);
    EXPECT_EQ(created, 10);
    EXPECT_EQ(pool.IdleCount(), 9u);
    // Ten objects log add and reset on entry, 20 lines, and the one handed out logs reset and
    // leave.
    ASSERT_EQ(log.size(), 22u);
    EXPECT_EQ(log[0], "add1");  // every new object enters through Add: preAddToPool, then reset
    EXPECT_EQ(log[1], "reset1");
    EXPECT_EQ((std::vector<std::string>(log.end() - 2, log.end())), (std::vector<std::string>{"reset10", "leave10"}));
}

TEST_F(ObjectPoolingTest, AddedObjectsLeaveLastInFirstOut) {
    pool.Add(100);
    pool.Add(200);
    log.clear();
    EXPECT_EQ(pool.Get(), 200);
    EXPECT_EQ(pool.Get(), 100);
    // Idle objects were available, so nothing had to be created.
    EXPECT_EQ(created, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"reset200", "leave200", "reset100", "leave100"}));
}

TEST_F(ObjectPoolingTest, PregenerateOffsetRefusesValuesBelowOne) {
    struct Case {
        int set;
        int expected;
    };
    // The cases build on each other: 0 and -5 are ignored and leave the 3 set before them.
    for (const Case c : {Case{3, 3}, Case{0, 3}, Case{-5, 3}, Case{1, 1}}) {
        pool.SetPregenerateOffset(c.set);
        EXPECT_EQ(pool.PregenerateOffset(), c.expected) << "set " << c.set;
    }
    // Refused as well, so the 1 from the last case stands and Get creates a single object.
    pool.SetPregenerateOffset(0);
    pool.Get();
    EXPECT_EQ(created, 1);
}

TEST_F(ObjectPoolingTest, DestroyPoolDestroysNewestFirstAndEmptiesThePool) {
    pool.SetPregenerateOffset(3);
    pool.Get();  // takes 3, leaves 1 and 2
    log.clear();
    pool.DestroyPool();
    // Object 3 was handed out, so the pool no longer holds it and does not destroy it.
    EXPECT_EQ(log, (std::vector<std::string>{"destroy2", "destroy1"}));
    EXPECT_EQ(pool.IdleCount(), 0u);
    log.clear();
    pool.DestroyPool();
    EXPECT_TRUE(log.empty());
}

TEST(ObjectPoolingErrorTest, RefillWithoutInstantiateIsAnError) {
    ObjectPooling<int> pool({}, {});
    EXPECT_THROW(pool.Get(), std::logic_error);
    // The failed Get leaves the pool usable, and an added object passes through without any
    // callbacks set.
    pool.Add(4);
    EXPECT_EQ(pool.Get(), 4);
}

}  // namespace
