#include "QuietDeviceProbe.hpp"

#include <cstdlib>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#define WHIRLRUN_HAS_ALSA_PROBE 1
#endif

namespace engine::audio {
namespace {

// OpenAL Soft reads this once, at its first device call in the process; 0 is "no log".
constexpr const char* kOpenAlLogLevel = "ALSOFT_LOGLEVEL";

#ifdef WHIRLRUN_HAS_ALSA_PROBE
// libasound is the library OpenAL Soft itself loads at run time for its ALSA back end;
// it is reached the same way here (same soname, so the same loaded copy), which keeps
// it out of the build. These are its C signatures.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* fmt, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);
using AlsaCardNext = int (*)(int* card);

void DropAlsaError(const char*, int, const char*, int, const char*, ...) {}

/// The loaded libasound, or null. The handle is kept for the process: a handler set in
/// it must not outlive the library, and unloading it under OpenAL gains nothing.
void* Alsa() {
    static void* const library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    return library;
}

template <typename F>
F AlsaSymbol(const char* name) {
    void* library = Alsa();
    return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
}

bool SetAlsaErrorHandler(AlsaErrorHandler handler) {
    const auto set = AlsaSymbol<AlsaSetErrorHandler>("snd_lib_error_set_handler");
    return set && set(handler) == 0;
}
#endif

}  // namespace

bool MachineHasSoundCard() {
#ifdef WHIRLRUN_HAS_ALSA_PROBE
    const auto next = AlsaSymbol<AlsaCardNext>("snd_card_next");
    if (!next) return true;
    int card = -1;
    return next(&card) != 0 || card >= 0;
#else
    return true;
#endif
}

QuietDeviceProbe::QuietDeviceProbe(bool machineHasSoundCard) {
    // A user who set the level asked to see what the library says, card or not.
    if (machineHasSoundCard || std::getenv(kOpenAlLogLevel)) return;
    setLogLevel_ = setenv(kOpenAlLogLevel, "0", 0) == 0;
    if (!setLogLevel_) return;
#ifdef WHIRLRUN_HAS_ALSA_PROBE
    silencedAlsa_ = SetAlsaErrorHandler(DropAlsaError);
#endif
}

QuietDeviceProbe::~QuietDeviceProbe() {
#ifdef WHIRLRUN_HAS_ALSA_PROBE
    // Null puts back ALSA's own handler, which writes to standard error.
    if (silencedAlsa_) SetAlsaErrorHandler(nullptr);
#endif
    // OpenAL has read it by now; child processes should see the user's environment.
    if (setLogLevel_) unsetenv(kOpenAlLogLevel);
}

}  // namespace engine::audio
