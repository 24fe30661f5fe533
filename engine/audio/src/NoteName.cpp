/*
 * Parses the pitch text of note tracks into MIDI numbers or rests, and converts MIDI numbers to
 * frequencies.
 */
#include "NoteName.hpp"

#include <cctype>
#include <charconv>
#include <cmath>

namespace engine::audio {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::optional<int> WholeNumber(std::string_view s) {
    int value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole text must be used, so "4x" fails, as does a number too large for int. A leading
    // minus is accepted, which octave -1 needs.
    if (error != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return value;
}

ParsedPitch Note(int midi) {
    // Checked after the accidental is applied: G9 is 127 and passes, G#9 is 128 and does not.
    if (midi < 0 || midi > 127) return {};
    return {true, midi};
}

}  // namespace

ParsedPitch ParsePitch(std::string_view text) {
    const std::string_view s = Trim(text);
    if (s == "-" || EqualsIgnoringCase(s, "r") || EqualsIgnoringCase(s, "rest"))
        return {true, std::nullopt};
    if (s.empty()) return {};
    if (std::isdigit(static_cast<unsigned char>(s.front()))) {
        const auto midi = WholeNumber(s);
        return midi ? Note(*midi) : ParsedPitch{};
    }

    // Semitones above C within an octave, for the letters A to G.
    static constexpr int kLetterSemitone[] = {9, 11, 0, 2, 4, 5, 7};
    const int letter = std::toupper(static_cast<unsigned char>(s.front())) - 'A';
    if (letter < 0 || letter > 6) return {};
    int semitone = kLetterSemitone[letter];
    std::string_view rest = s.substr(1);
    // Only a lowercase 'b' means flat, and it is looked for after the letter, so "Bb5" is B, flat,
    // octave 5.
    if (!rest.empty() && (rest.front() == '#' || rest.front() == 'b')) {
        semitone += rest.front() == '#' ? 1 : -1;
        rest.remove_prefix(1);
    }
    const auto octave = WholeNumber(rest);
    if (!octave || *octave < -1 || *octave > 9) return {};
    // Octave -1 starts at 0, hence the + 1: C4 is 5 * 12 + 0 = 60, and Cb4 is 59, crossing into
    // the octave below.
    return Note((*octave + 1) * 12 + semitone);
}

double MidiToHertz(int midi) {
    // Dividing by 12.0 keeps the fraction of an octave: 69 gives 440, 81 gives 880 and 57 gives
    // 220.
    return 440.0 * std::exp2((midi - 69) / 12.0);
}

}  // namespace engine::audio
