#include "template/TemplateTypes.hpp"

#include "template/audio/AudioTypes.hpp"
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
}

}  // namespace Mirefold
