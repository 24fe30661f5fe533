#include "EngineDemo.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace app {
namespace {

TEST(EngineDemoTest, SameSeedSameRunAndEveryBatteryAccountedFor) {
    std::ostringstream a, b;
    const EngineDemoReport first = RunEngineDemo(3, a);
    const EngineDemoReport second = RunEngineDemo(3, b);
    EXPECT_EQ(a.str(), b.str());
    EXPECT_EQ(first.frames, 600u);
    EXPECT_EQ(first.spawned, 19);  // one every 0.5 s over 10 s, the first after 0.5 s
    EXPECT_GT(first.collected, 0);
    EXPECT_EQ(first.collected + first.alive, first.spawned);
    EXPECT_EQ(second.collected, first.collected);
}

}  // namespace
}  // namespace app
