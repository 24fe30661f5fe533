#pragma once
// The CPU images the interface owns (built-in sprites, glyph atlas pages): process-wide,
// alive for the whole run, found by id when a draw list is assembled.

#include "engine/ui/Image.hpp"
#include "engine/ui/UiDrawList.hpp"

namespace engine::ui {

uint32_t NextImageId();
/// A built-in sprite or glyph page by id; null for ids the interface does not own.
const UiImage* FindOwnedImage(uint32_t id);

/// The generated image of a built-in sprite; null for UiSprite::None (plain white).
const UiImage* SpriteImage(UiSprite sprite);
/// The corner size of a sprite in its own pixels: what nine-slicing keeps unstretched.
float SpriteBorder(UiSprite sprite);

}  // namespace engine::ui
