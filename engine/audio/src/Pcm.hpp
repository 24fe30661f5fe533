#pragma once
// Decoded or synthesised sound on its way into an AudioClip.

#include <cstdint>
#include <vector>

namespace engine::audio {

struct Pcm {
    int sampleRate = 0;
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved
};

}  // namespace engine::audio
