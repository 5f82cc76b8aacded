// Remote tuning from a JSON file: values of the right type come through, any
// other value falls back to the reader's default with a line naming the key,
// and a file that is missing or broken leaves every default in place.
#include "engine/log/log.h"
#include "services/json_remote_config.h"
#include "services/scoped_services.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <variant>

namespace {

using services::JsonRemoteConfig;

constexpr const char* kTuning = R"({
  "InterstialStartLevel": 4,
  "InterstialInterval": 12.5,
  "EnemyHealthBar": false,
  "GiftInterval": 2.5,
  "KeyStart": "3",
  "ZonesUpdate": 3000000000,
  "DeathCountdown": null,
  "KeyInterval": -2,
  "AsFloat": 7,
  "FloatFromText": "7",
  "Tutorial0": 1,
  "Tutorial1": [true],
  "Huge": 1e300
})";

struct Read {
  const char* key;
  std::variant<int32_t, float, bool> fallback;
  std::variant<int32_t, float, bool> expected;
  bool logged;
};

const Read kReads[] = {
    {"InterstialStartLevel", int32_t{2}, int32_t{4}, false},
    {"InterstialInterval", 30.0f, 12.5f, false},
    {"EnemyHealthBar", true, false, false},
    {"KeyInterval", int32_t{1}, int32_t{-2}, false},
    {"AsFloat", 3.0f, 7.0f, false},  // an integer is a fine decimal
    {"Missing", int32_t{9}, int32_t{9}, false},
    {"GiftInterval", int32_t{5}, int32_t{5}, true},  // decimal where an integer belongs
    {"KeyStart", int32_t{1}, int32_t{1}, true},       // text
    {"ZonesUpdate", int32_t{1234567}, int32_t{1234567}, true},  // beyond 32 bits
    {"DeathCountdown", int32_t{6}, int32_t{6}, true},            // null
    {"FloatFromText", 3.0f, 3.0f, true},
    {"Huge", 3.0f, 3.0f, true},  // beyond float
    {"Tutorial0", true, true, true},  // 1 is not a boolean
    {"Tutorial1", true, true, true},
};

TEST(RemoteConfig, ValuesOfTheWrongTypeFallBackToTheDefault) {
  JsonRemoteConfig config = JsonRemoteConfig::FromText(kTuning, "tuning.json");
  ASSERT_TRUE(config.loaded());
  for (const Read& r : kReads) {
    engine::log::Capture capture;
    std::variant<int32_t, float, bool> got;
    if (auto* i = std::get_if<int32_t>(&r.fallback)) got = config.GetInt(r.key, *i);
    if (auto* f = std::get_if<float>(&r.fallback)) got = config.GetFloat(r.key, *f);
    if (auto* b = std::get_if<bool>(&r.fallback)) got = config.GetBool(r.key, *b);
    EXPECT_EQ(got, r.expected) << r.key;
    EXPECT_EQ(capture.Contains(std::string("Tuning '") + r.key + "'"), r.logged) << r.key;
  }
}

struct FileCase {
  const char* name;
  const char* content;  // nullptr: the file does not exist
  const char* logLine;  // nullptr: nothing is said
};

const FileCase kFiles[] = {
    {"missing", nullptr, "could not be read"},
    {"broken", "{ \"KeyStart\": 4,\n  \"KeyInterval\": }", "is not valid JSON"},
    {"not an object", "[1, 2, 3]", "must hold one JSON object"},
    // Found by the tuning fuzzer: the JSON reader throws a range error, not a syntax error, for this.
    {"a number past any range", "{\"ZonesUpdate\": 7e6541}", "is not valid JSON"},
    {"empty object", "{}", nullptr},
};

TEST(RemoteConfig, MissingOrBrokenFileLeavesEveryDefault) {
  auto folder = services::MakeTempFolder("pellomar-tuning");
  for (const FileCase& c : kFiles) {
    auto file = folder / "tuning.json";
    std::filesystem::remove(file);
    if (c.content) std::ofstream(file) << c.content;
    engine::log::Capture capture;
    JsonRemoteConfig config(file);
    EXPECT_EQ(config.GetInt("KeyStart", 1), 1) << c.name;
    EXPECT_EQ(config.GetFloat("InterstialInterval", 30), 30) << c.name;
    EXPECT_TRUE(config.GetBool("Tutorial0", true)) << c.name;
    if (c.logLine) {
      EXPECT_TRUE(capture.Contains(c.logLine)) << c.name;
      EXPECT_TRUE(capture.Contains(file.string())) << c.name << ": the line names the file";
    } else {
      EXPECT_TRUE(capture.Lines().empty()) << c.name;
    }
  }
  std::filesystem::remove_all(folder);
}

TEST(RemoteConfig, BrokenFileErrorGivesThePosition) {
  engine::log::Capture capture;
  JsonRemoteConfig::FromText("{\n  \"KeyStart\": 4,\n  \"KeyInterval\": }\n", "t.json");
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_NE(capture.Lines()[0].find("line 3"), std::string::npos) << capture.Lines()[0];
}

TEST(RemoteConfig, NoTuningFileMeansDefaultsWithoutComplaint) {
  engine::log::Capture capture;
  services::ScopedServices scoped;  // no tuning text: no file
  EXPECT_EQ(services::Services::GetRemoteConfig().GetInt("ZonesUpdate", 1234567), 1234567);
  EXPECT_FALSE(capture.Contains("Tuning"));
}

TEST(RemoteConfig, TuningFileReachesTheGameThroughTheServices) {
  services::ScopedServices scoped(R"({"InterstialInterval": 45})");
  EXPECT_EQ(services::Services::GetRemoteConfig().GetFloat("InterstialInterval", 30), 45.0f);
}

}  // namespace
