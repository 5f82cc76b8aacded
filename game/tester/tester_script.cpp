/*
 * Turns a command-line string into panel calls in three stages: parsing looks at form alone,
 * checking compares the steps with the registered methods, and running invokes one step and reads
 * the outcome from the panel. Checking the whole list first lets a typo in the last step stop the
 * script before the first has changed anything. RegisterTesterComponents must have run before the
 * last two stages, or no name is found.
 */
#include "game/tester/tester_script.h"

#include "engine/actions/action_list.h"
#include "game/tester/brusk_panel_controller.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>

namespace game {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool ParseStep(std::string_view text, TesterStep* step, std::string* error) {
  // The text arrives trimmed and not empty, so the first blank ends the name.
  const size_t space = text.find_first_of(" \t");
  step->operation = std::string(text.substr(0, space));
  step->number.reset();
  if (space == std::string_view::npos) return true;
  const std::string_view rest = Trim(text.substr(space));
  int value = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  // from_chars stops at the first character it cannot use, so the end is compared too: "3x" and "3
  // 4" both yield 3 but are refused, as is a number too large for int.
  if (ec != std::errc() || end != rest.data() + rest.size()) {
    *error = fmt::format("\"{}\": expected an operation and at most one whole number", text);
    return false;
  }
  step->number = value;
  return true;
}

}  // namespace

std::string TesterStep::Describe() const {
  return number ? fmt::format("{} {}", operation, *number) : operation;
}

bool ParseTesterScript(std::string_view script, std::vector<TesterStep>* steps, std::string* error) {
  steps->clear();
  size_t begin = 0;
  while (begin <= script.size()) {
    // Without a further ';' the end is the script's size, and begin then passes it and stops the
    // loop. "A;B" gives ends 1 and 3, then begin 4.
    const size_t end = std::min(script.find(';', begin), script.size());
    const std::string_view text = Trim(script.substr(begin, end - begin));
    begin = end + 1;
    if (text.empty()) continue;  // "A; ; B" and a trailing ';' are fine
    TesterStep step;
    if (!ParseStep(text, &step, error)) return false;
    steps->push_back(std::move(step));
  }
  if (steps->empty()) {
    *error = "the script names no operation";
    return false;
  }
  return true;
}

bool CheckTesterSteps(const std::vector<TesterStep>& steps, std::string* error) {
  for (const TesterStep& step : steps) {
    const auto* method = engine::MethodRegistry::Find(BruskPanelController::StaticTypeName(), step.operation);
    // A step carries an int or nothing, so a method with another kind of argument is reported as
    // unknown.
    if (!method || (method->kind != engine::ArgumentKind::None && method->kind != engine::ArgumentKind::Int)) {
      *error = fmt::format("\"{}\": the tester panel has no operation of that name", step.operation);
      return false;
    }
    const bool takesNumber = method->kind == engine::ArgumentKind::Int;
    if (takesNumber != step.number.has_value()) {
      *error = takesNumber ? fmt::format("\"{}\": expected a number after it", step.operation)
                           : fmt::format("\"{}\" takes no number", step.operation);
      return false;
    }
  }
  return true;
}

bool RunTesterStep(BruskPanelController& panel, const TesterStep& step, std::string* error) {
  // Besides refusing a bad step, this ensures that `method` below is not null.
  if (!CheckTesterSteps({step}, error)) return false;
  const auto* method = engine::MethodRegistry::Find(BruskPanelController::StaticTypeName(), step.operation);
  // The refusal text is the only sign of failure read after the call, so one left by an earlier
  // step must not remain.
  panel.ClearRefusal();
  engine::ActionArgument argument;
  if (step.number) argument = *step.number;
  method->invoke(panel, argument);
  if (panel.lastRefusal().empty()) return true;
  *error = panel.lastRefusal();
  return false;
}

}  // namespace game
