/*
 * Walks the chunks of a RIFF/WAVE buffer, remembers the format from the fmt chunk and converts the
 * first data chunk after it to 16-bit samples. Other chunks are skipped by their declared size.
 * ReadWav checks that each chunk lies inside the buffer before ReadFormat or Decode touches its
 * body, and those two rely on that. ReadWavFile adds size limits, file reading and the path in
 * messages.
 */
#include "WavReader.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace engine::audio {
namespace {

constexpr uintmax_t kMaximumFileBytes = 256u << 20;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

/// Little-endian reads over a byte span; every read is bounds-checked by its caller.
struct Bytes {
    // A view only, so the buffer must outlive this object.
    std::span<const std::byte> data;

    uint8_t U8(size_t at) const { return static_cast<uint8_t>(data[at]); }
    uint16_t U16(size_t at) const { return static_cast<uint16_t>(U8(at) | (U8(at + 1) << 8)); }
    uint32_t U32(size_t at) const {
        // The upper half is widened before the shift because a value of 0x8000 or more would not
        // fit a signed int once shifted by 16.
        return static_cast<uint32_t>(U16(at)) | (static_cast<uint32_t>(U16(at + 2)) << 16);
    }
    bool Tag(size_t at, std::string_view tag) const {
        for (size_t i = 0; i < 4; ++i)
            if (U8(at + i) != static_cast<uint8_t>(tag[i])) return false;
        return true;
    }
};

struct Format {
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
};

// The caller must pass an empty error, since success is judged by it still being empty at the end.
// The chunk's declared size must already be known to fit in the buffer.
bool ReadFormat(const Bytes& b, size_t at, uint32_t size, Format& f, std::string& error) {
    if (size < 16) {
        error = fmt::format("the fmt chunk is {} bytes; a WAV format needs at least 16", size);
        return false;
    }
    uint16_t tag = b.U16(at);
    // The sub-format sits at offset 24 of the 40-byte extensible layout; a shorter chunk keeps the
    // extensible tag and is refused below.
    if (tag == kFormatExtensible && size >= 40)
        tag = b.U16(at + 24);  // the sub-format's first two bytes
    f.channels = b.U16(at + 2);
    f.sampleRate = b.U32(at + 4);
    f.blockAlign = b.U16(at + 12);
    f.bitsPerSample = b.U16(at + 14);
    if (tag != kFormatPcm) {
        error = fmt::format("format tag {:#06x} is not integer PCM; only 8- and 16-bit PCM is read",
                            tag);
    } else if (f.bitsPerSample != 8 && f.bitsPerSample != 16) {
        error = fmt::format("{} bits per sample; only 8- and 16-bit PCM is read", f.bitsPerSample);
    } else if (f.channels != 1 && f.channels != 2) {
        error = fmt::format("{} channels; only mono and stereo are read", f.channels);
    } else if (f.sampleRate == 0 || f.sampleRate > 384000) {
        error = fmt::format("sample rate {} Hz is out of range", f.sampleRate);
    } else if (f.blockAlign != f.channels * f.bitsPerSample / 8) {
        error = fmt::format("block align {} does not match {} channels of {} bits", f.blockAlign,
                            f.channels, f.bitsPerSample);
    }
    return error.empty();
}

// Channels stay interleaved as in the file. Eight-bit values 0, 128 and 255 become -32768, 0 and
// 32512; sixteen-bit values keep their bits and are reread as signed.
std::vector<int16_t> Decode(const Bytes& b, size_t at, size_t bytes, const Format& f) {
    std::vector<int16_t> samples;
    if (f.bitsPerSample == 8) {
        samples.resize(bytes);
        // 8-bit WAV is unsigned with silence at 128.
        for (size_t i = 0; i < bytes; ++i)
            samples[i] = static_cast<int16_t>((b.U8(at + i) - 128) * 256);
    } else {
        samples.resize(bytes / 2);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>(b.U16(at + 2 * i));
    }
    return samples;
}

}  // namespace

bool ReadWav(std::span<const std::byte> bytes, Pcm& out, std::string& error) {
    const Bytes b{bytes};
    // The length test comes first because Tag reads without checking bounds.
    if (bytes.size() < 12 || !b.Tag(0, "RIFF") || !b.Tag(8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    std::optional<Format> format;
    size_t at = 12;
    // Fewer than 8 bytes left cannot hold a chunk header, so such a tail ends the walk.
    while (at + 8 <= bytes.size()) {
        const uint32_t size = b.U32(at + 4);
        const size_t body = at + 8;
        // Comparing with the bytes that remain avoids adding an untested size to an offset. The
        // subtraction cannot go below zero because the loop condition guarantees the header fits.
        if (size > bytes.size() - body) {
            error = fmt::format(
                "the file is truncated: the chunk at byte {} declares {} bytes, {} remain", at,
                size, bytes.size() - body);
            return false;
        }
        if (b.Tag(at, "fmt ")) {
            Format f;
            if (!ReadFormat(b, body, size, f, error)) return false;
            // If several fmt chunks precede the data, the last one applies.
            format = f;
        } else if (b.Tag(at, "data")) {
            if (!format) {
                error = "the data chunk comes before any fmt chunk";
                return false;
            }
            if (size % format->blockAlign != 0) {
                error = fmt::format(
                    "the data chunk holds {} bytes, not a whole number of {}-byte frames", size,
                    format->blockAlign);
                return false;
            }
            // The output is first written here, after every check has passed. Chunks behind the
            // data are not looked at.
            out.sampleRate = static_cast<int>(format->sampleRate);
            out.channels = format->channels;
            out.samples = Decode(b, body, size, *format);
            return true;
        }
        // A 5-byte chunk at offset 12 has its body at 20, so the next header is at 26.
        at = body + size + (size & 1u);  // chunks are padded to an even length
    }
    error = format ? "the file is truncated: it has no data chunk" : "the file has no fmt chunk";
    return false;
}

bool ReadWavFile(const std::filesystem::path& file, Pcm& out, std::string& error) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = fmt::format("cannot read '{}': {}", file.string(), ec.message());
        return false;
    }
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (size > kMaximumFileBytes) {
        error = fmt::format("'{}' is {} bytes, above the {} byte limit for a clip", file.string(),
                            size, kMaximumFileBytes);
        return false;
    }
    std::vector<std::byte> bytes(static_cast<size_t>(size));
    std::ifstream in(file, std::ios::binary);
    // Fails both when the file could not be opened and when it yields fewer bytes than its
    // reported size.
    if (!in.read(reinterpret_cast<char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()))) {
        error = fmt::format("cannot read '{}'", file.string());
        return false;
    }
    if (!ReadWav(bytes, out, error)) {
        error = fmt::format("'{}': {}", file.string(), error);
        return false;
    }
    return true;
}

}  // namespace engine::audio
