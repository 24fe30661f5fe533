/*
 * Schedules the object's destruction once at the start, so it needs no update of its own.
 */
#include "game/track/RemoveAfter.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"

void RemoveAfter::Describe(engine::TypeBuilder<RemoveAfter>& t) {
    t.Field("seconds", &RemoveAfter::seconds, "game time from the start until the object goes").Range(0, 3600);
}

void RemoveAfter::OnStart() { GetWorld().Destroy(Owner(), seconds); }
