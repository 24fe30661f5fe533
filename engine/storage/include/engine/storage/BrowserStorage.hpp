#pragma once
/// Browser builds: the data folder lives in the browser's persistent storage (IndexedDB,
/// through emscripten's IDBFS), so the store keeps its file across page loads. The store
/// itself is unchanged: the same SQLite file, keys and types as on the desktop. The folder
/// is read from the browser once before the game starts, and every durable write of the
/// store is copied back to the browser right after it (see SyncBrowserStorage).
/// Outside a browser build MountBrowserStorage calls `ready(true)` at once and
/// SyncBrowserStorage does nothing. Paths are absolute folders of the page's file system.

#include <filesystem>
#include <functional>

namespace engine {

/// Mounts persistent storage at `folder` (created when missing) and loads what an earlier
/// page load saved there; calls `ready` once that is done (true) or has failed (false,
/// logged: the folder then works for this page load only). `ready` runs later, from the
/// browser's event loop; it is kept until then.
void MountBrowserStorage(const std::filesystem::path& folder, std::function<void(bool)> ready);

/// Copies the page's files to persistent storage in the background. Calls made while a
/// copy runs are folded into one more copy after it. A failure is logged.
void SyncBrowserStorage();

/// How many copies to persistent storage have finished since the page loaded (tests wait
/// for this to grow before they reload the page).
int FinishedBrowserStorageSyncs();

}  // namespace engine
