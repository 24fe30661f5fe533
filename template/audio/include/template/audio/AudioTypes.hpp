#pragma once
/// Registers the described types of template/audio: sound settings, their switches and sound references.

namespace engine {
class TypeRegistry;
}

namespace Mirefold {
void RegisterTemplateAudioTypes(engine::TypeRegistry& registry);
}
