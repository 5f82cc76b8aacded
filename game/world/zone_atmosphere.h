#pragma once
// ZoneAtmosphere: one sky, light and fog per zone, in the main scene. When the
// zone being played changes, it writes the look of that zone (the catalogue's zone order, so a remotely reordered zone keeps
// its own sky) into the scene settings the renderer reads. Tutorials and other
// levels take the first look. The tester's green screen owns the sky while it
// is on.
#include "engine/math/math.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

#include <string>
#include <vector>

namespace engine {
struct SceneSettings;
}  // namespace engine

namespace game {

class ZoneAtmosphere : public engine::Behaviour {
  ENGINE_COMPONENT(ZoneAtmosphere)

 public:
  struct Look {
    std::string name;
    engine::Vec4 skyTop{0.36f, 0.62f, 0.93f, 1.0f};
    engine::Vec4 skyBottom{0.80f, 0.90f, 1.0f, 1.0f};
    engine::Vec4 ambient{0.45f, 0.45f, 0.5f, 1.0f};
    engine::Vec4 fogColor{0.8f, 0.88f, 1.0f, 1.0f};
    float fogStart = 30.0f;
    float fogEnd = 120.0f;
    void VisitFields(engine::FieldVisitor& v);
  };

  // --- authored: one look per zone, in the order of the catalogue's zones ---
  std::vector<Look> looks;

  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;

  // Writes zone `zone`'s look (zero-based) into `settings`; a zone without a
  // look of its own takes the first, with a log line. False when nothing was
  // written (no looks authored).
  bool ApplyLook(int zone, engine::SceneSettings& settings) const;
  // The zone (zero-based) last written, -1 before the first level; a zone
  // without a look of its own shows the first.
  int shownZone() const { return shownZone_; }

 private:
  int shownZone_ = -1;
};

}  // namespace game
