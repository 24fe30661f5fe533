/*
 * A click runs Toggle, which reads the stored switch through IsOn, writes the opposite through the
 * settings asset and lets ShowState read it again for the label. The component keeps no on/off
 * copy, so a change made elsewhere reaches the label only at the next ShowState.
 */
#include "template/audio/SoundSettingToggle.hpp"

namespace Mirefold {

void SoundSettingToggle::Describe(engine::TypeBuilder<SoundSettingToggle>& t) {
    t.Field("settings", &SoundSettingToggle::settings, "the sound settings whose switch this is");
    t.Field("setting", &SoundSettingToggle::setting, "Music or Effects");
    t.Field("button", &SoundSettingToggle::button, "clicks flip the switch");
    t.Field("label", &SoundSettingToggle::label, "shows onText or offText");
    t.Field("onText", &SoundSettingToggle::onText);
    t.Field("offText", &SoundSettingToggle::offText);
    t.Operation("Toggle", &SoundSettingToggle::Toggle);
}

void SoundSettingToggle::OnCreate() {
    if (button) button->AddClickListener(this, &SoundSettingToggle::Toggle);
    ShowState();
}

bool SoundSettingToggle::IsOn() const {
    const MixerVolumeControl* control = settings.Get();
    if (!control) return false;
    return setting == Setting::Music ? control->IsBGMEnabled() : control->IsFXEnabled();
}

void SoundSettingToggle::Toggle() {
    MixerVolumeControl* control = settings.Get();
    // Without settings there is nothing to flip, and the label keeps its text.
    if (!control) return;
    const bool on = !IsOn();
    if (setting == Setting::Music)
        control->IsBGMEnabled(on);
    else
        control->IsFXEnabled(on);
    ShowState();
}

void SoundSettingToggle::ShowState() {
    // With no settings IsOn is false, so offText appears.
    if (label) label->SetText(IsOn() ? onText : offText);
}

}  // namespace Mirefold
