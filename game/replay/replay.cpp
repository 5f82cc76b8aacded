/*
 * Turns a Replay into JSON text and back, and moves that text to and from disk. Writing goes from
 * WriteReplayFile through ReplayToText to EventToText; reading goes from ReadReplayFile through
 * ReplayFromText to EventFromText. Both directions share one table of event names, so they cannot
 * drift apart. The reader stops at the first problem with a message and hands over a Replay only
 * once the whole text has passed.
 */
#include "game/replay/replay.h"

#include "engine/input/input.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace game {

namespace {

using engine::InputEventType;

struct EventName {
  InputEventType type;
  const char* name;
};
constexpr EventName kEventNames[] = {
    {InputEventType::PointerDown, "d"}, {InputEventType::PointerMove, "m"}, {InputEventType::PointerUp, "u"},
    {InputEventType::KeyDown, "kd"},    {InputEventType::KeyUp, "ku"},      {InputEventType::AppPause, "p"},
    {InputEventType::AppResume, "r"},
};

bool IsPointer(InputEventType t) {
  return t == InputEventType::PointerDown || t == InputEventType::PointerMove || t == InputEventType::PointerUp;
}
bool IsKey(InputEventType t) { return t == InputEventType::KeyDown || t == InputEventType::KeyUp; }

std::string EventToText(const engine::InputEvent& e) {
  // A type absent from the table is written as "?", which EventFromText refuses because no table
  // entry has that name.
  const char* name = "?";
  for (const EventName& n : kEventNames)
    if (n.type == e.type) name = n.name;
  // "{}" writes a float's shortest text that reads back as the same float.
  if (IsPointer(e.type)) return fmt::format("{} {} {} {}", e.frame, name, e.position.x, e.position.y);
  if (IsKey(e.type)) return fmt::format("{} {} {}", e.frame, name, e.key);
  return fmt::format("{} {}", e.frame, name);
}

// Splits at spaces only, a run of them counting as one gap: "12  d 270" gives three words. The
// words are views into s, so they last only as long as its text.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    const size_t start = i;
    while (i < s.size() && s[i] != ' ') ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

#if !defined(__cpp_lib_to_chars)
// The browser build's C++ library reads only integers with from_chars: a float goes through
// strtof, refusing first what from_chars refuses and strtof would take (a sign '+', blanks).
bool ReadFloat(std::string_view word, float* value) {
  if (word.empty() || word[0] == '+' || std::isspace(static_cast<unsigned char>(word[0]))) return false;
  const std::string text(word);
  char* end = nullptr;
  // strtof sets errno on a range error but does not clear it on success, so an older ERANGE would
  // otherwise refuse a good number.
  errno = 0;
  const float read = std::strtof(text.c_str(), &end);
  if (end != text.c_str() + text.size() || errno == ERANGE) return false;
  *value = read;
  return true;
}
#endif

template <class T>
bool ReadNumber(std::string_view word, T* value) {
#if !defined(__cpp_lib_to_chars)
  // In this build the else takes the braces after the #endif, so from_chars is never instantiated
  // for float; in other builds the same braces are a plain block serving every T.
  if constexpr (std::is_same_v<T, float>) return ReadFloat(word, value);
  else
#endif
  {
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), *value);
    // The whole word has to be used up: for "12x" the read stops at the x and the word is refused.
    return ec == std::errc() && end == word.data() + word.size();
  }
}

