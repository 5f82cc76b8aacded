#pragma once
// A decorative frame around the banner area. It is meant to outlive scene
// loads; ShowHideFrame is there for content to bind.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

namespace game {

class BannerFrame : public engine::Behaviour {
  ENGINE_COMPONENT(BannerFrame)

 public:
  // Set when created: this object is to be carried over when another scene loads.
  bool keepAcrossScenes = false;

  void Awake() override { keepAcrossScenes = true; }
  void Start() override;
  void ShowHideFrame(bool control);
  void VisitFields(engine::FieldVisitor& v) override { v.Field("bannerFrame", bannerFrame); }

 private:
  engine::Ref<engine::GameObject> bannerFrame;
};

}  // namespace game
