/*
 * Fills one registry with the component types of the player, weapons and track modules.
 */
#include "game/GameTypes.hpp"

#include "game/player/PlayerTypes.hpp"
#include "game/track/TrackTypes.hpp"
#include "game/weapons/WeaponsTypes.hpp"

void RegisterGameTypes(engine::TypeRegistry& registry) {
    RegisterPlayerTypes(registry);
    RegisterWeaponsTypes(registry);
    RegisterTrackTypes(registry);
}
