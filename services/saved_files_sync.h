#pragma once
// The saved files reach lasting storage. On a desktop a committed write is on disk when it returns
// and this does nothing; in the browser the files live in memory and are copied to the page's
// persistent storage (IndexedDB) in the background, the latest state winning.
namespace services {

// Called after each committed write to the data folder.
void SyncSavedFiles();

}  // namespace services
