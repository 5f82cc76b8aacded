#pragma once
// For tests: opens the local services on files in a fresh temporary folder
// (save.db, events.jsonl, and tuning.json when tuning text is given) and closes
// them and removes the folder when it goes.
#include "services/services.h"

#include <filesystem>
#include <string_view>

namespace services {

class ScopedServices {
 public:
  explicit ScopedServices(std::string_view tuningJson = {}, ServicesConfig config = {});
  ~ScopedServices();
  ScopedServices(const ScopedServices&) = delete;
  ScopedServices& operator=(const ScopedServices&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path savePath() const { return folder_ / "save.db"; }
  std::filesystem::path eventLogPath() const { return folder_ / "events.jsonl"; }
  // Closes and opens the services again on the same files: a restart of the game.
  void Reopen();

 private:
  std::filesystem::path folder_;
  ServicesConfig config_;
};

// A fresh, empty temporary folder.
std::filesystem::path MakeTempFolder(std::string_view prefix);

}  // namespace services
