#pragma once
// A button of the tester panel's level and weapon lists. Its number is its
// place among its siblings, so the lists are laid out by content alone.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

#include <cstdint>

namespace game {

class SetLevelButton : public engine::Behaviour {
  ENGINE_COMPONENT(SetLevelButton)

 public:
  enum class Type : int32_t { Level = 0, OtherLevel = 1, Weapon = 2, TutorialLevel = 3 };

  Type type = Type::Level;

  // Bound to the button's press: hands its number to the panel above it.
  void SetLevel();
  void VisitFields(engine::FieldVisitor& v) override { v.Field("type", type); }
};

ENGINE_ENUM_NAMES(SetLevelButton::Type, {SetLevelButton::Type::Level, "Level"},
                  {SetLevelButton::Type::OtherLevel, "OtherLevel"}, {SetLevelButton::Type::Weapon, "Weapon"},
                  {SetLevelButton::Type::TutorialLevel, "TutorialLevel"})

}  // namespace game
