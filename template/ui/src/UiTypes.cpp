#include "template/ui/UiTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "template/ui/CanvasGroupVisibility.hpp"
#include "template/ui/CentralSnapScrollView.hpp"
#include "template/ui/ComposeCanvasElementVisibilityController.hpp"
#include "template/ui/RecycleListView.hpp"
#include "template/ui/RectTransformTween.hpp"

namespace Mirefold {

void RegisterTemplateUiTypes(engine::TypeRegistry& registry) {
    registry.Add<CanvasGroupVisibility>();
    registry.Add<RectTransformTween>();
    registry.Add<ComposeCanvasElementVisibilityController>();
    registry.Add<RecycleListView>();
    registry.Add<CentralSnapScrollView>();
}

}  // namespace Mirefold
