// The SQLite store: committed writes survive a killed process, a damaged file
// is moved aside and replaced, a file that cannot be opened is left untouched.
#include "engine/log/log.h"
#include "services/scoped_services.h"
#include "services/sqlite_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

namespace {

using services::SqliteStore;
namespace fs = std::filesystem;

// Tests the store by writing through one SqliteStore and reading the same file through another, or
// through plain SQLite calls, so that the file is judged and not the first object's memory. The
// fixture gives each test its own temporary folder, and File only builds a path in it. Two tests
// fork a writer, kill it and compare the file with the values it reported over a pipe. Kinds of
// damage are a table of functions that each build one bad file for a single parameterised test.
// Refused writes are provoked by a second connection holding an exclusive lock.
class StoreTest : public testing::Test {
 protected:
  void SetUp() override { folder_ = services::MakeTempFolder("pellomar-store"); }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path File(const char* name = "save.db") const { return folder_ / name; }
  fs::path folder_;
};

// Returns "ok" for a sound database, since SQLite then gives a single row with that word. Each
// problem found is a row of its own and is appended, so the failed comparison prints them all.
// Opening read-only keeps the check from creating a missing file.
std::string IntegrityCheck(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    result.clear();
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) += values[0] ? values[0] : "";
          // Zero tells sqlite3_exec to go on to the next row; any other value would abort the
          // query.
          return 0;
        },
        &result, nullptr);
  }
  // Runs after a failed open too, since SQLite usually hands out a handle even then, and closing a
  // null handle does nothing.
  sqlite3_close(db);
  return result;
}

// A file that cannot be opened reads as an empty string, because the stream iterator is at its end
// from the start.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A child writes 1, 2, 3 ... and reports each value once SetInt has returned;
// it is killed at a different moment each round. Every reported value must be
// on disk and the database must be sound.
TEST_F(StoreTest, KilledWriterKeepsEveryConfirmedValue) {
  for (int round = 0; round < 8; ++round) {
    const fs::path file = File(("killed" + std::to_string(round) + ".db").c_str());
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      // Opened after the fork, in the child alone: an SQLite connection must not be carried across
      // a fork.
      SqliteStore store(file);
      for (int32_t i = 1; i < 1000000; ++i) {
        store.SetInt("Counter", i);
        store.SetInt("Mirror", -i);
        if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(2);
      }
      // _exit ends the child without running the exit handlers or flushing the buffers it
      // inherited from the test program.
      _exit(0);
    }
    // The parent must give up its copy of the write end. Otherwise the draining loop after the
    // kill would never see the end of the pipe and would block for good.
    close(pipeFds[1]);
    // Moves the kill along with the round: after 20 confirmed values in round 0, 81 in round 1 and
    // 447 in round 7.
    const int32_t killAt = 20 + round * 61;
    int32_t confirmed = 0, value = 0;
    while (confirmed < killAt && read(pipeFds[0], &value, sizeof value) == sizeof value)
      confirmed = value;
    kill(child, SIGKILL);
    int status = 0;
    // Once the child has been reaped no further confirmation can arrive, so the drain below reads
    // a finished list.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own";
    // Confirmations already in the pipe were written before the kill.
    while (read(pipeFds[0], &value, sizeof value) == sizeof value) confirmed = value;
    close(pipeFds[0]);

    EXPECT_EQ(IntegrityCheck(file), "ok") << "round " << round;
    SqliteStore reopened(file);
    ASSERT_TRUE(reopened.persistent());
    ASSERT_TRUE(reopened.GetInt("Counter").has_value());
    const int32_t counter = *reopened.GetInt("Counter");
    // The write after the last confirmation may or may not have committed.
    EXPECT_GE(counter, confirmed) << "round " << round;
    // The child reports i before it starts on i + 1, so at most one write can be ahead of the
    // reports. With 20 confirmed, the file may hold 20 or 21 but never 22.
    EXPECT_LE(counter, confirmed + 1) << "round " << round;
    const int32_t mirror = *reopened.GetInt("Mirror");
    // Counter and Mirror are two separate writes, so a kill between them leaves Mirror one step
    // behind: Counter 21 with Mirror -20 is as valid as 21 with -21.
    EXPECT_TRUE(mirror == -counter || mirror == -(counter - 1)) << mirror << " vs " << counter;
  }
}

