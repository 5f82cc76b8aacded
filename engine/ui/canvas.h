#pragma once
// The root of a screen-space UI: it covers the screen, scaled so that a
// layout made for `referenceResolution` keeps its proportions on other
// screens (matchWidthOrHeight 0 follows the width, 1 the height, between
// blends them). Canvases draw over the cameras, lower sortingOrder first.
#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"

namespace engine {

class Canvas final : public Component {
  ENGINE_COMPONENT(Canvas)

 public:
  enum class ScaleMode { MatchWidthOrHeight, Expand };

  ScaleMode screenMatchMode = ScaleMode::MatchWidthOrHeight;
  Vec2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.0f;
  int sortingOrder = 0;

  // Canvas units to pixels for the current screen.
  float scaleFactor() const { return scaleFactor_; }
  static float ScaleFor(Vec2 screen, Vec2 reference, float match);
  static float ScaleFor(Vec2 screen, Vec2 reference, float match, ScaleMode mode);

  void Awake() override;
  void VisitFields(FieldVisitor& v) override;

  // Lays the whole tree out for a screen of this many pixels.
  void Layout(int screenWidth, int screenHeight);

 private:
  void OnEffectiveChanged(bool active) override;
  float scaleFactor_ = 1.0f;
};

ENGINE_ENUM_NAMES(Canvas::ScaleMode, {Canvas::ScaleMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
                  {Canvas::ScaleMode::Expand, "Expand"})

}  // namespace engine
