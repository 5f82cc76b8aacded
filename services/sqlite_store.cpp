/*
 * Keeps the saved integers in a map and mirrors them to an SQLite table. Opening checks the file,
 * loads every row and prepares the one write statement; after that, reads use the map alone. A
 * write changes the map first and then the database, and keys that have not reached the database
 * wait in unsaved_ until a later write or batch commit carries them. When the file cannot be used,
 * the same code runs on a memory database, or on the map alone.
 */
#include "services/sqlite_store.h"

#include "engine/log/log.h"
#include "services/saved_files_sync.h"

#include <sqlite3.h>

#include <ctime>
#include <limits>
#include <system_error>

namespace services {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS progress(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
    "WITHOUT ROWID";
// Inserts or overwrites in one statement; ?1 and ?2 are the positions Write binds.
constexpr const char* kUpsert =
    "INSERT INTO progress(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

// The low byte is the primary code. An extended code such as 267 (256 + 11) masks to 11,
// SQLITE_CORRUPT, and is recognised too.
bool IsDamage(int rc) {
  rc &= 0xff;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB || rc == SQLITE_FORMAT;
}

// The connection's message belongs to its latest failed call, so this must run before another
// statement, such as a ROLLBACK, replaces it.
std::string Describe(sqlite3* db, int rc) {
  std::string text = sqlite3_errstr(rc);
  if (db != nullptr) {
    const char* msg = sqlite3_errmsg(db);
    if (msg != nullptr && text != msg) text += std::string(": ") + msg;
  }
  return text;
}

}  // namespace

std::filesystem::path MoveAsideName(const std::filesystem::path& file) {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
  std::string base = file.string() + ".corrupt-" + stamp;
  std::filesystem::path candidate = base;
  std::error_code ec;
  // Each try starts again from base, so suffixes do not pile up. If the existence check itself
  // fails it returns false, which ends the loop.
  for (int n = 2; std::filesystem::exists(candidate, ec); ++n)
    candidate = base + "-" + std::to_string(n);
  return candidate;
}

SqliteStore::SqliteStore(std::filesystem::path path) : path_(std::move(path)) {
  const bool inMemory = path_ == kInMemory;
  if (!inMemory && path_.has_parent_path()) {
    std::error_code ec;
    // The error is not looked at here: if the folder is missing, opening the file fails next and
    // takes the fallback below.
    std::filesystem::create_directories(path_.parent_path(), ec);
  }
  std::string why;
  OpenResult result = Open(path_.string(), why);
  if (result == OpenResult::Damaged && !inMemory) {
    // The connection is released before the file is renamed, and Open below needs db_ free for a
    // new handle.
    Close();
    std::filesystem::path aside = MoveAsideName(path_);
    std::error_code ec;
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
      engine::log::Error("Save store '{}' is damaged ({}) and could not be moved aside ({}); "
                         "progress of this run is kept in memory only",
                         path_.string(), why, ec.message());
      // The damaged file still has its name, so opening again would only meet it once more; this
      // result leads to the memory database instead.
      result = OpenResult::Unavailable;
    } else {
      // The journal files belong to the damaged copy; keep them with it.
      for (const char* suffix : {"-wal", "-shm"}) {
        // SQLite finds these files by the database name plus the suffix, so any left here would be
        // paired with the fresh database.
        std::filesystem::path side = path_.string() + suffix;
        if (std::filesystem::exists(side, ec))
          std::filesystem::rename(side, aside.string() + suffix, ec);
      }
      movedAside_ = aside;
      engine::log::Error("Save store '{}' is damaged ({}); moved it aside to '{}' and started a "
                         "fresh one",
                         path_.string(), why, aside.string());
      result = Open(path_.string(), why);
    }
  }
  if (result != OpenResult::Ok) {
    // A failed Open can leave a handle behind, and the next Open overwrites db_.
    Close();
    if (!inMemory && movedAside_.empty())
      engine::log::Error("Save store '{}' could not be opened ({}); the file is left as it is and "
                         "progress of this run is kept in memory only",
                         path_.string(), why);
    else if (!inMemory)
      engine::log::Error("Save store '{}' could not be started ({}); progress of this run is kept "
                         "in memory only",
                         path_.string(), why);
    if (Open(kInMemory, why) != OpenResult::Ok) {
      // Leaves db_ and upsert_ null, the state in which Write reports "no database" and values
      // stay in values_ and unsaved_.
      Close();
      engine::log::Error("Save store: no SQLite memory database either ({}); values live in a map",
                         why);
    }
    persistent_ = false;
  } else {
    persistent_ = !inMemory;
  }
  // A new file, or a damaged one moved aside, is kept as it is now.
  if (persistent_ || !movedAside_.empty()) SyncSavedFiles();
}

