/*
 * Reads and writes single pixels of a bitmap and saves it as a PNG. Pixels are four bytes each, in
 * rows stored bottom first. Coordinates outside the picture read as transparent black and write
 * nothing. Saving fills a temporary file and renames it at the end, so a failed write leaves no
 * half-finished picture under the requested name.
 */
#include "engine/render/Bitmap.hpp"

#include "engine/core/Log.hpp"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdio>
#include <filesystem>

namespace engine {

Color32 Bitmap::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Rows follow each other without padding: in a picture 10 wide, x = 3, y = 2 starts at byte (2
    // * 10 + 3) * 4 = 92.
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

void Bitmap::Set(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    rgba[i] = c.r;
    rgba[i + 1] = c.g;
    rgba[i + 2] = c.b;
    rgba[i + 3] = c.a;
}

bool WritePng(const Bitmap& image, const std::string& path) {
    if (image.IsEmpty() ||
        image.rgba.size() != static_cast<size_t>(image.width * image.height) * 4) {
        Log::Errorf("render", "cannot write '{}': the image is empty", path);
        return false;
    }
    // PNG rows go top first; ours go bottom first. Writing from the last row with a
    // negative stride flips without a copy.
    const int stride = image.width * 4;
    const std::uint8_t* lastRow =
        image.rgba.data() + static_cast<size_t>(image.height - 1) * static_cast<size_t>(stride);
    const std::string temporary = path + ".partial";
    if (!stbi_write_png(temporary.c_str(), image.width, image.height, 4, lastRow, -stride)) {
        std::remove(temporary.c_str());
        Log::Errorf("render", "cannot write '{}': the file could not be created or filled", path);
        return false;
    }
    std::error_code error;
    // The overload with an error code reports failure through it instead of throwing, so the
    // leftover temporary file can be removed below.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.c_str());
        Log::Errorf("render", "cannot write '{}': {}", path, error.message());
        return false;
    }
    return true;
}

}  // namespace engine
