#include "services/event_log.h"

#include "engine/log/log.h"

#include <fstream>
#include <system_error>

namespace services {

EventLog::EventLog(std::filesystem::path file) : file_(std::move(file)) {
  if (file_.empty()) return;
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  out_ = std::fopen(file_.string().c_str(), "ab");
  if (out_ == nullptr) {
    failed_ = true;
    engine::log::Error("Event log '{}' could not be opened for appending; events of this run are "
                       "kept in memory only",
                       file_.string());
    return;
  }
  // A run killed mid-line leaves the file without its last newline; start on a
  // fresh line so this run's first event is not glued onto the broken one.
  if (std::ifstream in(file_, std::ios::binary | std::ios::ate); in && in.tellg() > 0) {
    in.seekg(-1, std::ios::end);
    if (in.get() != '\n') std::fputc('\n', out_);
  }
}

EventLog::~EventLog() {
  if (out_ != nullptr) std::fclose(out_);
}

void EventLog::Write(std::string_view service, std::string_view event, nlohmann::json fields) {
  nlohmann::json line = {{"seq", ++seq_}, {"service", service}, {"event", event}};
  if (fields.is_object()) line.update(fields);
  // A text that is not UTF-8 is written with replacement characters rather than
  // letting the writer throw into the game.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (out_ != nullptr) {
    text.push_back('\n');
    if (std::fwrite(text.data(), 1, text.size(), out_) != text.size() || std::fflush(out_) != 0) {
      if (!failed_)
        engine::log::Error("Event log '{}': write failed; later events may be missing",
                           file_.string());
      failed_ = true;
    }
    text.pop_back();
  }
  lines_.push_back(std::move(text));
}

std::vector<nlohmann::json> ReadEventLog(const std::filesystem::path& file) {
  std::vector<nlohmann::json> events;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty()) continue;
    nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
      engine::log::Warn("Event log '{}' line {} is not a JSON object; skipped", file.string(),
                        number);
      continue;
    }
    events.push_back(std::move(parsed));
  }
  return events;
}

}  // namespace services
