#pragma once
// The local event log: analytics, progression and attribution events as JSON
// lines, one object per line, flushed as each is written so a killed run keeps
// every event it sent. Without a file the lines are kept in memory.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace services {

class EventLog {
 public:
  // An empty path keeps the lines in memory (Lines()).
  explicit EventLog(std::filesystem::path file = {});
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // Appends {"seq": n, "service": service, "event": event, ...fields}.
  void Write(std::string_view service, std::string_view event, nlohmann::json fields = {});

  const std::filesystem::path& file() const { return file_; }
  // Lines written by this log in this run (all of them when there is no file).
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::filesystem::path file_;
  std::FILE* out_ = nullptr;
  bool failed_ = false;
  int64_t seq_ = 0;
  std::vector<std::string> lines_;
};

// Reads an event log back. A line that is not a JSON object (a run killed in
// the middle of a line) is skipped with a log line.
std::vector<nlohmann::json> ReadEventLog(const std::filesystem::path& file);

}  // namespace services