SqliteStore::~SqliteStore() {
  // Like a crash: half an event is never saved.
  if (batchDepth_ > 0 && !unsaved_.empty())
    engine::log::Info("Save store: closing with a batch of {} values not committed; they are not saved",
                      unsaved_.size());
  Close();
}

// Finalizes the statement before its connection and nulls both pointers, so a repeated call does
// nothing. It writes nothing: pending keys are not flushed here.
void SqliteStore::Close() {
  if (upsert_ != nullptr) sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

SqliteStore::OpenResult SqliteStore::Open(const std::string& file, std::string& why) {
  values_.clear();
  int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    why = Describe(db_, rc);
    return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
  }
  sqlite3_extended_result_codes(db_, 1);
  // Another copy of the game may hold the file for a moment.
  sqlite3_busy_timeout(db_, 2000);

  // Runs one statement, handing each first-column text to `row`.
  auto run = [&](const char* sql, auto&& row) -> int {
    sqlite3_stmt* stmt = nullptr;
    int code = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    if (code != SQLITE_OK) return code;
    while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      row(text != nullptr ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(stmt);
    return code == SQLITE_DONE ? SQLITE_OK : code;
  };
  auto ignore = [](const char*) {};
  auto fail = [&](int code, bool damagedIfError) {
    why = Describe(db_, code);
    if (IsDamage(code)) return OpenResult::Damaged;
    // A plain SQL error on our own statements means the file holds some other
    // schema: not a save store of ours.
    if (damagedIfError && (code & 0xff) == SQLITE_ERROR) return OpenResult::Damaged;
    return OpenResult::Unavailable;
  };

  // Everything that can find the file damaged runs before anything writes to
  // it, so a damaged file is moved aside exactly as it was found.
  std::string check;
  // SQLite reads little of a file when opening it, so a file that is no database often shows up
  // only here. A sound file gives the single row "ok"; otherwise the first row is kept as the
  // reason.
  if ((rc = run("PRAGMA quick_check", [&](const char* t) {
         if (check.empty()) check = t;
       })) != SQLITE_OK)
    return fail(rc, false);
  if (check != "ok") {
    why = "integrity check: " + check;
    return OpenResult::Damaged;
  }
  int tables = 0;
  bool ours = false;
  if ((rc = run("SELECT name FROM sqlite_master WHERE type = 'table'", [&](const char* t) {
         ++tables;
         ours = ours || std::string_view(t) == "progress";
       })) != SQLITE_OK)
    return fail(rc, false);
  // A new file has no tables and passes. Tables without "progress" mean another program's
  // database, which is moved aside and not written into.
  if (tables > 0 && !ours) {
    why = "it holds other tables and no saved progress";
    return OpenResult::Damaged;
  }
  if (ours) {
    sqlite3_stmt* probe = nullptr;
    // Preparing is enough to prove that both columns exist; the statement is never stepped. A
    // missing column gives SQLITE_ERROR, which fail treats as damage here.
    rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM progress LIMIT 0", -1, &probe, nullptr);
    sqlite3_finalize(probe);
    if (rc != SQLITE_OK) return fail(rc, true);
  }

  if ((rc = run("PRAGMA journal_mode=WAL", ignore)) != SQLITE_OK) return fail(rc, false);
  // In WAL mode this syncs at checkpoints and not at each commit, which keeps single writes cheap;
  // a commit still survives the process being killed.
  if ((rc = run("PRAGMA synchronous=NORMAL", ignore)) != SQLITE_OK) return fail(rc, false);
  if ((rc = run(kSchema, ignore)) != SQLITE_OK) return fail(rc, true);

  sqlite3_stmt* all = nullptr;
  rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM progress", -1, &all, nullptr);
  if (rc != SQLITE_OK) return fail(rc, true);
  while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
    const unsigned char* keyText = sqlite3_column_text(all, 0);
    std::string key = keyText != nullptr ? reinterpret_cast<const char*>(keyText) : "";
    sqlite3_int64 raw = sqlite3_column_int64(all, 1);
    const bool isInt = sqlite3_column_type(all, 1) == SQLITE_INTEGER;
    constexpr sqlite3_int64 lo = std::numeric_limits<int32_t>::min();
    constexpr sqlite3_int64 hi = std::numeric_limits<int32_t>::max();
    // Clamps to the 32-bit range: a stored 3000000000 reads as 2147483647. The row itself stays
    // unchanged until the key is set again.
    int32_t value = static_cast<int32_t>(raw < lo ? lo : raw > hi ? hi : raw);
    if (!isInt || raw < lo || raw > hi)
      engine::log::Warn("Save store: value of '{}' is not a 32-bit integer; reading it as {}", key,
                        value);
    values_[key] = value;
  }
  sqlite3_finalize(all);
  if (rc != SQLITE_DONE) return fail(rc, false);

  // Prepared last, so a non-null upsert_ means that the whole of Open succeeded. It is kept for
  // reuse by every Write.
  rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (rc != SQLITE_OK) return fail(rc, true);
  return OpenResult::Ok;
}

