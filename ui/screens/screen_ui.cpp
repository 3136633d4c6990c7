#include "ui/screens/screen_ui.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace Lodestride {

void ScreenUI::Hide() {
  isOpen = false;
  SetChildrenActive(false);
}

void ScreenUI::Show() {
  OnMustHideOpenScreens.Invoke();
  isOpen = true;
  SetChildrenActive(true);
}

void ScreenUI::SetChildrenActive(bool active) {
  // A child's handler may reparent or destroy siblings; walk a copy of the
  // list.
  const std::vector<Engine::Transform *> children = GetTransform().Children();
  for (Engine::Transform *child : children)
    child->Owner().SetActive(active);
}

} // namespace Lodestride
