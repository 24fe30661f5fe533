#pragma once
/// AnalyticsOutbox: where the analytics clients put what they would send. The outside
/// client libraries are not part of this build; each client of ours appends one JSON
/// object per line to "<folder>/<client>.outbox.jsonl", so a developer can see exactly
/// what would reach the service. The application sets the folder (inside its data
/// folder); until then the outboxes live in "analytics" under the default data folder.
///
/// Each line is {"seq": n, "run": id, "client": ..., "event": ..., "parameters": {...}}
/// plus a client's extra fields. `seq` orders lines across clients and across runs: a
/// process's first line continues after the highest `seq` in the folder's outboxes, so
/// to merge, read every *.outbox.jsonl of the folder and sort the lines by `seq` (gaps
/// are lines that could not be written). `run` names the process that wrote a line (its
/// start time in UTC, then a random tag); two processes writing one folder at the same
/// time may repeat a `seq`: sort by `seq`, then `run`. A last line cut short (a full
/// disk, a killed process) is cut off before this process writes to the file, and kept
/// in "<file>.fragments", so every line stays one whole JSON object.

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
    /// This process's `run`, the same on every line it writes.
    static const std::string& RunId();

    /// Appends one line with `extra` fields (already-encoded JSON values by name). Returns
    /// false, with an error in the log, when the line could not be written (nothing of it
    /// stays in the file); the game goes on.
    static bool Append(std::string_view client, std::string_view event, const EventParameters& parameters,
                       const std::map<std::string, std::string>& extra = {});

    /// JSON string literal for `text`, quotes included.
    static std::string Quote(std::string_view text);
    /// A short, stable fingerprint of a secret for records and logs: the secret itself
    /// never leaves the process. "fnv1a:" and the 64-bit FNV-1a hash in 16 hex digits.
    static std::string Fingerprint(std::string_view secret);
};

}  // namespace Mirefold::Analytics
