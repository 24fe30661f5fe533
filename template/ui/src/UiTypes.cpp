/*
 * Adds the template's UI component types to the registry the caller passes in, keeping no state of
 * its own.
 */
#include "template/ui/UiTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "template/ui/CanvasGroupVisibility.hpp"
#include "template/ui/CentralSnapScrollView.hpp"
#include "template/ui/ComposeCanvasElementVisibilityController.hpp"
#include "template/ui/MainTabUnit.hpp"
#include "template/ui/RecycleListView.hpp"
#include "template/ui/RectTransformTween.hpp"
#include "template/ui/TabbarController.hpp"
#include "template/ui/TabNavigation.hpp"
#include "template/ui/Tabview.hpp"
#include "template/ui/TextListSource.hpp"

namespace Mirefold {

// The types are listed by hand, so a new UI component needs its header included above as well as a
// line here.
void RegisterTemplateUiTypes(engine::TypeRegistry& registry) {
    registry.Add<CanvasGroupVisibility>();
    registry.Add<RectTransformTween>();
    registry.Add<ComposeCanvasElementVisibilityController>();
    registry.Add<RecycleListView>();
    registry.Add<CentralSnapScrollView>();
    registry.Add<TabbarController>();
    registry.Add<Tabview>();
    registry.Add<MainTabUnit>();
    registry.Add<TabNavigation>();
    registry.Add<TextListSource>();
}

}  // namespace Mirefold
