/*
 * Makes the interface components known to the registry it is given, one Add per type; a new
 * component type needs its own line here to be registered by this function.
 */
#include "engine/core/TypeRegistry.hpp"
#include "engine/ui/Ui.hpp"

namespace engine {

void RegisterUiTypes(TypeRegistry& registry) {
    registry.Add<RectTransform>();
    registry.Add<Canvas>();
    registry.Add<CanvasScaler>();
    registry.Add<CanvasGroup>();
    registry.Add<RectMask>();
    registry.Add<Image>();
    registry.Add<RawImage>();
    registry.Add<Text>();
    registry.Add<Button>();
    registry.Add<Outline>();
    registry.Add<ScrollRect>();
    registry.Add<EventTrigger>();
    registry.Add<LayoutElement>();
    registry.Add<VerticalLayoutGroup>();
    registry.Add<HorizontalLayoutGroup>();
    registry.Add<ContentSizeFitter>();
}

}  // namespace engine
