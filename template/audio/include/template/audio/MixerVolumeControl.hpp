#pragma once
/// MixerVolumeControl: the game's sound settings — music and effect switches and linear
/// volumes — kept in the persistent store under "<prefix>_BGM_ON", "_FX_ON", "_BGM_VOL"
/// and "_FX_VOL", and pushed into the mixer's "BGM_Volume", "FX_Volume" and
/// "IMP_Volume" parameters in decibels. A switched-off group gets -80 dB; its stored
/// volume comes back when it is switched on again.

#include "engine/audio/AudioMixer.hpp"
#include "engine/core/Asset.hpp"
#include "template/flow/PlayerPrefPersistent.hpp"

#include <string>

namespace Mirefold {

class MixerVolumeControl : public engine::Asset {
    WHIRL_TYPE(MixerVolumeControl, engine::Asset)

public:
    static void Describe(engine::TypeBuilder<MixerVolumeControl>& t) {
        t.Field("mixer", &MixerVolumeControl::mixer, "empty: the settings are stored but reach no mixer");
        t.Field("playerPrefPrefix", &MixerVolumeControl::playerPrefPrefix);
        t.Operation("UpdateMixer", &MixerVolumeControl::UpdateMixer);
    }

    engine::Ref<engine::AudioMixer> mixer;
    std::string playerPrefPrefix = "AudioPreference_";

    engine::AudioMixer* Mixer() const { return mixer.Get(); }
    bool IsBGMEnabled() const { return BackgroundMusicEnabled().Value(); }
    void IsBGMEnabled(bool enabled);
    bool IsFXEnabled() const { return FXEnabled().Value(); }
    void IsFXEnabled(bool enabled);
    /// The stored volume (0 to 1) while the switch is on, 0 while it is off.
    float BGMVol() const { return IsBGMEnabled() ? BackgroundVolume().Value() : 0.0f; }
    /// Dropped while the switch is off; the mixer is updated either way.
    void BGMVol(float volume);
    float FXVol() const { return IsFXEnabled() ? FXVolume().Value() : 0.0f; }
    void FXVol(float volume);
    void UpdateMixer();

    /// Runs UpdateMixer so the stored settings reach the mixer at start-up.
    void OnEnabled() override { UpdateMixer(); }

private:
    /// 20 log10 of the volume clamped to [0.0001, 1]: -80 dB to 0 dB.
    static float LinearToLogVolume(float linearScale);

    PlayerPrefPersistent::Boolean BackgroundMusicEnabled() const { return {playerPrefPrefix + "_BGM_ON", true}; }
    PlayerPrefPersistent::Boolean FXEnabled() const { return {playerPrefPrefix + "_FX_ON", true}; }
    PlayerPrefPersistent::Float BackgroundVolume() const { return {playerPrefPrefix + "_BGM_VOL", 1.0f}; }
    PlayerPrefPersistent::Float FXVolume() const { return {playerPrefPrefix + "_FX_VOL", 1.0f}; }
};

}  // namespace Mirefold
