#pragma once
// Base of what a canvas draws: a colour and whether presses can land on it.
// A graphic fills its object's RectTransform; the canvas draws graphics in
// hierarchy order, so later siblings are drawn on top.
#include "engine/math/math.h"
#include "engine/render/render_queue.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"

#include <vector>

namespace engine {

class RectTransform;
class Texture;

class Graphic : public Component {
 public:
  Vec4 color{1.0f};
  bool raycastTarget = true;

  RectTransform* rectTransform() const;

  // Triangles in screen pixels (three vertices each) for this frame, and the
  // texture they sample; `tint` multiplies the colour (a button's state).
  virtual const Texture* Populate(std::vector<DynamicVertex>& out, const Vec4& tint) = 0;

  void VisitFields(FieldVisitor& v) override;

 protected:
  Graphic() = default;
};

}  // namespace engine
