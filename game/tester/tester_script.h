#pragma once
// A staging script for the command line: "SetLevel 3; SetWeapon 6;
// OnPressRoofIsGlass" runs those panel operations in order, through the same
// bound methods the panel's buttons call.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class BruskPanelController;

struct TesterStep {
  std::string operation;
  std::optional<int> number;
  std::string Describe() const;
};

// Splits the script at ';' into steps, each an operation name and at most
// one whole number. False with the reason in `error` for anything else.
bool ParseTesterScript(std::string_view script, std::vector<TesterStep>* steps, std::string* error);

// Checks every step against the panel's bindable operations (a name it has,
// with a number exactly when the operation takes one) before anything runs.
bool CheckTesterSteps(const std::vector<TesterStep>& steps, std::string* error);

// Runs one step on the panel. False with the reason when the operation was
// refused (a number naming nothing authored).
bool RunTesterStep(BruskPanelController& panel, const TesterStep& step, std::string* error);

}  // namespace game
