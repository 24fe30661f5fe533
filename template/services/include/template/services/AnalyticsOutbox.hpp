#pragma once
/// AnalyticsOutbox: where the analytics clients put what they would send. The outside
/// client libraries are not part of this build; each client of ours appends one JSON
/// object per line to "<folder>/<client>.outbox.jsonl", so a developer can see exactly
/// what would reach the service. The application sets the folder (inside its data
/// folder); until then the outboxes live in "analytics" under the default data folder.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace Mirefold::Analytics {

using ParameterValue = std::variant<int32_t, std::string>;
/// Event parameters by name; written in name order.
using EventParameters = std::map<std::string, ParameterValue>;

class AnalyticsOutbox {
public:
    static void SetFolder(std::filesystem::path folder);
    static std::filesystem::path Folder();
    static std::filesystem::path FileFor(std::string_view client);

    /// Appends {"seq": n, "client": ..., "event": ..., "parameters": {...}} plus `extra`
    /// fields (already-encoded JSON values by name); `seq` counts every line this process
    /// wrote, across clients, so the files can be merged in sending order. Returns false,
    /// with an error in the log, when the line could not be written; the game goes on.
    static bool Append(std::string_view client, std::string_view event, const EventParameters& parameters,
                       const std::map<std::string, std::string>& extra = {});

    /// JSON string literal for `text`, quotes included.
    static std::string Quote(std::string_view text);
    /// A short, stable fingerprint of a secret for records and logs: the secret itself
    /// never leaves the process.
    static std::string Fingerprint(std::string_view secret);
};

}  // namespace Mirefold::Analytics
