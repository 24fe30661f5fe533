#pragma once
/// engine/ui: interface canvases (screen and world), rectangle layout, graphics (images,
/// raw images, text with baked fonts), buttons, scroll views, pointer events and event
/// triggers, layout groups and fitters, and the UiSystem world module that routes the
/// pointer and produces a draw list for the renderer. Depends on engine/core and
/// engine/math only: the platform feeds it the pointer and the screen size and hands its
/// draw list to the renderer.

#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/ContentSizeFitter.hpp"
#include "engine/ui/EventTrigger.hpp"
#include "engine/ui/Font.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/HorizontalLayoutGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/LayoutElement.hpp"
#include "engine/ui/LayoutGroup.hpp"
#include "engine/ui/LayoutRebuilder.hpp"
#include "engine/ui/Outline.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/RawImage.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TextLayout.hpp"
#include "engine/ui/UiDrawList.hpp"
#include "engine/ui/UiGeometry.hpp"
#include "engine/ui/UiRasterizer.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/VerticalLayoutGroup.hpp"

namespace engine {

class TypeRegistry;

/// Adds every interface component type to the registry (call once at start-up).
void RegisterUiTypes(TypeRegistry& registry);

}  // namespace engine
