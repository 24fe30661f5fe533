#pragma once
// Pitch names of note tracks: "C4", "F#3", "Bb5", "60", "rest".

#include <optional>
#include <string_view>

namespace engine::audio {

struct ParsedPitch {
    bool valid = false;
    std::optional<int> midi;  // empty for a rest
};

/// Scientific pitch notation (C4 = MIDI 60, A4 = 69) with one optional '#' or 'b', a MIDI
/// number 0..127, or "rest"/"r"/"-". Letters are case-insensitive.
ParsedPitch ParsePitch(std::string_view text);

/// Equal temperament tuned to A4 = 440 Hz.
double MidiToHertz(int midi);

}  // namespace engine::audio
