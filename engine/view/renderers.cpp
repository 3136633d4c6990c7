/*
 * Sets the first material slot, creating it if needed and leaving later slots untouched.
 */
#include "engine/view/renderers.h"

namespace Engine {

void Renderer::SetSharedMaterial(Ref<Material> material) {
  if (materials.empty()) {
    materials.push_back(std::move(material));
  } else {
    materials.front() = std::move(material);
  }
}

}  // namespace Engine
