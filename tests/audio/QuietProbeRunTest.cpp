// The default device opened on a machine without a sound card, as a plain run does it:
// nothing of the sound library's own reaches standard error, and the audio system's one
// info line says where sound goes. Its own executable, because OpenAL Soft reads its
// settings once a process and the other audio tests pin it to its silent driver.

#include <gmock/gmock.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "QuietDeviceProbe.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "support/WorldFixture.hpp"

namespace engine::testing {
namespace {

/// Standard error of the process, into a file, for the fixture's life.
class StderrToFile {
public:
    explicit StderrToFile(const std::filesystem::path& path) : path_(path) {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        FILE* file = std::fopen(path.c_str(), "w");
        dup2(fileno(file), STDERR_FILENO);
        std::fclose(file);
    }
    ~StderrToFile() { Restore(); }
    std::string Text() {
        Restore();
        std::ifstream in(path_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    void Restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    std::filesystem::path path_;
    int saved_ = -1;
};

class QuietProbeRunTest : public WorldFixture {};

TEST_F(QuietProbeRunTest, NoCardLeavesOnlyTheInfoLine) {
    if (audio::MachineHasSoundCard()) GTEST_SKIP() << "this machine has a sound card";
    if (std::getenv("ALSOFT_LOGLEVEL") || std::getenv("ALSOFT_DRIVERS"))
        GTEST_SKIP() << "the sound library is configured by the environment here";

    const auto path = std::filesystem::temp_directory_path() /
                      ("whirlrun-probe-" + std::to_string(getpid()) + ".txt");
    std::string printed;
    {
        StderrToFile capture(path);
        auto& audio = GetWorld().AddModule<AudioSystem>(GetWorld());
        printed = capture.Text();
        if (!audio.IsNullBackend()) GTEST_SKIP() << "a device opened without a card";
    }
    std::filesystem::remove(path);
    EXPECT_THAT(printed, ::testing::Not(::testing::HasSubstr("ALSA lib")));
    EXPECT_THAT(printed, ::testing::Not(::testing::HasSubstr("AL lib")));
    EXPECT_EQ(log.Count(LogLevel::Info, "sound goes to the null back end"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace engine::testing
