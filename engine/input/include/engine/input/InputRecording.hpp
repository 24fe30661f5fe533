#pragma once
/// InputRecording: the raw input stream of a run, frame by frame, with each frame's
/// delta so a windowed run can be replayed exactly; plus the world seed it ran with.
/// Frames count from 0, the first frame recorded. Stored as text, one line each:
///
///     whirlrun-input 1
///     seed 42
///     frame 0 0.0166666675
///     event 0 down mouse 0 270 480
///     end
///
/// A recording cut short (a crash) has no "end" line; it loads with a warning and
/// replays up to its last whole line. A plain value type.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputEvent.hpp"

namespace engine {

struct InputRecording {
    struct Event {
        uint64_t frame;
        InputEvent event;
    };

    uint64_t seed = 0;
    std::vector<float> frameDeltas;  ///< unscaled seconds, one per recorded frame
    std::vector<Event> events;       ///< by frame, in arrival order within a frame

    /// Null, with an error naming the file and line, when the file cannot be read or a
    /// line is malformed.
    static std::optional<InputRecording> Load(const std::string& path);
    /// Written whole under a temporary name and renamed. False (logged) on failure.
    bool Save(const std::string& path) const;
};

/// Streams a recording to a file as the run goes, flushing each frame, so a crash keeps
/// everything up to the frame before it. Owns its file; Finish (or destruction) writes
/// the "end" line.
class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    /// False (logged) when the file cannot be created.
    bool Open(const std::string& path, uint64_t seed);
    bool IsOpen() const { return file_ != nullptr; }
    void BeginFrame(float unscaledDelta);
    void Write(const InputEvent& event);
    void EndFrame();
    void Finish();
    uint64_t FrameCount() const { return frame_; }

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    uint64_t frame_ = 0;
    bool inFrame_ = false;
    bool failed_ = false;
};

}  // namespace engine
