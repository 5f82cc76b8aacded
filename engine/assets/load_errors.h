#pragma once
// Problems found while loading content: one line per problem, naming the file,
// the place (object path and field) and what was expected.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LoadError {
  std::string file;
  std::string place;  // "Enemy/Body: EnemyController.moveSpeed", or empty
  std::string message;

  // "file: place: message" (the place is left out when empty).
  std::string Line() const;
};

class LoadErrors {
 public:
  void Add(std::string file, std::string place, std::string message);
  bool empty() const { return errors_.empty(); }
  size_t size() const { return errors_.size(); }
  const std::vector<LoadError>& errors() const { return errors_; }
  std::vector<std::string> Lines() const;
  // Writes every line to the game's log as an error.
  void Log() const;
  void Append(const LoadErrors& other);

  // Past this many problems in one load the rest are counted, not kept, so a
  // file of garbage cannot flood the log.
  static constexpr size_t kMaxKept = 200;

 private:
  std::vector<LoadError> errors_;
  size_t dropped_ = 0;
};

}  // namespace engine
