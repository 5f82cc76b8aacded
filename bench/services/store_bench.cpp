// One committed write of saved progress through SaveLoad.SetInt, next to a
// bare SQLite upsert of the same key on the same settings (WAL,
// synchronous=NORMAL, one transaction per write). SaveLoad's goal: within
// 1.5x of the bare upsert. Both figures and their ratio are printed.
#include "game/gameplay/save_load.h"
#include "services/scoped_services.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace {

void BM_BareSqliteUpsert(benchmark::State& state) {
  auto folder = services::MakeTempFolder("pellomar-bench-bare");
  sqlite3* db = nullptr;
  sqlite3_open((folder / "bare.db").c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
               "CREATE TABLE progress(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
               "WITHOUT ROWID",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO progress(key, value) VALUES(?1, ?2) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                     -1, &upsert, nullptr);
  int value = 0;
  for (auto _ : state) {
    sqlite3_bind_text(upsert, 1, "CoinSave", -1, SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, ++value);
    if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError("upsert failed");
    sqlite3_reset(upsert);
  }
  sqlite3_finalize(upsert);
  sqlite3_close(db);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BareSqliteUpsert)->MinTime(1.0);

void BM_SaveLoadSetInt(benchmark::State& state) {
  services::ScopedServices scoped;
  int value = 0;
  for (auto _ : state) game::SaveLoad::SetInt("CoinSave", ++value);
  if (game::SaveLoad::GetInt("CoinSave") != value) state.SkipWithError("value not stored");
}
BENCHMARK(BM_SaveLoadSetInt)->MinTime(1.0);

// Keeps the mean time per write of each run so the ratio can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.iterations > 0)
        perWriteNs[r.benchmark_name()] = r.real_accumulated_time * 1e9 / double(r.iterations);
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> perWriteNs;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto bare = reporter.perWriteNs.find("BM_BareSqliteUpsert/min_time:1.000");
  auto ours = reporter.perWriteNs.find("BM_SaveLoadSetInt/min_time:1.000");
  if (bare != reporter.perWriteNs.end() && ours != reporter.perWriteNs.end()) {
    double ratio = ours->second / bare->second;
    std::printf("bare SQLite upsert: %.1f us per committed write\n", bare->second / 1000);
    std::printf("SaveLoad.SetInt:    %.1f us per committed write\n", ours->second / 1000);
    std::printf("ratio %.2fx (goal: within 1.5x) %s\n", ratio, ratio <= 1.5 ? "ok" : "MISSED");
  }
  benchmark::Shutdown();
  return 0;
}
