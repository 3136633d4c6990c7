/*
 * Answers whether input may reach an object by walking from it up to the root.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/scene_object.h"

namespace Engine {

bool CanvasGroup::AllowsInput(const SceneObject& object) {
  if (!object.IsAlive() || !object.ActiveInHierarchy()) return false;
  for (const SceneObject* o = &object; o != nullptr; o = o->ParentObject()) {
    for (const auto& component : o->Components()) {
      if (!component->IsAlive()) continue;
      const auto* group = component->As<CanvasGroup>();
      // One blocking group is enough; a group nearer the object cannot lift a lock above it.
      if (group != nullptr && (!group->interactable || !group->blocksRaycasts)) return false;
    }
  }
  return true;
}

}  // namespace Engine
