/*
 * Each setter writes to the store first and then calls UpdateMixer, which reads the settings back
 * through the getters; the class keeps no copy of them.
 */
#include "template/audio/MixerVolumeControl.hpp"

#include <algorithm>
#include <cmath>

namespace Mirefold {

void MixerVolumeControl::IsBGMEnabled(bool enabled) {
    BackgroundMusicEnabled().Value(enabled);
    UpdateMixer();
}

void MixerVolumeControl::IsFXEnabled(bool enabled) {
    FXEnabled().Value(enabled);
    UpdateMixer();
}

void MixerVolumeControl::BGMVol(float volume) {
    if (IsBGMEnabled()) BackgroundVolume().Value(volume);
    UpdateMixer();
}

void MixerVolumeControl::FXVol(float volume) {
    if (IsFXEnabled()) FXVolume().Value(volume);
    UpdateMixer();
}

void MixerVolumeControl::UpdateMixer() {
    engine::AudioMixer* target = mixer.Get();
    if (!target) return;
    target->SetFloat("BGM_Volume", LinearToLogVolume(BGMVol()));
    target->SetFloat("FX_Volume", LinearToLogVolume(FXVol()));
    // Has no setting of its own: it follows the effects switch and volume.
    target->SetFloat("IMP_Volume", LinearToLogVolume(FXVol()));
}

float MixerVolumeControl::LinearToLogVolume(float linearScale) {
    // NaN (a damaged store entry) counts as silence rather than poisoning the mixer.
    const float x = std::isnan(linearScale) ? 0.0f : std::clamp(linearScale, 0.0001f, 1.0f);
    // The NaN branch yields 0 without passing the clamp, so this floor keeps log10 from minus
    // infinity; 0.5 gives about -6 dB.
    return 20.0f * std::log10(std::max(x, 0.0001f));
}

}  // namespace Mirefold
