#pragma once
// NoAdsPriceLabel: the price under the no-ads button, as the store gives it.
// The store answers some time after the scene starts, so the label keeps
// asking each frame until it has a price, and asks again whenever it is shown.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/text.h"

namespace game {

class NoAdsPriceLabel : public engine::Behaviour {
  ENGINE_COMPONENT(NoAdsPriceLabel)

 public:
  engine::Ref<engine::Text> priceText;  // the label written; this object's own text when not set

  void OnEnable() override { hasPrice_ = false; }
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override { v.Field("priceText", priceText); }

  bool HasPrice() const { return hasPrice_; }

 private:
  bool hasPrice_ = false;
};

}  // namespace game
