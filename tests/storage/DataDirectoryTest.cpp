#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/storage/DataDirectory.hpp"

namespace {

namespace fs = std::filesystem;

struct Environment {
    const char* name;
    const char* dataDir;  // null: unset
    const char* xdgDataHome;
    const char* home;
    const char* expected;
};

std::ostream& operator<<(std::ostream& out, const Environment& e) {
    return out << e.name;
}

class DataDirectoryTest : public ::testing::TestWithParam<Environment> {
protected:
    static constexpr const char* kVariables[] = {"WHIRLRUN_DATA_DIR", "XDG_DATA_HOME", "HOME"};

    void SetUp() override {
        for (const char* variable : kVariables) {
            const char* value = std::getenv(variable);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (size_t i = 0; i < saved_.size(); ++i)
            Set(kVariables[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }
    static void Set(const char* variable, const char* value) {
        if (value) {
            setenv(variable, value, 1);
        } else {
            unsetenv(variable);
        }
    }

    std::vector<std::optional<std::string>> saved_;
};

TEST_P(DataDirectoryTest, FollowsTheEnvironmentInOrder) {
    const Environment& e = GetParam();
    Set("WHIRLRUN_DATA_DIR", e.dataDir);
    Set("XDG_DATA_HOME", e.xdgDataHome);
    Set("HOME", e.home);
    EXPECT_EQ(engine::DefaultDataDirectory(), fs::path(e.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Store, DataDirectoryTest,
    ::testing::Values(
        Environment{"OverrideWinsOverAll", "/srv/run", "/xdg", "/home/p", "/srv/run"},
        Environment{"EmptyOverrideCountsAsUnset", "", "/xdg", "/home/p", "/xdg/whirlrun"},
        Environment{"XdgDataHomeNext", nullptr, "/xdg", "/home/p", "/xdg/whirlrun"},
        Environment{"RelativeXdgDataHomeIsIgnored", nullptr, "rel/xdg", "/home/p",
                    "/home/p/.local/share/whirlrun"},
        Environment{"EmptyXdgDataHomeIsIgnored", nullptr, "", "/home/p",
                    "/home/p/.local/share/whirlrun"},
        Environment{"HomeLast", nullptr, nullptr, "/home/p", "/home/p/.local/share/whirlrun"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(StoreFile, LivesInsideTheDataDirectory) {
    EXPECT_EQ(engine::StoreFileIn("/data/whirlrun"), fs::path("/data/whirlrun/store.sqlite3"));
}

}  // namespace
