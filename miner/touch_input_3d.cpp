// The 3D touch service: the world point under a screen position, cast from the main camera.
#include "miner/touch_input_3d.h"

#include <cmath>
#include <numbers>

#include "engine/content/describe.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/platform/input.h"

namespace Lodestride {

void TouchInput3D::SetOffset3D(Engine::Vector2 offset, bool use) {
  touch3DOffset = offset;
  useOffset3D = use;
}

Engine::Vector3 TouchInput3D::ScreenToWorld(Engine::Vector2 screenPosition) {
  if (useOffset3D) {
    // The offset is a fraction of the screen: 0.1 on a width of 1080 moves the point 108 pixels.
    // The result is not clamped, so the cast may leave the visible area.
    screenPosition += {touch3DOffset.x * static_cast<float>(Engine::Input::ScreenWidth()),
                       touch3DOffset.y * static_cast<float>(Engine::Input::ScreenHeight())};
  }
  const Engine::SceneObject* camera = MainCamera();
  if (camera == nullptr) return Engine::Vector3::Zero();
  const auto hit = Engine::Physics::Raycast(camera->GetTransform().Position(),
                                            PinholeDirection(*camera, screenPosition),
                                            kMaxCastDistance, {.layerMask = layerMask3D.value});
  // A miss gives the same value as a hit exactly at the origin, so callers cannot tell the two
  // apart.
  return hit ? hit->point : Engine::Vector3::Zero();
}

void TouchInput3D::Describe(Engine::Describer<TouchInput3D>& d) {
  d.Field("dontDestroyOnLoad", &TouchInput3D::dontDestroyOnLoad);
  d.Field("layerMask3D", &TouchInput3D::layerMask3D);
  d.Field("useOffset3D", &TouchInput3D::useOffset3D);
  d.Field("touch3DOffset", &TouchInput3D::touch3DOffset);
  d.Field("cameraFieldOfView", &TouchInput3D::cameraFieldOfView);
}

Engine::SceneObject* TouchInput3D::MainCamera() {
  // The tag search runs only while the reference is empty; with no tagged object in the scene, it
  // runs again on every call.
  if (!mainCamera_) {
    const Engine::Scene* scene = Engine::Scene::Active();
    mainCamera_ = scene != nullptr ? scene->FindWithTag(kMainCameraTag) : nullptr;
  }
  return mainCamera_.Get();
}

// The screen spans [-1, 1] on both axes at unit distance scaled by tan(fov / 2), x stretched by
// the aspect ratio.
Engine::Vector3 TouchInput3D::PinholeDirection(const Engine::SceneObject& camera,
                                               Engine::Vector2 screen) const {
  const float width = static_cast<float>(Engine::Input::ScreenWidth());
  const float height = static_cast<float>(Engine::Input::ScreenHeight());
  // Half the view's height one unit ahead of the camera: 60 degrees gives tan(30°), about 0.577.
  const float halfHeight =
      std::tan(cameraFieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
  // On a 1920 by 1080 screen, pixel x = 1440 maps to 0.5, then 0.5 * 0.577 * 1.778 gives about
  // 0.513 to the right; the screen's centre gives 0.
  const float x = (screen.x / width * 2.0f - 1.0f) * halfHeight * (width / height);
  const float y = (screen.y / height * 2.0f - 1.0f) * halfHeight;
  const Engine::Transform& view = camera.GetTransform();
  // Off the centre the sum is longer than 1, so it is brought back to unit length.
  return (view.Forward() + view.Right() * x + view.Up() * y).Normalized();
}

}  // namespace Lodestride
