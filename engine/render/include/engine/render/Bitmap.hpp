#pragma once
/// Bitmap: 8-bit RGBA pixels held in memory, rows from the bottom up (the GL and screen
/// convention, origin at the bottom left). Screen captures and render-texture reads
/// fill one; WritePng stores one. A plain value type that owns its pixels.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.hpp"

namespace engine {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  ///< width * height * 4 bytes, bottom row first

    Bitmap() = default;
    Bitmap(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w * h) * 4, 0) {}
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    /// x to the right, y up from the bottom row; out-of-range reads give transparent black.
    Color32 At(int x, int y) const;
    void Set(int x, int y, Color32 c);
};

/// Writes the image as PNG (top row first, as PNG wants). The file appears whole or not
/// at all: it is written next to `path` under a temporary name and then renamed. False,
/// with an error naming the path in the log, when the image is empty or writing fails.
bool WritePng(const Bitmap& image, const std::string& path);

}  // namespace engine
