#pragma once
/// QuietDeviceProbe: keeps the sound library's own error lines out of the terminal while
/// the default device is opened on a machine that has no sound card at all (a server, a
/// container, CI), where every one of them only says "there is no card" and the audio
/// system's own info line says it once. Live for the length of the open only; it puts
/// back what it changed when it goes. On a machine with a card nothing is quieted, so a
/// real device that fails still shows its errors; a user's own ALSOFT_LOGLEVEL always
/// wins. Not thread-safe: it changes the process environment, so construct it before
/// other threads read it (the audio system does, while the world is being set up).

namespace engine::audio {

class QuietDeviceProbe {
public:
    explicit QuietDeviceProbe(bool machineHasSoundCard);
    ~QuietDeviceProbe();
    QuietDeviceProbe(const QuietDeviceProbe&) = delete;
    QuietDeviceProbe& operator=(const QuietDeviceProbe&) = delete;

    /// True when this probe quiets anything.
    bool Quiet() const { return setLogLevel_; }

private:
    bool setLogLevel_ = false;
    bool silencedAlsa_ = false;
};

/// What ALSA reports about cards; true when it cannot be asked (no libasound), so that
/// nothing is quieted on a machine we know nothing about.
bool MachineHasSoundCard();

}  // namespace engine::audio
