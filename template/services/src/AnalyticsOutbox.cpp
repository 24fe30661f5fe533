#include "template/services/AnalyticsOutbox.hpp"

#include "engine/core/Log.hpp"
#include "engine/storage/DataDirectory.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <system_error>

namespace Mirefold::Analytics {
namespace {
std::filesystem::path& CurrentFolder() {
    static std::filesystem::path folder;
    return folder;
}
}  // namespace

void AnalyticsOutbox::SetFolder(std::filesystem::path folder) { CurrentFolder() = std::move(folder); }

std::filesystem::path AnalyticsOutbox::Folder() {
    const std::filesystem::path& folder = CurrentFolder();
    return folder.empty() ? engine::DefaultDataDirectory() / "analytics" : folder;
}

std::filesystem::path AnalyticsOutbox::FileFor(std::string_view client) {
    return Folder() / (std::string(client) + ".outbox.jsonl");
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
    uint64_t hash = 1469598103934665603ULL;  // FNV-1a
    for (const unsigned char c : secret) hash = (hash ^ c) * 1099511628211ULL;
    return fmt::format("fnv1a:{:016x}", hash);
}

bool AnalyticsOutbox::Append(std::string_view client, std::string_view event, const EventParameters& parameters,
                             const std::map<std::string, std::string>& extra) {
    static uint64_t sequence = 0;
    std::string line = fmt::format("{{\"seq\":{},\"client\":{},\"event\":{},\"parameters\":{{", ++sequence,
                                   Quote(client), Quote(event));
    bool first = true;
    for (const auto& [name, value] : parameters) {
        if (!first) line += ",";
        first = false;
        line += Quote(name) + ":";
        if (const auto* number = std::get_if<int32_t>(&value))
            line += std::to_string(*number);
        else
            line += Quote(std::get<std::string>(value));
    }
    line += "}";
    for (const auto& [name, json] : extra) line += "," + Quote(name) + ":" + json;
    line += "}\n";

    const std::filesystem::path file = FileFor(client);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::FILE* out = std::fopen(file.c_str(), "a");
    // The whole line goes out in one write and is flushed before the call returns.
    const bool written = out && std::fwrite(line.data(), 1, line.size(), out) == line.size() && std::fflush(out) == 0;
    if (out) std::fclose(out);
    if (!written) engine::Log::Errorf("analytics", "could not append to the outbox {}", file.string());
    return written;
}

}  // namespace Mirefold::Analytics
