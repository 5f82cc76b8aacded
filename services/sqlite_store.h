#pragma once
// The store on SQLite: one table of (key, value), WAL journal, every write (or
// batch of writes) its own committed transaction, so a killed game keeps
// everything confirmed and never half of one event.
// A damaged file is moved aside (never overwritten) and a fresh one started; a
// file that cannot be opened at all (locked, no permission) is left alone and
// the run goes on in memory. Either way the game keeps running.
#include "services/key_value_store.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace services {

class SqliteStore final : public KeyValueStore {
 public:
  static constexpr const char* kInMemory = ":memory:";

  // kInMemory keeps the store in memory only.
  explicit SqliteStore(std::filesystem::path path);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  bool HasKey(std::string_view key) const override;
  std::optional<int32_t> GetInt(std::string_view key) const override;
  void SetInt(std::string_view key, int32_t value) override;
  void DeleteAll() override;
  std::map<std::string, int32_t, std::less<>> Values() const override { return values_; }
  void BeginBatch() override;
  void CommitBatch() override;
  int batchDepth() const override { return batchDepth_; }

  const std::filesystem::path& path() const { return path_; }
  // True when values reach the file (false in memory or after a failed open).
  bool persistent() const { return persistent_; }
  // Where a damaged file was moved when the store opened; empty if none was.
  const std::filesystem::path& movedAsidePath() const { return movedAside_; }
  // Writes that failed and live only in memory until the next write succeeds.
  size_t unsavedCount() const { return unsaved_.size(); }

 private:
  enum class OpenResult { Ok, Damaged, Unavailable };
  OpenResult Open(const std::string& file, std::string& why);
  void Close();
  bool Write(const std::string& key, int32_t value, std::string& why);
  // Writes every key in unsaved_ in one transaction; all or none reach the disk.
  bool WriteUnsaved(std::string& why);

  std::filesystem::path path_;
  std::filesystem::path movedAside_;
  bool persistent_ = false;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  // Every value is held here too: reads never touch the disk, and a write that
  // failed still reads back for the rest of the run.
  std::map<std::string, int32_t, std::less<>> values_;
  std::set<std::string, std::less<>> unsaved_;
  int batchDepth_ = 0;
};

// A name for a damaged file next to the original: "<file>.corrupt-YYYYMMDD-HHMMSS"
// (with "-2", "-3" ... when that already exists).
std::filesystem::path MoveAsideName(const std::filesystem::path& file);

}  // namespace services
