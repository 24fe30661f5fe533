/*
 * Exercises the typed handles for persisted values, which are built from a key and a default, each
 * given as a plain value or a callable. Value() without an argument reads and with one writes,
 * through the store the fixture installed. The tests also read and write that store directly, to
 * see which key and which stored type a handle really uses.
 */
#include "FlowFixture.hpp"

namespace Mirefold::testing {
namespace {

using PP = PlayerPrefPersistent;

class PlayerPrefPersistentTest : public FlowFixture {};

TEST_F(PlayerPrefPersistentTest, AbsentKeysReadTheDefaultWhichIsProducedOnEveryRead) {
    int produced = 0;
    // The comma expression counts the call and then returns -1. Two reads give a count of 2, so
    // the default is neither remembered in the handle nor written to the store.
    PP::Int level("PLAYER_ACHIEVED_LEVEL", std::function<int32_t()>([&] { return ++produced, -1; }));
    EXPECT_EQ(level.Value(), -1);
    EXPECT_EQ(level.Value(), -1);
    EXPECT_EQ(produced, 2);
}

TEST_F(PlayerPrefPersistentTest, EachHandleUsesItsStoreType) {
    PP::Int i("i", 0);
    PP::Float f("f", 0.5f);
    PP::String s("s", std::string("none"));
    PP::Boolean b("b", true);
    EXPECT_EQ(f.Value(), 0.5f);
    EXPECT_EQ(s.Value(), "none");
    EXPECT_TRUE(b.Value());
    i.Value(42);
    f.Value(0.25f);
    s.Value("quoted 'text'");
    b.Value(false);
    EXPECT_EQ(store->GetInt("i", 0), 42);
    EXPECT_EQ(store->GetFloat("f", 0), 0.25f);
    EXPECT_EQ(store->GetString("s", ""), "quoted 'text'");
    // The fallback 7 would come back if the entry were absent, so a 0 proves that false was stored
    // as an integer.
    EXPECT_EQ(store->GetInt("b", 7), 0);
}

TEST_F(PlayerPrefPersistentTest, BooleansAreIntegersAndAnyNonZeroReadsTrue) {
    PP::Boolean flag("AudioPreference__BGM_ON", false);
    struct Case {
        int32_t stored;
        bool reads;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{-5, true}}) {
        // Written past the handle, because the handle itself stores only 0 or 1 for a bool.
        store->SetInt("AudioPreference__BGM_ON", c.stored);
        EXPECT_EQ(flag.Value(), c.reads) << c.stored;
    }
    flag.Value(true);
    EXPECT_EQ(store->GetInt("AudioPreference__BGM_ON", 9), 1);
}

TEST_F(PlayerPrefPersistentTest, WritingTheDefaultStillCreatesTheEntry) {
    PP::Float volume("AudioPreference__FX_VOL", 1.0f);
    // Only HasKey can tell the difference here, since a read gives 1.0 with or without the entry.
    EXPECT_FALSE(store->HasKey("AudioPreference__FX_VOL"));
    volume.Value(1.0f);
    EXPECT_TRUE(store->HasKey("AudioPreference__FX_VOL"));
}

TEST_F(PlayerPrefPersistentTest, TwoHandlesOnOneKeyAgree) {
    // The defaults differ on purpose: b would read 5 if it missed the value written through a.
    PP::Int a("shared", 0), b("shared", 5);
    a.Value(3);
    EXPECT_EQ(b.Value(), 3);
    b.Value(4);
    EXPECT_EQ(a.Value(), 4);
}

TEST_F(PlayerPrefPersistentTest, AKeyFunctionIsAskedAtEveryAccess) {
    std::string key = "first";
    PP::Int moving(std::function<std::string()>([&] { return key; }), 0);
    moving.Value(1);
    key = "second";
    // The key is now "second", which has no entry, so the default 0 is read and not the 1 kept
    // under "first".
    EXPECT_EQ(moving.Value(), 0);
    moving.Value(2);
    EXPECT_EQ(store->GetInt("first", 0), 1);
    EXPECT_EQ(store->GetInt("second", 0), 2);
}

// Plain lambdas, function pointers and capturing lambdas, for keys and defaults of every
// value type; a captureless lambda also converts to bool, which must not make the
// Boolean handle ambiguous or treat the lambda as the value true.
bool False() { return false; }
std::string KeyOfB() { return "b"; }

TEST_F(PlayerPrefPersistentTest, AnyCallableServesAsKeyOrDefaultForEveryValueType) {
    int calls = 0;
    PP::Boolean boolean("b", [] { return true; });
    // Shares the absent key "b" with the handle above but has the opposite default, so the two
    // read differently until "b" is written.
    PP::Boolean fromPointer(&KeyOfB, &False);
    PP::Boolean counted([&calls] { return ++calls, std::string("c"); }, [] { return false; });
    PP::Int integer([] { return std::string("i"); }, [] { return 41; });
    PP::Float real("f", [] { return 0.5; });  // a double converts
    PP::String text([] { return "s"; }, [] { return "fallback"; });
    EXPECT_TRUE(boolean.Value());
    EXPECT_FALSE(fromPointer.Value());
    EXPECT_FALSE(counted.Value());
    // Building the handle did not call the key function, and the one read called it once, even
    // though it fell back to the default.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(integer.Value(), 41);
    EXPECT_EQ(real.Value(), 0.5f);
    EXPECT_EQ(text.Value(), "fallback");
    integer.Value(7);
    text.Value("set");
    EXPECT_EQ(store->GetInt("i", 0), 7);
    EXPECT_EQ(store->GetString("s", ""), "set");
    boolean.Value(false);  // "b" is shared with fromPointer
    EXPECT_FALSE(fromPointer.Value());
    EXPECT_FALSE(boolean.Value());
}

}  // namespace
}  // namespace Mirefold::testing
