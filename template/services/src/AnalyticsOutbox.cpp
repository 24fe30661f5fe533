#include "template/services/AnalyticsOutbox.hpp"

#include "engine/core/Fnv1a.hpp"
#include "engine/core/Log.hpp"
#include "OutboxFile.hpp"
#include "engine/storage/DataDirectory.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <random>
#include <set>
#include <system_error>

namespace Mirefold::Analytics {
namespace {

namespace fs = std::filesystem;

// What the process knows about the outbox folder it writes to. A change of folder starts
// afresh: the next line continues after the highest `seq` found there.
struct OutboxState {
    fs::path folder;
    bool scanned = false;
    uint64_t lastSequence = 0;
    std::set<fs::path> checked;  // files whose tail this process has looked at
};

OutboxState& State() {
    static OutboxState state;
    return state;
}

// Unique enough to tell two runs apart, and in start order when runs are compared by it.
std::string MakeRunId() {
    const auto now = std::chrono::system_clock::now();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}.{:06}Z-{:08x}", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                       utc.tm_hour, utc.tm_min, utc.tm_sec, micros % 1000000, std::random_device{}());
}

bool IsOutbox(const fs::path& file) { return file.filename().string().ends_with(".outbox.jsonl"); }

// Before the first line of this process: every outbox in the folder is made whole, and
// the sequence continues after the highest one found in them.
void ScanFolder(OutboxState& state, const fs::path& folder) {
    state.scanned = true;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || !IsOutbox(it->path())) continue;
        outbox::RepairTail(it->path());
        state.checked.insert(it->path());
        if (const auto seq = outbox::LastSequence(it->path())) state.lastSequence = std::max(state.lastSequence, *seq);
    }
}

std::string EncodeParameters(const EventParameters& parameters) {
    std::string out = "{";
    bool first = true;
    for (const auto& [name, value] : parameters) {
        if (!first) out += ",";
        first = false;
        out += AnalyticsOutbox::Quote(name) + ":";
        if (const auto* number = std::get_if<int32_t>(&value))
            out += std::to_string(*number);
        else
            out += AnalyticsOutbox::Quote(std::get<std::string>(value));
    }
    return out + "}";
}

}  // namespace

void AnalyticsOutbox::SetFolder(std::filesystem::path folder) {
    State() = {};
    State().folder = std::move(folder);
}

std::filesystem::path AnalyticsOutbox::Folder() {
    const std::filesystem::path& folder = State().folder;
    return folder.empty() ? engine::DefaultDataDirectory() / "analytics" : folder;
}

std::filesystem::path AnalyticsOutbox::FileFor(std::string_view client) {
    return Folder() / (std::string(client) + ".outbox.jsonl");
}

const std::string& AnalyticsOutbox::RunId() {
    static const std::string id = MakeRunId();
    return id;
}

std::string AnalyticsOutbox::Quote(std::string_view text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20)
                    out += fmt::format("\\u{:04x}", c);
                else
                    out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string AnalyticsOutbox::Fingerprint(std::string_view secret) {
    engine::Fnv1a hash;
    hash.Add(secret);
    return fmt::format("fnv1a:{:016x}", hash.Value());
}

bool AnalyticsOutbox::Append(std::string_view client, std::string_view event, const EventParameters& parameters,
                             const std::map<std::string, std::string>& extra) {
    OutboxState& state = State();
    const fs::path folder = Folder();
    const fs::path file = FileFor(client);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!state.scanned) ScanFolder(state, folder);
    if (state.checked.insert(file).second) outbox::RepairTail(file);

    std::string line = fmt::format("{{\"seq\":{},\"run\":{},\"client\":{},\"event\":{},\"parameters\":{}",
                                   ++state.lastSequence, Quote(RunId()), Quote(client), Quote(event),
                                   EncodeParameters(parameters));
    for (const auto& [name, json] : extra) line += "," + Quote(name) + ":" + json;
    line += "}\n";

    if (outbox::AppendWhole(file, line)) return true;
    state.checked.erase(file);  // look at its tail again before the next line
    engine::Log::Errorf("analytics", "could not append to the outbox {}", file.string());
    return false;
}

}  // namespace Mirefold::Analytics
