#pragma once
// A decorative frame around the banner area, made once and kept across scene
// loads; ShowHideFrame is there for content to bind.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

namespace game {

class BannerFrame : public engine::Behaviour {
  ENGINE_COMPONENT(BannerFrame)

 public:
  // Marks its object to be carried over scene loads. A scene loaded later
  // brings a frame of its own; that one takes itself away, so there is only
  // ever one.
  void Awake() override;
  void Start() override;
  void ShowHideFrame(bool control);
  void VisitFields(engine::FieldVisitor& v) override { v.Field("bannerFrame", bannerFrame); }

  // The frame kept across loads in the current world, if any.
  static BannerFrame* Kept();

 private:
  engine::Ref<engine::GameObject> bannerFrame;
  static inline engine::Ref<BannerFrame> kept_;
};

}  // namespace game
