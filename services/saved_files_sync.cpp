#include "services/saved_files_sync.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// One copy runs at a time; writes that come while it runs are picked up by one more copy when it
// ends. The page counts finished copies (Module.savedFileSyncs), so it can tell when a write is safe.
// clang-format off
EM_JS(void, PellomarSyncSavedFiles, (), {
  if (typeof FS === 'undefined' || !FS.syncfs) return;
  var state = Module.savedFileSync || (Module.savedFileSync = {running: false, again: false});
  if (state.running) { state.again = true; return; }
  state.running = true;
  var copy = function() {
    FS.syncfs(false, function(error) {
      if (error) console.error('save: the saved progress could not be stored in the browser: ' + error);
      if (state.again) { state.again = false; copy(); return; }
      state.running = false;
      Module.savedFileSyncs = (Module.savedFileSyncs || 0) + 1;
    });
  };
  copy();
});
// clang-format on
#endif

namespace services {

void SyncSavedFiles() {
#if defined(__EMSCRIPTEN__)
  PellomarSyncSavedFiles();
#endif
}

}  // namespace services