bool EventFromText(std::string_view text, engine::InputEvent* e, std::string* why) {
  const std::vector<std::string_view> w = Words(text);
  if (w.size() < 2 || !ReadNumber(w[0], &e->frame)) {
    *why = "expected \"<frame> <what> ...\"";
    return false;
  }
  const EventName* found = nullptr;
  for (const EventName& n : kEventNames)
    if (w[1] == n.name) found = &n;
  if (!found) {
    *why = fmt::format("no event is called \"{}\"", w[1]);
    return false;
  }
  e->type = found->type;
  if (IsPointer(e->type)) {
    // The count of 4 includes the frame and the name. "inf" and "nan" read as valid floats, so
    // finiteness needs its own test.
    if (w.size() != 4 || !ReadNumber(w[2], &e->position.x) || !ReadNumber(w[3], &e->position.y) ||
        !std::isfinite(e->position.x) || !std::isfinite(e->position.y)) {
      *why = "a pointer event needs x and y in pixels";
      return false;
    }
  } else if (IsKey(e->type)) {
    // The range test matters because ReplayPlayer casts this number straight to engine::Key.
    if (w.size() != 3 || !ReadNumber(w[2], &e->key) || e->key < 0 ||
        e->key >= static_cast<int>(engine::Key::Count)) {
      *why = "a key event needs a key number";
      return false;
    }
  } else if (w.size() != 2) {
    *why = "this event takes nothing after it";
    return false;
  }
  return true;
}

template <class T>
bool Field(const nlohmann::json& j, const char* name, T* value, std::string* error) {
  const auto it = j.find(name);
  if (it == j.end()) {
    *error = fmt::format("\"{}\" is missing", name);
    return false;
  }
  try {
    *value = it->get<T>();
  } catch (const nlohmann::json::exception&) {
    *error = fmt::format("\"{}\" has the wrong type", name);
    return false;
  }
  return true;
}

}  // namespace

std::string ReplayToText(const Replay& r) {
  nlohmann::ordered_json j;
  j["format"] = Replay::kFormat;
  j["game"] = "pellomar";
  j["version"] = r.version;
  j["seed"] = r.seed;
  j["screen"] = {r.screenWidth, r.screenHeight};
  j["tuning"] = r.tuning ? nlohmann::ordered_json(*r.tuning) : nlohmann::ordered_json();
  // Set before the loop so that a start without saved keys still writes an empty object; the
  // reader refuses a text that has no "save".
  j["save"] = nlohmann::ordered_json::object();
  for (const auto& [key, value] : r.startSave) j["save"][key] = value;
  j["tester"] = r.testerScript;
  j["autoplay"] = r.autoplay;
  j["pilotSkill"] = r.pilotSkill;
  j["levels"] = r.levels;
  j["frames"] = r.frames;
  // This has to stay the last key: ordered_json keeps insertion order, and the cut below counts on
  // the dump ending in the empty array and the closing brace.
  j["events"] = nlohmann::ordered_json::array();
  std::string text = j.dump();
  // The events go one to a line, written here so the file stays readable and diffable.
  text.erase(text.size() - 3);  // the empty array and the closing brace: "[]}"
  text += "[";
  for (size_t i = 0; i < r.events.size(); ++i) text += (i ? ",\n\"" : "\n\"") + EventToText(r.events[i]) + "\"";
  text += "\n]}\n";
  return text;
}

