#pragma once
/// The engine log: info, warning and error lines, each with a source (the module or
/// class that wrote it). Lines go to every installed sink; with none installed they go
/// to standard error. Single-threaded, like the rest of the engine.

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

std::string_view ToString(LogLevel level);

struct LogRecord {
    LogLevel level;
    std::string source;
    std::string message;
};

/// Receives every log line. A sink is not owned by the log: it removes itself (or is
/// removed) before it dies.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogRecord& record) = 0;
};

class Log {
public:
    static void Write(LogLevel level, std::string_view source, std::string_view message);
    static void Info(std::string_view source, std::string_view message) {
        Write(LogLevel::Info, source, message);
    }
    static void Warning(std::string_view source, std::string_view message) {
        Write(LogLevel::Warning, source, message);
    }
    static void Error(std::string_view source, std::string_view message) {
        Write(LogLevel::Error, source, message);
    }

    template <typename... Args>
    static void Infof(std::string_view source, fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Info, source, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Warningf(std::string_view source, fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Warning, source, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Errorf(std::string_view source, fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Error, source, fmt::format(f, std::forward<Args>(args)...));
    }

    /// The sink must outlive its registration.
    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
    /// Lines below this level are dropped before reaching any sink (default Info).
    static void SetMinimumLevel(LogLevel level);
};

/// Writes "[level] source: message" lines to standard error.
class TerminalLogSink final : public LogSink {
public:
    void Write(const LogRecord& record) override;
};

/// Appends lines to a file, flushed after each line so a crash loses nothing written.
class FileLogSink final : public LogSink {
public:
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    FileLogSink(const FileLogSink&) = delete;
    FileLogSink& operator=(const FileLogSink&) = delete;
    bool IsOpen() const { return file_ != nullptr; }
    void Write(const LogRecord& record) override;

private:
    std::FILE* file_ = nullptr;
};

/// Test helper: installs itself for its lifetime and keeps every line. While any
/// capture is installed, lines do not reach the terminal fallback.
class LogCapture final : public LogSink {
public:
    LogCapture();
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(const LogRecord& record) override { records_.push_back(record); }
    const std::vector<LogRecord>& Records() const { return records_; }
    /// Lines of the given level whose message contains the text.
    int Count(LogLevel level, std::string_view text = {}) const;
    bool Contains(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }
    void Clear() { records_.clear(); }

private:
    std::vector<LogRecord> records_;
};

}  // namespace engine
