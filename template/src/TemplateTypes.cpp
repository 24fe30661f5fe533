/*
 * Registers the template's component types by passing one registry to each module's function in
 * turn.
 */
#include "template/TemplateTypes.hpp"

#include "template/audio/AudioTypes.hpp"
#if WHIRLRUN_WITH_BEHAVIOUR
#include "template/behaviour/BehaviourTypes.hpp"
#endif
#include "template/flow/FlowTypes.hpp"
#include "template/services/ServicesTypes.hpp"
#include "template/ui/UiTypes.hpp"
#include "template/utils/UtilsTypes.hpp"

namespace Mirefold {

void RegisterTemplateTypes(engine::TypeRegistry& registry) {
    RegisterUtilsTypes(registry);
    RegisterFlowTypes(registry);
    RegisterTemplateUiTypes(registry);
    RegisterTemplateAudioTypes(registry);
    Analytics::RegisterServicesTypes(registry);
#if WHIRLRUN_WITH_BEHAVIOUR
    // Uses the same condition as the include above; without that header this function would not be
    // declared.
    RegisterBehaviourTypes(registry);
#endif
}

}  // namespace Mirefold
