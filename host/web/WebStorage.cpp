#include "WebStorage.h"

#include <emscripten.h>

#include "engine/KeyValueStore.h"

namespace {

// One copy to IndexedDB at a time: a flush during a copy asks for one more after it. A tab that
// handed the saved progress over to another copies nothing more.
EM_JS(void, syncDataDirToIndexedDb, (), {
    if (Module.pelagorSavesStopped)
        return;
    const state = Module.pelagorSaves || (Module.pelagorSaves = {busy : false, again : false});
    if (state.busy) {
        state.again = true;
        return;
    }
    state.busy = true;
    FS.syncfs(
        false, function(error) {
            state.busy = false;
            if (error)
                console.warn("pelagor: saved progress could not be written to IndexedDB: " + error);
            if (Module.onSavesSynced)
                Module.onSavesSynced(!error);
            if (state.again) {
                state.again = false;
                _pelagor_web_sync_saves();
            }
        });
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void pelagor_web_sync_saves() {
    syncDataDirToIndexedDb();
}

void syncSavesAfterEveryFlush() {
    engine::KeyValueStore::instance().setFlushListener([] { syncDataDirToIndexedDb(); });
}