bool SqliteStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::optional<int32_t> SqliteStore::GetInt(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool SqliteStore::Write(const std::string& key, int32_t value, std::string& why) {
  if (upsert_ == nullptr) {
    why = "no database";
    return false;
  }
  // SQLITE_STATIC means the key is not copied, so it must outlive the step; the bindings are
  // cleared before returning.
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(upsert_, 2, value);
  // Outside a transaction the statement commits by itself before step returns.
  int rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  if (rc != SQLITE_DONE) {
    why = Describe(db_, rc);
    return false;
  }
  return true;
}

// The map changes first, so reads see the new value even while a batch is open or after a failed
// write. In a batch a key is noted once: set to 5 and then to 7, it is written once, as 7.
void SqliteStore::SetInt(std::string_view key, int32_t value) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), value).first;
  it->second = value;
  if (batchDepth_ > 0) {
    unsaved_.insert(it->first);  // written with the rest when the batch commits
    return;
  }
  std::string why;
  if (!Write(it->first, value, why)) {
    // Silent when there is no database at all, because the constructor has already reported that.
    if (upsert_ != nullptr || persistent_)
      engine::log::Error("Save store: could not write '{}' = {} ({}); keeping it in memory",
                         it->first, value, why);
    unsaved_.insert(it->first);
    return;
  }
  // This key may have been waiting from an earlier failure. If the catch-up below fails, the
  // remaining keys simply stay in unsaved_ for the next attempt.
  unsaved_.erase(it->first);
  // The disk is back: catch up on the writes that failed before.
  if (!unsaved_.empty()) WriteUnsaved(why);
  SyncSavedFiles();
}

bool SqliteStore::WriteUnsaved(std::string& why) {
  if (unsaved_.empty()) return true;
  if (db_ == nullptr || upsert_ == nullptr) {
    why = "no database";
    return false;
  }
  auto exec = [&](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); };
  // Takes the write lock at the start, so a database held by someone else fails here and not
  // halfway through the keys.
  int rc = exec("BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) {
    why = Describe(db_, rc);
    return false;
  }
  for (const std::string& key : unsaved_) {
    // Every key in unsaved_ is also in values_: SetInt adds to both and DeleteAll clears both, so
    // this lookup does not invent a zero.
    if (!Write(key, values_[key], why)) {
      exec("ROLLBACK");
      return false;
    }
  }
  if ((rc = exec("COMMIT")) != SQLITE_OK) {
    why = Describe(db_, rc);
    // A failed COMMIT can leave the transaction open, and then the next BEGIN would fail.
    exec("ROLLBACK");
    return false;
  }
  // Cleared only after the commit, so each failure path above keeps the keys for another try.
  unsaved_.clear();
  return true;
}

void SqliteStore::BeginBatch() { ++batchDepth_; }

void SqliteStore::CommitBatch() {
  if (batchDepth_ == 0) {
    engine::log::Error("Save store: a batch was committed that was never begun");
    return;
  }
  // Batches nest and only the outermost commit writes: after two begins, the first commit lowers
  // the depth to 1 and returns, and the second writes everything.
  if (--batchDepth_ > 0) return;
  std::string why;
  const size_t count = unsaved_.size();
  if (WriteUnsaved(why))
    SyncSavedFiles();
  else if (upsert_ != nullptr || persistent_)
    engine::log::Error("Save store: could not write a batch of {} values ({}); keeping them in memory", count, why);
}

// Takes effect at once even inside a batch: pending values are dropped, the delete commits by
// itself and the depth stays as it was. A batch holds no SQL transaction until its commit.
void SqliteStore::DeleteAll() {
  values_.clear();
  unsaved_.clear();
  if (db_ == nullptr) return;
  char* error = nullptr;
  if (sqlite3_exec(db_, "DELETE FROM progress", nullptr, nullptr, &error) != SQLITE_OK) {
    engine::log::Error("Save store: could not delete the saved keys ({})",
                       error != nullptr ? error : "unknown error");
  } else {
    SyncSavedFiles();
  }
  sqlite3_free(error);
}

}  // namespace services
