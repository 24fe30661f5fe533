/*
 * Reads and writes the text form of a recording. InputRecorder writes it live, called as Open,
 * then BeginFrame, Write and EndFrame for each frame, then Finish; Save writes a complete
 * recording from memory, and Load reads either back. Load depends on the order both writers keep:
 * a frame line, then its own events, with frames numbered from 0 without gaps.
 */
#include "engine/input/InputRecording.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.hpp"

namespace engine {
namespace {

constexpr const char* kHeader = "whirlrun-input 1";

}  // namespace

std::optional<InputRecording> InputRecording::Load(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        Log::Errorf("input", "recording '{}': cannot open the file", path);
        return std::nullopt;
    }
    InputRecording r;
    std::string line;
    int number = 0;
    auto fail = [&](std::string_view what) {
        Log::Errorf("input", "recording '{}' line {}: {}", path, number, what);
        return std::nullopt;
    };
    // The comma counts the line before comparing it. An empty file never gets that far, so number
    // is set to 1 for the message.
    if (!std::getline(file, line) || (++number, line != kHeader)) {
        number = 1;
        return fail("not an input recording (the first line must be \"whirlrun-input 1\")");
    }
    bool ended = false;
    while (std::getline(file, line)) {
        ++number;
        // Blank lines are passed over but still counted, so later errors name the right line.
        if (line.empty()) continue;
        if (ended) return fail("text after the end line");
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "seed") {
            if (!(in >> r.seed)) return fail("the seed is not a number");
        } else if (word == "frame") {
            uint64_t frame = 0;
            float delta = 0;
            if (!(in >> frame >> delta))
                return fail("a frame line needs a frame number and a delta");
            // The count so far is the next number due: after frames 0, 1 and 2 the line must say
            // 3.
            if (frame != r.frameDeltas.size()) return fail("frames must follow each other from 0");
            // Written as a negated test so that NaN is refused too.
            if (!(delta >= 0)) return fail("a frame's delta cannot be negative");
            r.frameDeltas.push_back(delta);
        } else if (word == "event") {
            uint64_t frame = 0;
            if (!(in >> frame)) return fail("an event line needs a frame number");
            // With three frames read, the event must say 2. The empty check comes first because 0
            // - 1 would wrap to a huge number.
            if (r.frameDeltas.empty() || frame != r.frameDeltas.size() - 1)
                return fail("an event must belong to the frame line just before it");
            std::string rest;
            std::getline(in, rest);
            InputEvent e;
            if (!ParseInputEvent(rest, e)) return fail("the event is not understood");
            r.events.push_back({frame, e});
        } else if (word == "end") {
            ended = true;
        } else {
            return fail("unknown line");
        }
    }
    // A line cut by a crash has no newline: getline still returns it, and the checks
    // above reject it unless it happens to parse.
    if (!ended)
        Log::Warningf("input",
                      "recording '{}' has no end line: it was cut short; replaying what it has",
                      path);
    return r;
}

bool InputRecording::Save(const std::string& path) const {
    const std::string temporary = path + ".partial";
    {
        std::ofstream out(temporary, std::ios::trunc);
        if (!out) {
            Log::Errorf("input", "recording '{}': cannot create the file", path);
            return false;
        }
        out << kHeader << "\nseed " << seed << "\n";
        // One index walks the events once, so they must be ordered by frame: events for 0, 0 and 1
        // give two lines under frame 0 and one under frame 1.
        size_t next = 0;
        for (size_t f = 0; f < frameDeltas.size(); ++f) {
            out << fmt::format("frame {} {:.9g}\n", f, frameDeltas[f]);
            for (; next < events.size() && events[next].frame == f; ++next)
                out << "event " << f << " " << FormatInputEvent(events[next].event) << "\n";
        }
        out << "end\n";
        // Flushing brings buffered write errors out here, before the rename can put a broken file
        // in place of a good one.
        if (!out.flush()) {
            std::filesystem::remove(temporary);
            Log::Errorf("input", "recording '{}': writing failed", path);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary);
        Log::Errorf("input", "recording '{}': {}", path, error.message());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------

InputRecorder::~InputRecorder() {
    Finish();
}

bool InputRecorder::Open(const std::string& path, uint64_t seed) {
    // Ends a recording that is still open, so its file gets an end line before the handle is
    // replaced.
    Finish();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        Log::Errorf("input", "recording '{}': cannot create the file", path);
        return false;
    }
    path_ = path;
    frame_ = 0;
    failed_ = false;
    std::fprintf(file_, "%s\nseed %llu\n", kHeader, static_cast<unsigned long long>(seed));
    return true;
}

void InputRecorder::BeginFrame(float unscaledDelta) {
    if (!file_) return;
    std::fprintf(file_, "frame %llu %.9g\n", static_cast<unsigned long long>(frame_),
                 static_cast<double>(unscaledDelta));
    inFrame_ = true;
}

void InputRecorder::Write(const InputEvent& event) {
    if (!file_ || !inFrame_) return;
    std::fprintf(file_, "event %llu %s\n", static_cast<unsigned long long>(frame_),
                 FormatInputEvent(event).c_str());
}

void InputRecorder::EndFrame() {
    if (!file_ || !inFrame_) return;
    inFrame_ = false;
    ++frame_;
    // failed_ keeps a lasting error from being logged again every frame; Open clears it.
    if (std::fflush(file_) != 0 && !failed_) {
        failed_ = true;
        Log::Errorf("input",
                    "recording '{}': writing failed (disk full?); the recording stops here", path_);
    }
}

void InputRecorder::Finish() {
    if (!file_) return;
    std::fputs("end\n", file_);
    // Closing flushes what is still buffered, so an error can first appear here. file_ is cleared
    // either way, which makes a second Finish, such as the destructor's, do nothing.
    if (std::fclose(file_) != 0)
        Log::Errorf("input", "recording '{}': the last lines could not be written", path_);
    file_ = nullptr;
}

}  // namespace engine
