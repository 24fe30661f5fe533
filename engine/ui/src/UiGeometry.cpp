/*
 * Registers the fields of rectangles and paddings under their names, intersects rectangles, and
 * turns a text anchor into alignment factors.
 */
#include "engine/ui/UiGeometry.hpp"

#include <algorithm>

namespace engine {

void UiRect::Describe(TypeBuilder<UiRect>& t) {
    t.Field("x", &UiRect::x);
    t.Field("y", &UiRect::y);
    t.Field("width", &UiRect::width);
    t.Field("height", &UiRect::height);
}

UiRect UiRect::Intersect(const UiRect& a, const UiRect& b) {
    const float x0 = std::max(a.XMin(), b.XMin()), y0 = std::max(a.YMin(), b.YMin());
    // The far edge never falls below the near one, so disjoint spans such as 0..10 and 20..30 give
    // width 0 at x = 20, not a negative width.
    const float x1 = std::max(x0, std::min(a.XMax(), b.XMax()));
    const float y1 = std::max(y0, std::min(a.YMax(), b.YMax()));
    return {x0, y0, x1 - x0, y1 - y0};
}

void UiPadding::Describe(TypeBuilder<UiPadding>& t) {
    t.Field("left", &UiPadding::left);
    t.Field("right", &UiPadding::right);
    t.Field("top", &UiPadding::top);
    t.Field("bottom", &UiPadding::bottom);
}

float HorizontalFactor(TextAnchor anchor) {
    // Anchors are numbered row by row in threes: value 5 is column 2, factor 1 here, and row 1,
    // factor 0.5 in the function below.
    return static_cast<float>(static_cast<int>(anchor) % 3) * 0.5f;
}

float VerticalFactorFromTop(TextAnchor anchor) {
    return static_cast<float>(static_cast<int>(anchor) / 3) * 0.5f;
}

}  // namespace engine
