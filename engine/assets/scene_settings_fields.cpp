#include "engine/assets/scene_settings_fields.h"

namespace engine {

// The build index and the name come from the scene list, not the file.
void VisitFields(FieldVisitor& v, SceneSettings& s) {
  v.Field("skyMaterial", s.skyMaterial);
  v.Field("skyTop", s.skyTop);
  v.Field("skyBottom", s.skyBottom);
  v.Field("ambient", s.ambient);
  v.Field("fog", s.fog);
  v.Field("fogColor", s.fogColor);
  v.Field("fogStart", s.fogStart);
  v.Field("fogEnd", s.fogEnd);
}

}  // namespace engine
