#pragma once
// The advertising unit identifiers, one list per format, kept in a settings
// file rather than in code:
//   {"banner": ["<32 hex>"], "interstitial": ["<32 hex>"], "rewarded": ["<32 hex>"]}
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace services {

struct AdUnits {
  std::vector<std::string> banner;
  std::vector<std::string> interstitial;
  std::vector<std::string> rewarded;

  // Made-up identifiers for tests and in-memory runs.
  static AdUnits ForTests();
};

// Reads the settings file. A missing or broken file, or a list that is not
// text, is reported with the file's name and leaves that format without units
// (its ads then never load); the game goes on.
AdUnits LoadAdUnits(const std::filesystem::path& file);
// The same from the file's text, with one line per problem instead of log lines.
AdUnits ParseAdUnits(std::string_view text, std::vector<std::string>& problems);

}  // namespace services
