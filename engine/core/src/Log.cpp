/*
 * Sends log records from one shared state to the registered sinks, or to the terminal while there
 * are none. Sinks are held as plain pointers and never deleted here, so each must be removed
 * before it dies; LogCapture does this by registering in its constructor and leaving in its
 * destructor.
 */
#include "engine/core/Log.hpp"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
    std::vector<LogSink*> sinks;
    LogLevel minimum = LogLevel::Info;
    // Used only while sinks is empty, so adding any sink silences the terminal unless that sink
    // prints there too.
    TerminalLogSink fallback;
};

// Never destroyed: destructors that run during static destruction may still log.
LogState& State() {
    static LogState* const state = new LogState;
    return *state;
}

}  // namespace

std::string_view ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view source, std::string_view message) {
    LogState& state = State();
    if (level < state.minimum) return;
    LogRecord record{level, std::string(source), std::string(message)};
    if (state.sinks.empty()) {
        state.fallback.Write(record);
        return;
    }
    // A sink may remove itself while writing; iterate over a copy.
    const std::vector<LogSink*> sinks = state.sinks;
    for (LogSink* sink : sinks) sink->Write(record);
}

void Log::AddSink(LogSink* sink) { State().sinks.push_back(sink); }

// Erases every entry for the sink: one added twice gets each record twice, but needs a single
// removal.
void Log::RemoveSink(LogSink* sink) {
    auto& sinks = State().sinks;
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::SetMinimumLevel(LogLevel level) { State().minimum = level; }

static void Format(std::FILE* out, const LogRecord& r) {
    // The texts are string views without a sure terminating null, so each is printed with its
    // length.
    std::fprintf(out, "[%.*s] %.*s: %.*s\n", static_cast<int>(ToString(r.level).size()),
                 ToString(r.level).data(), static_cast<int>(r.source.size()), r.source.data(),
                 static_cast<int>(r.message.size()), r.message.data());
}

void TerminalLogSink::Write(const LogRecord& record) { Format(stderr, record); }

FileLogSink::FileLogSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

FileLogSink::~FileLogSink() {
    if (file_) std::fclose(file_);
}

void FileLogSink::Write(const LogRecord& record) {
    // A file that could not be opened makes this sink drop its records silently.
    if (!file_) return;
    Format(file_, record);
    // Flushed per record, so that the last lines reach the file even if the program then crashes.
    std::fflush(file_);
}

LogCapture::LogCapture() { Log::AddSink(this); }
LogCapture::~LogCapture() { Log::RemoveSink(this); }

// Matches part of a message; an empty text matches every record of that level.
int LogCapture::Count(LogLevel level, std::string_view text) const {
    return static_cast<int>(std::count_if(records_.begin(), records_.end(), [&](const LogRecord& r) {
        return r.level == level && r.message.find(text) != std::string::npos;
    }));
}

}  // namespace engine
