/*
 * Derives a sprite's bounds from its texture's pixel size; a missing texture or a non-positive
 * pixelsPerUnit gives zero bounds. A pivotX of 0 puts the centre at +Extents().x.
 */
#include "engine/view/render_assets.h"

namespace Engine {

Vector3 Sprite::Extents() const {
  const Texture* t = texture.Get();
  if (t == nullptr || pixelsPerUnit <= 0.0f) return Vector3::Zero();
  return {t->image.width / pixelsPerUnit * 0.5f, t->image.height / pixelsPerUnit * 0.5f, 0.0f};
}

Vector3 Sprite::Center() const {
  const Vector3 e = Extents();
  return {e.x * (1.0f - 2.0f * pivotX), e.y * (1.0f - 2.0f * pivotY), 0.0f};
}

}  // namespace Engine
