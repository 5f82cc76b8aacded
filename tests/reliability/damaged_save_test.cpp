// The game started on a damaged save: a file of garbage, a save cut short,
// another program's database, and a folder where the file should be. Each
// run plays on, says what it found, and keeps the damaged save as it was.
#include "services/scoped_services.h"
#include "services/sqlite_store.h"
#include "tests/integration/game_process.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace reliability_test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A real save of many keys, checkpointed into the main file so cutting it cuts data.
void MakeSave(const fs::path& file) {
  {
    services::SqliteStore store(file);
    for (int i = 0; i < 400; ++i) store.SetInt("Key" + std::to_string(i), i);
  }
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

struct Damage {
  const char* name;
  std::function<void(const fs::path&)> make;
  const char* said;  // in the run's error output
  bool keptAside;    // a file moved aside whole; otherwise left where it was
};

TEST(DamagedSave, EachKindPlaysOnAndKeepsTheDamagedSave) {
  const Damage damages[] = {
      {"garbage", [](const fs::path& f) { std::ofstream(f) << "these are not the saved levels\n"; }, "is damaged",
       true},
      {"cut short",
       [](const fs::path& f) {
         MakeSave(f);
         fs::resize_file(f, fs::file_size(f) / 2);
       },
       "is damaged", true},
      {"another program's database",
       [](const fs::path& f) {
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE scores(player TEXT, points REAL)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       "is damaged", true},
      {"a folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }, "could not be opened", false},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    const fs::path folder = services::MakeTempFolder("pellomar-damaged-save");
    const fs::path save = folder / "save.db";
    d.make(save);
    const std::string before = fs::is_regular_file(save) ? ReadAll(save) : "";
    const integration_test::GameRun run =
        integration_test::RunGame({"--headless", "--autoplay", "--levels", "1", "--save", save.string()}, folder);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_FALSE(run.lines.empty()) << run.err;
    EXPECT_EQ(run.lines[0].rfind("level 1 tutorial won", 0), 0u) << run.out;
    EXPECT_NE(run.err.find(d.said), std::string::npos) << run.err;
    if (d.keptAside) {
      bool found = false;
      for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("save.db.corrupt-", 0) == 0) {
          found = true;
          EXPECT_EQ(ReadAll(entry.path()), before) << "kept byte for byte";
        }
      EXPECT_TRUE(found) << "the damaged save was not kept aside";
    } else {
      EXPECT_TRUE(fs::is_directory(save / "inside")) << "left as it was";
    }
    fs::remove_all(folder);
  }
}

}  // namespace
}  // namespace reliability_test