bool ReplayFromText(const std::string& text, Replay* out, std::string* error) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    *error = fmt::format("not JSON ({})", e.what());
    return false;
  }
  if (!j.is_object()) {
    *error = "not a replay (expected a JSON object)";
    return false;
  }
  // Filled in locally and moved to *out at the very end, so a refused text leaves the caller's
  // Replay untouched.
  Replay r;
  std::string game;
  int format = 0;
  // Game and format are checked before the other fields, so a replay of another format is reported
  // as that and not as one with a field missing.
  if (!Field(j, "game", &game, error)) return false;
  if (game != "pellomar") {
    *error = "not a replay of this game";
    return false;
  }
  if (!Field(j, "format", &format, error)) return false;
  if (format != Replay::kFormat) {
    *error = fmt::format("replay format {} (this build reads format {})", format, Replay::kFormat);
    return false;
  }
  std::vector<int> screen;
  std::vector<std::string> events;
  std::map<std::string, int32_t, std::less<>> save;
  if (!Field(j, "version", &r.version, error) || !Field(j, "seed", &r.seed, error) ||
      !Field(j, "screen", &screen, error) || !Field(j, "save", &save, error) ||
      !Field(j, "tester", &r.testerScript, error) || !Field(j, "autoplay", &r.autoplay, error) ||
      !Field(j, "pilotSkill", &r.pilotSkill, error) || !Field(j, "levels", &r.levels, error) ||
      !Field(j, "frames", &r.frames, error) || !Field(j, "events", &events, error))
    return false;
  // The JSON library converts between number types without complaint, so Field alone would let -1
  // or 2.5 through into an unsigned value. Testing the parsed number itself refuses both.
  for (const char* whole : {"seed", "frames"})
    if (!j[whole].is_number_unsigned()) {
      *error = fmt::format("\"{}\" must be a whole number from 0", whole);
      return false;
    }
  r.startSave = std::move(save);
  if (screen.size() != 2 || screen[0] < 16 || screen[1] < 16 || screen[0] > 8192 || screen[1] > 8192) {
    *error = "\"screen\" must be [width, height], each from 16 to 8192";
    return false;
  }
  r.screenWidth = screen[0];
  r.screenHeight = screen[1];
  if (r.levels < 0) {
    *error = "\"levels\" is negative";
    return false;
  }
  // Read apart from the other fields because null is a valid value here, meaning no tuning file,
  // and Field would call it a wrong type. A missing key is still refused.
  const auto tuning = j.find("tuning");
  if (tuning == j.end() || !(tuning->is_null() || tuning->is_string())) {
    *error = "\"tuning\" must be the tuning file's text or null";
    return false;
  }
  if (tuning->is_string()) r.tuning = tuning->get<std::string>();
  r.events.reserve(events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    engine::InputEvent e;
    std::string why;
    if (!EventFromText(events[i], &e, &why)) {
      *error = fmt::format("event {} \"{}\": {}", i + 1, events[i], why);
      return false;
    }
    // Frames may repeat but not go back, since ReplayPlayer walks the list once with a single
    // index. With "frames" at 100 and the last event at 40, a next event at 40 or 100 passes,
    // while 39 or 101 is refused.
    if (e.frame > r.frames || (!r.events.empty() && e.frame < r.events.back().frame)) {
      *error = fmt::format("event {} \"{}\": its frame is out of order", i + 1, events[i]);
      return false;
    }
    r.events.push_back(e);
  }
  *out = std::move(r);
  return true;
}

bool WriteReplayFile(const std::filesystem::path& file, const Replay& replay, std::string* error) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // Written aside and renamed, so a replay on disk is always whole.
  std::filesystem::path partial = file;
  // The suffix goes after the full name, "a.json" becoming "a.json.partial", which keeps both
  // names in one folder and the rename within one file system.
  partial += ".partial";
  {
    std::ofstream f(partial, std::ios::binary | std::ios::trunc);
    f << ReplayToText(replay);
    // Closing flushes the buffer, so a late write error shows in the test below; a folder that
    // could not be created also surfaces there, as a stream that never opened.
    f.close();
    if (!f) {
      *error = fmt::format("cannot write {}", partial.string());
      std::filesystem::remove(partial, ec);
      return false;
    }
  }
  std::filesystem::rename(partial, file, ec);
  // The message is built before the clean-up, which overwrites ec.
  if (ec) {
    *error = fmt::format("cannot write {} ({})", file.string(), ec.message());
    std::filesystem::remove(partial, ec);
    return false;
  }
  return true;
}

bool ReadReplayFile(const std::filesystem::path& file, Replay* replay, std::string* error) {
  std::ifstream f(file, std::ios::binary);
  if (!f) {
    *error = "cannot be read";
    return false;
  }
  std::stringstream text;
  text << f.rdbuf();
  return ReplayFromText(text.str(), replay, error);
}

}  // namespace game
