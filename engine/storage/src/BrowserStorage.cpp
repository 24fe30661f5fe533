/*
 * Bridges the store to IndexedDB through JavaScript functions that share the state object
 * Module.whirlrunStorage. Mounting parks the caller's callback in pendingReady and starts an
 * asynchronous read; the JavaScript side hands the outcome to whirlrun_browser_storage_loaded,
 * which runs the callback. Syncing goes the other way, from the page's files to IndexedDB, and
 * does nothing until a mount has created the shared state. Without emscripten the same functions
 * report success at once and copy nothing.
 */
#include "engine/storage/BrowserStorage.hpp"

#include <system_error>
#include <utility>

#include "engine/core/Log.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {

// Owned here from the mount until the load report; null when nobody waits. It is a global because
// the report from JavaScript carries only a status number.
std::function<void(bool)>* pendingReady = nullptr;

}  // namespace

}  // namespace engine

// clang-format off
// Mounts IndexedDB at the folder and reads it in; reports back through
// whirlrun_browser_storage_loaded.
EM_JS(void, whirlrun_mount_browser_storage, (const char* folderText), {
    const folder = UTF8ToString(folderText);
    Module.whirlrunStorage = {busy: false, again: false, finished: 0};
    try {
        FS.mount(IDBFS, {}, folder);
    } catch (e) {
        console.error("whirlrun: cannot mount the browser's storage at " + folder + ": " + e);
        _whirlrun_browser_storage_loaded(0);
        return;
    }
    FS.syncfs(true, function(error) {
        if (error) console.error("whirlrun: reading the browser's storage failed: " + error);
        _whirlrun_browser_storage_loaded(error ? 0 : 1);
    });
});

// One copy at a time: a request during a copy is folded into one more copy after it.
EM_JS(void, whirlrun_sync_browser_storage, (), {
    const state = Module.whirlrunStorage;
    if (!state) return;
    if (state.busy) {
        // A flag, not a count: three requests during one copy cause a single further copy, which
        // picks up whatever they all wrote.
        state.again = true;
        return;
    }
    const run = function() {
        state.busy = true;
        FS.syncfs(false, function(error) {
            state.busy = false;
            if (error) console.error("whirlrun: saving to the browser's storage failed: " + error);
            else state.finished++;
            if (state.again) {
                state.again = false;
                run();
            }
        });
    };
    run();
});

EM_JS(int, whirlrun_browser_storage_syncs, (), {
    return Module.whirlrunStorage ? Module.whirlrunStorage.finished : 0;
});
// clang-format on

// Called from JavaScript when the first read from IndexedDB has finished.
extern "C" EMSCRIPTEN_KEEPALIVE void whirlrun_browser_storage_loaded(int ok) {
    using engine::Log;
    // Cleared before the call, so a second report finds nothing to run and the callback may itself
    // mount again.
    std::function<void(bool)>* ready = std::exchange(engine::pendingReady, nullptr);
    if (!ready) return;
    if (!ok)
        Log::Error("store",
                   "the browser's storage could not be read: progress is kept for this page "
                   "load only");
    (*ready)(ok != 0);
    delete ready;
}

namespace engine {

void MountBrowserStorage(const std::filesystem::path& folder, std::function<void(bool)> ready) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log::Errorf("store", "cannot create '{}': {}", folder.string(), ec.message());
        ready(false);
        return;
    }
    // Set before the mount call, since a failed mount reports back from inside it.
    delete std::exchange(pendingReady, new std::function<void(bool)>(std::move(ready)));
    whirlrun_mount_browser_storage(folder.string().c_str());
}

void SyncBrowserStorage() { whirlrun_sync_browser_storage(); }

int FinishedBrowserStorageSyncs() { return whirlrun_browser_storage_syncs(); }

#else

void MountBrowserStorage(const std::filesystem::path&, std::function<void(bool)> ready) {
    ready(true);
}

void SyncBrowserStorage() {}

int FinishedBrowserStorageSyncs() { return 0; }

#endif

}  // namespace engine
