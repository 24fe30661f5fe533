/*
 * Runs the shared WarnIfNotLaidOut setup check when the mask starts.
 */
#include "engine/ui/RectMask.hpp"

#include "SetupWarnings.hpp"

namespace engine {

void RectMask::OnStart() {
    ui::WarnIfNotLaidOut(*this);
}

}  // namespace engine
