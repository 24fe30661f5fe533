/*
 * Empties a draw list for refilling, and finds one of its images by a linear search on the id.
 */
#include "engine/ui/UiDrawList.hpp"

namespace engine {

const UiImage* UiDrawList::FindImage(uint32_t id) const {
    for (const UiImage* image : images)
        if (image->id == id) return image;
    return nullptr;
}

void UiDrawList::Clear() {
    quads.clear();
    batches.clear();
    layers.clear();
    images.clear();
}

}  // namespace engine