TEST_F(StoreTest, ValuesAndDeletionSurviveReopening) {
  {
    // The block destroys this store before the next one opens, so the values below have to come
    // from the file.
    SqliteStore store(File());
    store.SetInt("LevelSave", 7);
    store.SetInt("CoinSave", 1);
    store.SetInt("CoinSave", 2);
  }
  {
    SqliteStore store(File());
    EXPECT_EQ(store.GetInt("LevelSave"), 7);
    EXPECT_EQ(store.GetInt("CoinSave"), 2);
    EXPECT_FALSE(store.GetInt("Missing").has_value());
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("LevelSave"));
  }
  SqliteStore store(File());
  EXPECT_FALSE(store.HasKey("LevelSave"));
  EXPECT_FALSE(store.HasKey("CoinSave"));
}

// Ways a save file turns out not to be one; each is moved aside untouched.
struct Damage {
  const char* name;
  std::function<void(const fs::path&)> make;
};

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The 40 extra characters make the file grow quickly: 400 keys hold over 18,000 bytes of key text,
// more than the three pages of 4096 bytes that the overwritten-page case needs.
void MakeStoreWithKeys(const fs::path& file, int keys) {
  SqliteStore store(file);
  for (int i = 0; i < keys; ++i) store.SetInt("Key" + std::to_string(i) + std::string(40, 'x'), i);
}

// Brings rows still held in a write-ahead log into the main file and switches the file back to a
// rollback journal. The damage is done to the main file alone, so rows left in a log beside it
// would blur what is being tested.
void Checkpoint(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE", nullptr, nullptr,
               nullptr);
  sqlite3_close(db);
}

const Damage kDamages[] = {
    {"text file", [](const fs::path& f) { WriteBytes(f, "this is not a save file\n"); }},
    {"header wiped",
     [](const fs::path& f) {
       MakeStoreWithKeys(f, 5);
       Checkpoint(f);
       std::string bytes = ReadAll(f);
       // The first 100 bytes are the SQLite file header; everything after them stays as it was.
       std::memset(bytes.data(), 0, 100);
       WriteBytes(f, bytes);
     }},
    {"page overwritten",
     [](const fs::path& f) {
       MakeStoreWithKeys(f, 400);
       Checkpoint(f);
       std::string bytes = ReadAll(f);
       ASSERT_GT(bytes.size(), 3 * 4096u);
       // Overwrites bytes 8192 to 12287, the third page at 4096 bytes a page. The header on the
       // first page stays valid, so the damage lies deeper than a look at the start of the file
       // would reach.
       for (size_t i = 2 * 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 7);
       WriteBytes(f, bytes);
     }},
    {"someone else's database",
     [](const fs::path& f) {
       sqlite3* db = nullptr;
       sqlite3_open(f.c_str(), &db);
       // A healthy database that even has a table named progress, but with name and score where
       // the store's own table has key and value. Only a look at the columns tells them apart.
       sqlite3_exec(db, "CREATE TABLE progress(name TEXT, score REAL)", nullptr, nullptr, nullptr);
       sqlite3_close(db);
     }},
};

class DamagedStore : public StoreTest, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedStore, MovedAsideAndFreshStoreWorks) {
  const fs::path file = File();
  GetParam().make(file);
  // Read before the store is constructed, because the constructor is what moves the file away.
  const std::string original = ReadAll(file);
  engine::log::Capture capture;

  fs::path aside;
  {
    SqliteStore store(file);
    aside = store.movedAsidePath();
    ASSERT_FALSE(aside.empty());
    EXPECT_TRUE(store.persistent());
    EXPECT_TRUE(capture.Contains("moved it aside to '" + aside.string() + "'"));
    EXPECT_FALSE(store.HasKey("Key0"));
    store.SetInt("CoinSave", 42);
  }
  EXPECT_EQ(aside.parent_path(), file.parent_path());
  EXPECT_NE(aside.filename().string().find("save.db.corrupt-"), std::string::npos);
  EXPECT_TRUE(ReadAll(aside) == original) << "the damaged file must be kept as it was";
  SqliteStore again(file);
  // The replacement must itself pass as a good file, or every start would move the save aside
  // again.
  EXPECT_TRUE(again.movedAsidePath().empty());
  EXPECT_EQ(again.GetInt("CoinSave"), 42);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStore, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& param) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "text file" becomes "text_file". The cast is needed because
                           // isalnum is undefined for a negative char.
                           std::string name = param.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST_F(StoreTest, SecondDamagedFileGetsItsOwnName) {
  WriteBytes(File(), "first");
  // The temporary store is gone at the end of this statement, before the fresh file it left at the
  // path is removed to make room for the second damaged one.
  fs::path first = SqliteStore(File()).movedAsidePath();
  fs::remove(File());
  WriteBytes(File(), "second");
  fs::path second = SqliteStore(File()).movedAsidePath();
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  EXPECT_EQ(ReadAll(first), "first");
  EXPECT_EQ(ReadAll(second), "second");
}

