// What renderers draw: meshes, materials, images, textures and sprites. The core only keeps
// their names and numbers; a front-end turns them into real geometry and pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace Engine {

/// A mesh known by name: a built-in shape ("Cube", "Sphere", "Capsule", "Cylinder", "Quad") or a
/// named shape of the front-end's own.
class Mesh : public Asset {
 public:
  using Asset::Asset;
  /// Half sizes of the mesh's own bounds, for culling and picking.
  Vector3 extents{0.5f, 0.5f, 0.5f};
};

class Material : public Asset {
 public:
  using Asset::Asset;
  Color color;
  Color emission{0.0f, 0.0f, 0.0f, 1.0f};
  /// Name of a texture the front-end maps on the surface, or empty.
  std::string texture;
};

/// Pixels as 32-bit RGBA, bottom row first (row 0 is the bottom of the picture).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Color32> pixels;

  Color32 At(int x, int yFromBottom) const {
    return pixels[static_cast<size_t>(yFromBottom) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

class Texture : public Asset {
 public:
  using Asset::Asset;
  Image image;
};

/// A picture cut from a texture; its bounds are in world units (pixels / pixelsPerUnit),
/// centred on the pivot.
class Sprite : public Asset {
 public:
  using Asset::Asset;
  Ref<Texture> texture;
  float pixelsPerUnit = 1.0f;
  /// Pivot in the picture, 0..1 from the bottom left; the middle by default.
  float pivotX = 0.5f;
  float pivotY = 0.5f;

  /// Half the picture's size in world units.
  Vector3 Extents() const;
  /// Centre of the bounds relative to the pivot, in world units.
  Vector3 Center() const;
};

}  // namespace Engine
