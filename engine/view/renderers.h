// Renderer components: state only (what to draw, with which materials, shown or not). The view
// snapshot reads them each frame; nothing here draws.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/view/render_assets.h"

namespace Engine {

/// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter final : public Component {
 public:
  Ref<Mesh> mesh;
};

class Renderer : public Component {
 public:
  /// Hidden while false.
  bool enabled = true;
  /// Material slots in order; slot 0 is `material`.
  std::vector<Ref<Material>> materials;

  Material* SharedMaterial() const { return materials.empty() ? nullptr : materials.front().Get(); }
  void SetSharedMaterial(Ref<Material> material);
};

class MeshRenderer final : public Renderer {};

/// Shows a sprite laid in the object's plane (used for terrain diagrams).
class SpriteRenderer final : public Renderer {
 public:
  Ref<Sprite> sprite;
};

}  // namespace Engine
