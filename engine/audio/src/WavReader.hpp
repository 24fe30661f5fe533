#pragma once
// RIFF/WAVE reading: PCM with 8 or 16 bits per sample, one or two channels, any rate
// (plain PCM or the extensible header with a PCM sub-format). 8-bit samples are widened
// to 16 bits so that every clip holds the same kind of data.

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

#include "Pcm.hpp"

namespace engine::audio {

/// False with `error` saying what is wrong (and `out` untouched) for anything that is not
/// a complete WAV file of a supported kind.
bool ReadWav(std::span<const std::byte> bytes, Pcm& out, std::string& error);

/// Reads the whole file, then ReadWav. Files above 256 MiB are refused unread.
bool ReadWavFile(const std::filesystem::path& file, Pcm& out, std::string& error);

}  // namespace engine::audio
