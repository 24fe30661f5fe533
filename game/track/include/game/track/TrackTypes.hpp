#pragma once
/// Registers the track components' descriptions.

namespace engine {
class TypeRegistry;
}

void RegisterTrackTypes(engine::TypeRegistry& registry);
