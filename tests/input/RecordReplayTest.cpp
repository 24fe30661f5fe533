/*
 * Exercises the input module end to end: capturing a live session to a file, playing it back, and
 * saving, loading and rejecting recording files. The round-trip test drives one world with
 * scripted and pushed input while recording, resets the world, then replays the file into a new
 * module and compares what each frame exposed. Other tests bypass the world's frames and feed
 * hand-written text to the loader. They share one temporary folder and the fixture's log, so
 * recording must stop before a file is read, and the log matters as much as the return values.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/input/Input.hpp"
#include "support/WorldFixture.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

class RecordReplayTest : public testing::WorldFixture {
protected:
    // Creates the folder but not the file, so a caller can write to the result at once. Files are
    // left behind between runs, so "missing.input" and "nowhere" must stay names that no test
    // writes.
    fs::path Path(const char* name) {
        const fs::path dir = fs::temp_directory_path() / "whirlrun-input-tests";
        fs::create_directories(dir);
        return dir / name;
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the caller loads it.
    void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

    // What the game saw, frame by frame: the events applied and the pointer state.
    struct Seen {
        std::vector<InputEvent> events;
        bool down, held, up;
        Vector2 position;
        bool operator==(const Seen&) const = default;
    };
    // Steps first and samples afterwards, so entry i holds the state left by frame i + 1 of the
    // run. Equality of Seen is memberwise and exact, floats included.
    std::vector<Seen> Observe(Input& input, int frames) {
        std::vector<Seen> seen;
        for (int i = 0; i < frames; ++i) {
            StepFrames(1);
            seen.push_back({input.FrameEvents(), input.GetPointerDown(), input.GetPointer(),
                            input.GetPointerUp(), input.PointerPosition()});
        }
        return seen;
    }
};

TEST_F(RecordReplayTest, ReplayingARecordingRepeatsTheSameStream) {
    const fs::path path = Path("run.input");
    Input* input = &GetWorld().AddModule<Input>(GetWorld());
    ScriptedInput script;
    script.Tap(2, {100.25f, 200.5f})
        .Move(4, {1.0f / 3.0f, 7})
        .KeyDown(5, Key::Space)
        .KeyUp(6, Key::Space);
    script.Press(7, {3, 4}).Release(7, {3, 4});  // a tap inside one frame
    input->SetScript(script);
    // Pushed before recording starts but not applied until the first step, so it belongs to the
    // first observed frame.
    input->PushKeyDown(Key::A);  // pushed, not scripted
    ASSERT_TRUE(input->StartRecording(path.string(), 1234));
    const std::vector<Seen> live = Observe(*input, 10);
    input->StopRecording();

    // The old module goes with the old world, so the pointer has to be fetched again before use.
    ResetWorld();
    input = &GetWorld().AddModule<Input>(GetWorld());
    // If this press leaked into the replay, the first replayed frame would differ from the live
    // one.
    input->PushPress({500, 500});  // live input during a replay does not count
    ASSERT_TRUE(input->StartReplay(path.string()));
    EXPECT_EQ(input->ReplaySeed(), 1234u);
    ASSERT_TRUE(input->NextReplayDelta().has_value());
    EXPECT_FLOAT_EQ(*input->NextReplayDelta(), kFrameDelta);
    const std::vector<Seen> replayed = Observe(*input, 10);
    EXPECT_EQ(replayed, live);
    // Ten frames were recorded and ten were stepped, so the replay has ended by itself, with no
    // call to stop it.
    EXPECT_FALSE(input->IsReplaying());
    EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
}

TEST_F(RecordReplayTest, RecordingsRoundTripThroughSaveAndLoad) {
    InputRecording r;
    r.seed = 99;
    // 1/7 has no exact short decimal form. The exact comparison below therefore fails if saving
    // drops digits.
    r.frameDeltas = {0.016f, 0.033f, 1.0f / 7.0f};
    // Frames 0 and 2 hold two events each and frame 1 holds none, covering both order within a
    // frame and gaps between frames. Each index stays below the number of deltas, 3.
    r.events = {{0, InputEvent::Press({0.1f, 959.9f})},
                {0, InputEvent::KeyPress(Key::F12)},
                {2, InputEvent::ScreenResize(1080, 1920)},
                {2, InputEvent::Move({5, 5}, PointerDevice::Touch, 4)}};
    const fs::path path = Path("saved.input");
    ASSERT_TRUE(r.Save(path.string()));
    const std::optional<InputRecording> back = InputRecording::Load(path.string());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->seed, 99u);
    EXPECT_EQ(back->frameDeltas, r.frameDeltas);
    ASSERT_EQ(back->events.size(), r.events.size());
    for (size_t i = 0; i < r.events.size(); ++i) {
        EXPECT_EQ(back->events[i].frame, r.events[i].frame);
        EXPECT_EQ(back->events[i].event, r.events[i].event) << FormatInputEvent(r.events[i].event);
    }
}

TEST_F(RecordReplayTest, MalformedFilesAreRefusedNamingTheLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"hello\n", "line 1: not an input recording"},
        {"whirlrun-input 1\nseed x\n", "line 2: the seed is not a number"},
        {"whirlrun-input 1\nframe 1 0.1\n", "line 2: frames must follow each other"},
        {"whirlrun-input 1\nframe 0 -1\n", "line 2: a frame's delta cannot be negative"},
        {"whirlrun-input 1\nframe 0 0.1\nevent 0 jump 1 2\n",
         "line 3: the event is not understood"},
        {"whirlrun-input 1\nframe 0 0.1\nevent 0 key-down Hyper\n",
         "line 3: the event is not understood"},
        {"whirlrun-input 1\nframe 0 0.1\nevent 1 move mouse 0 1 2\n",
         "line 3: an event must belong"},
        {"whirlrun-input 1\nend\nframe 0 0.1\n", "line 3: text after the end line"},
    };
    const fs::path path = Path("bad.input");
    for (const Case& c : cases) {
        // Without this, an error logged for an earlier case could satisfy the checks for this one.
        log.Clear();
        WriteFile(path, c.text);
        EXPECT_FALSE(InputRecording::Load(path.string())) << c.text;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << c.text;
        EXPECT_TRUE(log.Contains(LogLevel::Error, path.string()));
    }
    EXPECT_FALSE(InputRecording::Load(Path("missing.input").string()));
    Input& input = GetWorld().AddModule<Input>(GetWorld());
    EXPECT_FALSE(input.StartReplay(Path("missing.input").string()));
    EXPECT_FALSE(input.IsReplaying());
}

TEST_F(RecordReplayTest, ARecordingCutShortStillReplaysWithAWarning) {
    const fs::path path = Path("cut.input");
    // There is no "end" line, which is what marks a complete recording. The two frames and the
    // event before the cut are kept, and the log gets a warning rather than a refusal.
    WriteFile(path,
              "whirlrun-input 1\nseed 5\nframe 0 0.02\nevent 0 down mouse 0 1 2\nframe 1 0.02\n");
    const std::optional<InputRecording> r = InputRecording::Load(path.string());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->frameDeltas.size(), 2u);
    EXPECT_EQ(r->events.size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "cut short"));
}

TEST_F(RecordReplayTest, RecordingIntoAMissingFolderFailsCleanly) {
    Input& input = GetWorld().AddModule<Input>(GetWorld());
    // Path creates only the base folder, so the parent of this file does not exist and opening it
    // fails.
    EXPECT_FALSE(input.StartRecording((Path("nowhere") / "x" / "run.input").string(), 1));
    EXPECT_FALSE(input.IsRecording());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot create"));
}

}  // namespace
}  // namespace engine
