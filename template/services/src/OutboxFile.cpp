/*
 * Keeps an outbox file made of complete lines and finds where its numbering stopped. RepairTail
 * and LastSequence search backwards from the end of the file for the start of the last line, so
 * their cost depends on that line and not on the file's length. AnalyticsOutbox repairs a file
 * before its first append to it, because a new line written after a fragment would be joined to
 * it. AppendWhole undoes its own partial writes, and AnalyticsOutbox has the tail looked at again
 * after a failed append.
 */
#include "OutboxFile.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <vector>

namespace Mirefold::Analytics::outbox {
namespace {

namespace fs = std::filesystem;

// Must match the start of the lines built by AnalyticsOutbox::Append: `seq` comes first, with no
// spaces. Changing one without the other makes LastSequence find nothing.
constexpr std::string_view kSequencePrefix = "{\"seq\":";

// Offset just after the last newline before `end`, or 0 when there is none; reads
// backwards a block at a time, so a long file costs only its tail.
uint64_t StartOfLineEndingAt(std::ifstream& in, uint64_t end) {
    constexpr uint64_t kBlock = 4096;
    std::vector<char> block(kBlock);
    uint64_t pos = end;
    while (pos > 0) {
        const uint64_t n = std::min(kBlock, pos);
        // With `end` at 5000 the first block covers offsets 904 to 4999 and the second 0 to 903.
        pos -= n;
        in.seekg(static_cast<std::streamoff>(pos));
        if (!in.read(block.data(), static_cast<std::streamsize>(n))) return 0;
        for (uint64_t i = n; i > 0; --i)
            if (block[i - 1] == '\n') return pos + i;
    }
    return 0;
}

// Reads the bytes from `from` up to but not including `to`, all or nothing. `to` must not be below
// `from`, as the unsigned difference would wrap.
std::string ReadRange(std::ifstream& in, uint64_t from, uint64_t to) {
    std::string text(to - from, '\0');
    in.seekg(static_cast<std::streamoff>(from));
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    return in ? text : std::string();
}

// `size` must be at least 1; both callers return early for an empty file.
bool EndsWithNewline(std::ifstream& in, uint64_t size) {
    char last = 0;
    in.seekg(static_cast<std::streamoff>(size - 1));
    return in.get(last) && last == '\n';
}

bool KeepFragment(const fs::path& file, const std::string& fragment) {
    // += extends the file name without adding a separator. The result no longer ends in
    // ".outbox.jsonl", so the folder scan does not take it for an outbox.
    const fs::path aside = fs::path(file) += ".fragments";
    std::ofstream out(aside, std::ios::binary | std::ios::app);
    out << fragment << '\n';
    // Flushed before the stream is tested, so that a failed write shows in the result.
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace

void RepairTail(const fs::path& file) {
    std::error_code ec;
    const uint64_t size = fs::file_size(file, ec);
    if (ec || size == 0) return;
    std::ifstream in(file, std::ios::binary);
    if (!in || EndsWithNewline(in, size)) return;
    const uint64_t keep = StartOfLineEndingAt(in, size);
    const std::string fragment = ReadRange(in, keep, size);
    in.close();
    // Copied aside before the cut, so a process killed between the two steps leaves the fragment
    // in both files and not in neither. A failed copy does not prevent the cut.
    const bool kept = KeepFragment(file, fragment);
    fs::resize_file(file, keep, ec);
    if (ec) {
        engine::Log::Errorf("analytics", "outbox {} ends in an incomplete line that could not be cut off: {}",
                            file.string(), ec.message());
        return;
    }
    if (kept)
        engine::Log::Warningf("analytics", "outbox {} ended in an incomplete line of {} bytes; it was cut off and kept in {}.fragments",
                              file.string(), fragment.size(), file.filename().string());
    else
        engine::Log::Warningf("analytics", "outbox {} ended in an incomplete line of {} bytes; it was cut off (it could not be kept aside)",
                              file.string(), fragment.size());
}

std::optional<uint64_t> LastSequence(const fs::path& file) {
    std::error_code ec;
    const uint64_t size = fs::file_size(file, ec);
    if (ec || size < 2) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // The final newline is left out of the search; otherwise it would be found first and the last
    // line would seem empty.
    const uint64_t end = EndsWithNewline(in, size) ? size - 1 : size;
    const uint64_t start = StartOfLineEndingAt(in, end);
    // Forty bytes hold the 7-character prefix and more digits than a 64-bit number can have, so a
    // long line need not be read whole.
    const std::string head = ReadRange(in, start, std::min(end, start + 40));
    if (!head.starts_with(kSequencePrefix)) return std::nullopt;
    uint64_t value = 0;
    size_t digits = 0;
    for (size_t i = kSequencePrefix.size(); i < head.size() && head[i] >= '0' && head[i] <= '9'; ++i, ++digits)
        value = value * 10 + static_cast<uint64_t>(head[i] - '0');
    // Nineteen digits always fit in 64 bits, while twenty could have wrapped in the loop above.
    // For a line starting {"seq":42, the loop stops at the comma with 2 digits and the value 42.
    if (digits == 0 || digits > 19) return std::nullopt;
    return value;
}

bool AppendWhole(const fs::path& file, std::string_view line) {
    std::error_code ec;
    const bool existed = fs::exists(file, ec);
    // The length to return to if the write fails. Appends to one file must not overlap, since the
    // cut removes whatever lies beyond this point.
    const uint64_t before = existed ? fs::file_size(file, ec) : 0;
    const bool sizeKnown = !ec;
    std::FILE* out = std::fopen(file.c_str(), "ab");
    if (!out) return false;
    const bool written = std::fwrite(line.data(), 1, line.size(), out) == line.size() && std::fflush(out) == 0;
    // Closed whether or not the write succeeded; the result counts because a write error may
    // surface only now.
    const bool closed = std::fclose(out) == 0;
    if (written && closed) return true;
    if (!sizeKnown || !fs::is_regular_file(file, ec)) return false;  // nothing to cut back that we know of
    // If 50 bytes of a line reached a 300-byte file, it goes from 350 back to 300. A file created
    // by this call is left empty, not deleted.
    fs::resize_file(file, before, ec);
    if (ec)
        engine::Log::Errorf("analytics", "outbox {}: a partial line could not be cut off: {}", file.string(),
                            ec.message());
    return false;
}

}  // namespace Mirefold::Analytics::outbox
