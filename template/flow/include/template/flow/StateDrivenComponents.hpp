#pragma once
/// The components that turn the game loop into a playable game without the loop knowing
/// about them; each listens to the controller's StateChanged.

#include "template/flow/StateBasedGameLoopManager.hpp"
#include "template/flow/StateBasedLevelEndSoundFX.hpp"
#include "template/flow/StateBasedWinParticleController.hpp"
