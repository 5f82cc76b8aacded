/*
 * Enters the UI component types in the component registry and two of their methods in the method
 * registry, under the names that bindings use. A type or method left out here is not registered by
 * this call.
 */
#include "engine/ui/ui_components.h"

#include "engine/actions/action_list.h"
#include "engine/scene/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

void RegisterUiComponents() {
  ComponentRegistry::Register<RectTransform>();
  ComponentRegistry::Register<Canvas>();
  ComponentRegistry::Register<Image>();
  ComponentRegistry::Register<Text>();
  ComponentRegistry::Register<Button>();
  // What authored controls commonly bind to.
  MethodRegistry::Add<Image>("SetFillAmount", &Image::SetFillAmount);
  MethodRegistry::Add<RectTransform>("SetAsLastSibling", &RectTransform::SetAsLastSibling);
}

}  // namespace engine