// A path that cannot be opened (here a folder) is never moved or replaced: the
// run goes on in memory.
TEST_F(StoreTest, UnopenablePathIsLeftAloneAndRunGoesOnInMemory) {
  const fs::path blocked = File("blocked.db");
  // A folder at the path stops SQLite for every user, while a file without permissions would still
  // open for root.
  fs::create_directory(blocked);
  std::ofstream(blocked / "inside") << "keep";
  engine::log::Capture capture;
  SqliteStore store(blocked);
  EXPECT_FALSE(store.persistent());
  EXPECT_TRUE(store.movedAsidePath().empty());
  EXPECT_TRUE(capture.Contains("could not be opened"));
  store.SetInt("CoinSave", 5);
  EXPECT_EQ(store.GetInt("CoinSave"), 5);
  EXPECT_TRUE(fs::is_directory(blocked));
  EXPECT_EQ(ReadAll(blocked / "inside"), "keep");
}

TEST_F(StoreTest, OutOfRangeValueWrittenByHandIsClampedWithALogLine) {
  {
    SqliteStore store(File());
    store.SetInt("CoinSave", 1);
  }
  sqlite3* db = nullptr;
  sqlite3_open(File().c_str(), &db);
  // The number is 2 to the power 40, which fits SQLite's 64-bit integers but not int32_t. Its low
  // 32 bits are all zero, so a plain cast would give 0 where INT32_MAX is expected.
  sqlite3_exec(db, "UPDATE progress SET value = 1099511627776 WHERE key = 'CoinSave'", nullptr,
               nullptr, nullptr);
  sqlite3_close(db);
  engine::log::Capture capture;
  SqliteStore store(File());
  EXPECT_EQ(store.GetInt("CoinSave"), INT32_MAX);
  EXPECT_TRUE(capture.Contains("'CoinSave' is not a 32-bit integer"));
  EXPECT_TRUE(store.movedAsidePath().empty());
}

// A write the disk refuses is reported and kept for the run, then written out
// with the next write that succeeds.
TEST_F(StoreTest, RefusedWriteIsKeptAndCaughtUpLater) {
  SqliteStore store(File());
  store.SetInt("CoinSave", 1);
  sqlite3* db = nullptr;
  sqlite3_open(File().c_str(), &db);
  sqlite3_busy_timeout(db, 0);
  // Takes the write lock at once and changes nothing, so the COMMIT further down only releases it.
  ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  engine::log::Capture capture;
  store.SetInt("CoinSave", 2);  // waits out the busy timeout, then gives up
  EXPECT_TRUE(capture.Contains("could not write 'CoinSave' = 2"));
  // The 2 comes from the value kept in memory, as the write to the file was refused.
  EXPECT_EQ(store.GetInt("CoinSave"), 2);
  EXPECT_EQ(store.unsavedCount(), 1u);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  // A write to another key is enough to carry the pending CoinSave along.
  store.SetInt("LevelSave", 3);
  EXPECT_EQ(store.unsavedCount(), 0u);
  SqliteStore reopened(File());
  EXPECT_EQ(reopened.GetInt("CoinSave"), 2);
  EXPECT_EQ(reopened.GetInt("LevelSave"), 3);
}

// What a second reader of the file sees, as a restarted game would.
std::optional<int32_t> OnDisk(const fs::path& file, const char* key) {
  // A separate store shares neither the open batch nor the unsaved values of the one under test,
  // so it sees committed data only.
  SqliteStore reader(file);
  return reader.GetInt(key);
}

