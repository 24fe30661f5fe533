#pragma once
/// SoundSettingToggle: a settings-screen switch for one of the two sound switches of a
/// MixerVolumeControl (music or effects). A click on `button` flips the switch, which
/// the control stores and pushes into the mixer at once; `label` shows `onText` or
/// `offText` for the stored state. The object owns the component; the settings asset
/// belongs to the asset database and the button and label to the scene.

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "template/audio/MixerVolumeControl.hpp"

#include <string>

namespace Mirefold {

class SoundSettingToggle : public engine::Component {
    WHIRL_TYPE(SoundSettingToggle, engine::Component)

public:
    enum class Setting : int32_t { Music = 0, Effects = 1 };

    static void Describe(engine::TypeBuilder<SoundSettingToggle>& t);

    engine::Ref<MixerVolumeControl> settings;
    Setting setting = Setting::Music;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> label;
    std::string onText = "On";
    std::string offText = "Off";

    /// Whether the switch stands on (false without settings).
    bool IsOn() const;
    /// Flips the switch and shows the new state.
    void Toggle();

protected:
    void OnCreate() override;

private:
    void ShowState();
};

}  // namespace Mirefold

WHIRL_ENUM(Mirefold::SoundSettingToggle::Setting, {"Music", Mirefold::SoundSettingToggle::Setting::Music},
           {"Effects", Mirefold::SoundSettingToggle::Setting::Effects})
