/*
 * Checks the line files that AnalyticsOutbox keeps per client: numbering across files and runs,
 * recovery from a line cut short, and a failed write. Tests plant files as an earlier run would
 * have left them, call SetFolder so that the outbox starts over on that folder, append, and read
 * the raw files back. The order matters, because what is planted must be on disk before the outbox
 * takes stock of the folder.
 */
#include "template/services/AnalyticsOutbox.hpp"

#include "engine/core/Log.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <random>
#include <sstream>

namespace Mirefold::Analytics {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

class OutboxTest : public ::testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / ("whirlrun-outbox-" + std::to_string(std::random_device{}()));
    engine::LogCapture log;

    void SetUp() override {
        fs::create_directories(folder);
        AnalyticsOutbox::SetFolder(folder);
    }
    void TearDown() override {
        // The outbox is static and would otherwise keep pointing at a folder that the next line
        // deletes.
        AnalyticsOutbox::SetFolder({});
        fs::remove_all(folder);
    }

    // Replaces the whole file. Binary mode keeps the bytes exact, which matters for text that ends
    // without a newline.
    void Write(const std::string& client, const std::string& text) {
        std::ofstream(folder / (client + ".outbox.jsonl"), std::ios::binary) << text;
    }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A last line without a newline still counts as a line here, so a leftover fragment would show
    // up in the result.
    std::vector<std::string> Lines(const std::string& client) {
        std::vector<std::string> lines;
        std::istringstream in(Read(folder / (client + ".outbox.jsonl")));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Relies on seq being the first key: the text after the first colon starts with the number,
    // and stoull stops at the comma, so {"seq":42,"client" gives 42.
    static uint64_t Seq(const std::string& line) { return std::stoull(line.substr(line.find(':') + 1)); }
    // One whole object per line, as this outbox writes them.
    static bool Whole(const std::string& line) {
        // The search for "}{" catches two objects run together on one line, which would pass the
        // checks of start and end.
        return line.starts_with("{\"seq\":") && line.ends_with("}") && line.find("}{") == std::string::npos;
    }
};

TEST(FingerprintTest, IsTheRealFnv1aOfTheSecret) {
    // Test vectors published with FNV by its authors (64-bit FNV-1a).
    const std::pair<const char*, const char*> cases[] = {
        {"", "fnv1a:cbf29ce484222325"},
        {"a", "fnv1a:af63dc4c8601ec8c"},
        {"foobar", "fnv1a:85944171f73967e8"},
    };
    for (const auto& [secret, fingerprint] : cases) EXPECT_EQ(AnalyticsOutbox::Fingerprint(secret), fingerprint) << secret;
}

TEST_F(OutboxTest, TheSequenceContinuesAfterEarlierRunsAcrossEveryOutboxOfTheFolder) {
    // The highest number on disk is 41, and it is in a file this test does not append to at first.
    // The next lines must get 42 and 43, even though the adjust file itself ends at 7.
    Write("facebook", "{\"seq\":40,\"client\":\"facebook\",\"event\":\"a\",\"parameters\":{}}\n"
                      "{\"seq\":41,\"client\":\"facebook\",\"event\":\"b\",\"parameters\":{}}\n");
    Write("adjust", "{\"seq\":7,\"client\":\"adjust\",\"event\":\"start\",\"parameters\":{}}\n");
    ASSERT_TRUE(AnalyticsOutbox::Append("gameanalytics", "initialize", {}));
    ASSERT_TRUE(AnalyticsOutbox::Append("adjust", "start", {}));
    const auto ga = Lines("gameanalytics");
    const auto adjust = Lines("adjust");
    ASSERT_EQ(ga.size(), 1u);
    ASSERT_EQ(adjust.size(), 2u);
    EXPECT_EQ(Seq(ga[0]), 42u);
    EXPECT_EQ(Seq(adjust[1]), 43u);
    EXPECT_THAT(adjust[1], HasSubstr("\"run\":\"" + AnalyticsOutbox::RunId() + "\""));

    // Numbering goes on from the files alone: the highest is now 43, so the next line gets 44.
    AnalyticsOutbox::SetFolder(folder);  // the next run on the same folder
    ASSERT_TRUE(AnalyticsOutbox::Append("facebook", "init", {}));
    EXPECT_EQ(Seq(Lines("facebook").back()), 44u);
}

TEST_F(OutboxTest, ALastLineCutShortByAnEarlierRunIsSetApartBeforeTheNextLine) {
    const std::string whole = "{\"seq\":1,\"client\":\"facebook\",\"event\":\"init\",\"parameters\":{}}\n";
    const std::string fragment = "{\"seq\":2,\"client\":\"facebook\",\"ev";
    // linesAfter includes the line appended by the test. A whole line and a fragment leave 2,
    // because the fragment moves to its own file; a fragment alone leaves 1.
    struct Case {
        const char* name;
        std::string before;
        size_t linesAfter;
    };
    const Case cases[] = {
        {"after a whole line", whole + fragment, 2},
        {"alone in the file", fragment, 1},
    };
    for (const Case& c : cases) {
        // Removed so that the exact comparison below sees this round's fragment alone. In the
        // first round there is no such file, which fs::remove accepts.
        fs::remove(folder / "facebook.outbox.jsonl.fragments");
        Write("facebook", c.before);
        AnalyticsOutbox::SetFolder(folder);
        ASSERT_TRUE(AnalyticsOutbox::Append("facebook", "activate_app", {})) << c.name;
        const auto lines = Lines("facebook");
        ASSERT_EQ(lines.size(), c.linesAfter) << c.name;
        for (const auto& line : lines) EXPECT_TRUE(Whole(line)) << c.name << ": " << line;
        EXPECT_THAT(lines.back(), HasSubstr("\"event\":\"activate_app\"")) << c.name;
        EXPECT_EQ(Read(folder / "facebook.outbox.jsonl.fragments"), fragment + "\n") << c.name;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "incomplete line")) << c.name;
    }
}

// The file size limit stands in for a full disk: a write past it stops part way.
TEST_F(OutboxTest, AWriteCutShortLeavesNothingOfItsLineBehind) {
    ASSERT_TRUE(AnalyticsOutbox::Append("gameanalytics", "initialize", {}));
    const fs::path file = AnalyticsOutbox::FileFor("gameanalytics");
    const auto sizeBefore = fs::file_size(file);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ ends the process by default. When it is ignored, a write past the limit fails with
    // an error that the outbox can handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    // Ten more bytes hold only the beginning of a line, so part of it can reach the file before
    // the write fails. Only the soft limit is lowered, which lets the process raise it again.
    tight.rlim_cur = sizeBefore + 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool written = AnalyticsOutbox::Append("gameanalytics", "progression", {{"progression01", std::string("Level_0")}});
    // Limit and handler are put back before any expectation, so that the test's own output is not
    // held to the tiny limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(fs::file_size(file), sizeBefore);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "could not append"));
    ASSERT_TRUE(AnalyticsOutbox::Append("gameanalytics", "progression", {{"progression01", std::string("Level_1")}}));
    const auto lines = Lines("gameanalytics");
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines) EXPECT_TRUE(Whole(line)) << line;
    // Only the order is checked, not that the numbers are adjacent, so the failed append may use
    // up a number.
    EXPECT_LT(Seq(lines[0]), Seq(lines[1]));
}

}  // namespace
}  // namespace Mirefold::Analytics
