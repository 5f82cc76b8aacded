/*
 * Gives its owner real, file-backed services in a throwaway folder: the constructor makes the
 * folder, points the configuration at it and opens the services, and the destructor closes them
 * before deleting the files.
 */
#include "services/scoped_services.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace services {

std::filesystem::path MakeTempFolder(std::string_view prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed: " + pattern);
  return pattern;
}

ScopedServices::ScopedServices(std::string_view tuningJson, ServicesConfig config)
    : folder_(MakeTempFolder("pellomar-services")), config_(std::move(config)) {
  config_.inMemory = false;
  config_.hapticDevice = false;
  config_.savePath = savePath();
  config_.eventLogPath = eventLogPath();
  if (!tuningJson.empty()) {
    config_.tuningPath = folder_ / "tuning.json";
    // The temporary stream closes at the end of this statement, so the text is written out before
    // Open is given the path.
    std::ofstream(config_.tuningPath) << tuningJson;
  }
  Services::Open(config_);
}

ScopedServices::~ScopedServices() {
  Services::Close();
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

void ScopedServices::Reopen() { Services::Open(config_); }

}  // namespace services
