#pragma once
/// A software rasteriser for draw lists: draws the screen layers of a UiDrawList into an
/// RGBA image the way a renderer would (straight alpha, source over, bilinear texels,
/// clip rectangles). For tests and tools that need pixels without a GPU; slow. Textures
/// the interface does not own (handles and assets) draw as a magenta and black checker.

#include "engine/math/Color.hpp"
#include "engine/ui/UiDrawList.hpp"

#include <cstdint>
#include <vector>

namespace engine {

struct UiRasterImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  ///< rows from the top, as image files store them

    /// The pixel at x, y with y counted from the bottom like screen positions.
    Color32 At(int x, int yFromBottom) const;
};

UiRasterImage RasterizeDrawList(const UiDrawList& list, int width, int height,
                                Color background = Color::Clear());

}  // namespace engine
