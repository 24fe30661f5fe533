#include "game/player/PlayerTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "game/player/Health.hpp"

void RegisterPlayerTypes(engine::TypeRegistry& registry) { registry.Add<Health>(); }