TEST_F(StoreTest, ABatchReachesTheDiskWholeWhenTheOutermostOneCommits) {
  SqliteStore store(File());
  store.SetInt("LevelSave", 4);
  store.BeginBatch();
  store.SetInt("LevelSave", 5);
  store.BeginBatch();  // a purchase inside a level's end
  store.SetInt("CoinSave", 120);
  // Takes the depth from 2 to 1. Only the commit that brings it to 0 writes, so the file still has
  // LevelSave 4 and no CoinSave at all.
  store.CommitBatch();
  EXPECT_EQ(store.GetInt("CoinSave"), 120) << "reads see the batch at once";
  EXPECT_EQ(OnDisk(File(), "LevelSave"), 4) << "an inner commit writes nothing";
  EXPECT_EQ(OnDisk(File(), "CoinSave"), std::nullopt);
  store.CommitBatch();
  EXPECT_EQ(store.batchDepth(), 0);
  EXPECT_EQ(OnDisk(File(), "LevelSave"), 5);
  EXPECT_EQ(OnDisk(File(), "CoinSave"), 120);
  // Back to one write at a time.
  store.SetInt("KeyAmount", 2);
  EXPECT_EQ(OnDisk(File(), "KeyAmount"), 2);
}

TEST_F(StoreTest, ABatchLeftOpenAtACrashOrQuitSavesNoneOfIt) {
  {
    SqliteStore store(File());
    store.SetInt("CoinSave", 100);
    store.BeginBatch();
    store.SetInt("CoinSave", 150);
    // The store is destroyed with the batch still open. The 100 written before BeginBatch stays,
    // while the 150 and the 9 are dropped together.
    store.SetInt("LevelSave", 9);
  }
  SqliteStore reopened(File());
  EXPECT_EQ(reopened.GetInt("CoinSave"), 100);
  EXPECT_EQ(reopened.GetInt("LevelSave"), std::nullopt);
}

// A killed writer of two-key batches: every batch it confirmed is on disk, and
// the two keys always belong to the same batch.
TEST_F(StoreTest, AKilledBatchWriterNeverLeavesHalfABatch) {
  for (int round = 0; round < 6; ++round) {
    const fs::path file = File(("batch" + std::to_string(round) + ".db").c_str());
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      SqliteStore store(file);
      for (int32_t i = 1; i < 1000000; ++i) {
        store.BeginBatch();
        store.SetInt("LevelSave", i);
        store.SetInt("CoinSave", 10 * i);
        store.CommitBatch();
        if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(2);
      }
      _exit(0);
    }
    close(pipeFds[1]);
    const int32_t killAt = 15 + round * 37;
    int32_t confirmed = 0, value = 0;
    while (confirmed < killAt && read(pipeFds[0], &value, sizeof value) == sizeof value) confirmed = value;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (read(pipeFds[0], &value, sizeof value) == sizeof value) confirmed = value;
    close(pipeFds[0]);
    EXPECT_EQ(IntegrityCheck(file), "ok") << "round " << round;
    SqliteStore reopened(file);
    const int32_t level = reopened.GetInt("LevelSave").value_or(0);
    EXPECT_GE(level, confirmed) << "round " << round;
    // The level may be one ahead of the reports, but the coins must match it: with 15 confirmed,
    // 15 and 150 or 16 and 160 are whole batches, while 16 and 150 would be half of one. A file
    // without either key counts as 0 and 0.
    EXPECT_EQ(reopened.GetInt("CoinSave").value_or(0), 10 * level) << "round " << round << ": half a batch";
  }
}

TEST_F(StoreTest, ABatchTheDiskRefusesIsKeptWholeAndWrittenLater) {
  SqliteStore store(File());
  store.SetInt("CoinSave", 1);
  sqlite3* db = nullptr;
  sqlite3_open(File().c_str(), &db);
  ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  engine::log::Capture capture;
  store.BeginBatch();
  store.SetInt("CoinSave", 2);
  store.SetInt("LevelSave", 3);
  store.CommitBatch();
  EXPECT_TRUE(capture.Contains("could not write a batch of 2 values"));
  // Both values of the refused batch stay pending, and the later KeyAmount write takes them to the
  // file with it.
  EXPECT_EQ(store.unsavedCount(), 2u);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  store.SetInt("KeyAmount", 1);
  EXPECT_EQ(store.unsavedCount(), 0u);
  EXPECT_EQ(OnDisk(File(), "CoinSave"), 2);
  EXPECT_EQ(OnDisk(File(), "LevelSave"), 3);
}

}  // namespace
