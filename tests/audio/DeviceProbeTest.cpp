// Which runs quiet the sound library while the default device opens. The decision is
// made from the machine's cards and the user's own log-level setting; OpenAL itself is
// never touched here, so these cases hold whatever the machine has.

#include <gmock/gmock.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "QuietDeviceProbe.hpp"

namespace engine::audio {
namespace {

constexpr const char* kLevel = "ALSOFT_LOGLEVEL";

std::optional<std::string> Read() {
    const char* value = std::getenv(kLevel);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void Write(const std::optional<std::string>& value) {
    if (value)
        setenv(kLevel, value->c_str(), 1);
    else
        unsetenv(kLevel);
}

/// Puts back whatever the developer running the tests had set.
class DeviceProbeTest : public ::testing::Test {
protected:
    ~DeviceProbeTest() override { Write(saved_); }

private:
    std::optional<std::string> saved_ = Read();
};

struct ProbeCase {
    const char* name;
    bool hasCard;
    std::optional<std::string> userLevel;
    bool quiet;
    std::optional<std::string> levelDuring;
};

TEST_F(DeviceProbeTest, QuietsOnlyAMachineWithoutCardsAndNeverOverridesTheUser) {
    const ProbeCase cases[] = {
        {"no card, nothing set", false, std::nullopt, true, "0"},
        {"no card, user asks for errors", false, "3", false, "3"},
        {"no card, user set an empty value", false, "", false, ""},
        {"a card, nothing set", true, std::nullopt, false, std::nullopt},
        {"a card, user set a level", true, "2", false, "2"},
    };
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.userLevel);
        {
            const QuietDeviceProbe probe(c.hasCard);
            EXPECT_EQ(probe.Quiet(), c.quiet);
            EXPECT_EQ(Read(), c.levelDuring);
        }
        // What the probe set goes with it; what the user set stays as it was.
        EXPECT_EQ(Read(), c.userLevel);
    }
}

}  // namespace
}  // namespace engine::audio
