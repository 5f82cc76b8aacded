/*
 * Gathers load problems in the order they come and turns each into one line of text, to be listed
 * or logged. Merging goes through Add too, so a combined list keeps to the same cap.
 */
#include "engine/assets/load_errors.h"

#include "engine/log/log.h"

#include <fmt/format.h>

namespace engine {

std::string LoadError::Line() const {
  if (place.empty()) return fmt::format("{}: {}", file, message);
  return fmt::format("{}: {}: {}", file, place, message);
}

void LoadErrors::Add(std::string file, std::string place, std::string message) {
  // At the cap the last entry becomes a running count, rewritten on each further call, so the list
  // stays at kMaxKept entries.
  if (errors_.size() >= kMaxKept) {
    ++dropped_;
    errors_.back() = {errors_.back().file, "", fmt::format("{} more problems not shown", dropped_)};
    return;
  }
  errors_.push_back({std::move(file), std::move(place), std::move(message)});
}

std::vector<std::string> LoadErrors::Lines() const {
  std::vector<std::string> out;
  out.reserve(errors_.size());
  for (const auto& e : errors_) out.push_back(e.Line());
  return out;
}

void LoadErrors::Log() const {
  for (const auto& e : errors_) log::Error("{}", e.Line());
}

void LoadErrors::Append(const LoadErrors& other) {
  for (const auto& e : other.errors_) Add(e.file, e.place, e.message);
}

}  // namespace engine
