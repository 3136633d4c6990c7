// `TouchInput3D`: a scene-wide tracker of one touch (or the mouse) as points in the world: each
// screen position is cast from the main camera into the scene, and the hit point is kept (the
// world origin when nothing is hit). One per process: a second copy removes its own object at
// creation (see TouchTracker).
//
// The engine has no camera component, so the main camera is the first object tagged
// "MainCamera", seen as a pinhole camera: it looks along its transform's forward with
// `cameraFieldOfView` degrees from the bottom to the top of the screen, and the screen's aspect
// ratio spreads that across. The camera is looked up again whenever the one found before is gone,
// so a tracker kept across scene loads follows the new scene's camera.
#pragma once

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/vector2.h"
#include "engine/physics/layer_mask.h"
#include "miner/touch_tracker.h"

namespace Engine {
class SceneObject;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class TouchInput3D : public TouchTracker<TouchInput3D, Engine::Vector3> {
 public:
  /// Layers the cast from the camera can hit.
  Engine::LayerMask layerMask3D{Engine::LayerMask::kDefaultRaycastLayers};
  /// When set, screen positions are shifted by this fraction of the screen size first.
  bool useOffset3D = false;
  Engine::Vector2 touch3DOffset;
  /// Vertical field of view of the main camera, in degrees.
  float cameraFieldOfView = 60.0f;

  static constexpr float kMaxCastDistance = 1000.0f;
  static constexpr const char* kMainCameraTag = "MainCamera";

  static Engine::Vector3 GetStartPosition3D() { return StartPosition(); }
  static Engine::Vector3 GetEndPosition3D() { return EndPosition(); }
  static Engine::Vector3 GetRuntimePosition3D() { return RuntimePosition(); }

  void SetOffset3D(Engine::Vector2 offset, bool use);
  /// The world point under a screen position: the first hit of the cast from the main camera,
  /// or the origin when nothing is hit or no camera exists.
  Engine::Vector3 ScreenToWorld(Engine::Vector2 screenPosition);

  static void Describe(Engine::Describer<TouchInput3D>& d);

 private:
  friend class TouchTracker<TouchInput3D, Engine::Vector3>;

  Engine::Vector3 Place(Engine::Vector2 screen) { return ScreenToWorld(screen); }
  Engine::SceneObject* MainCamera();
  Engine::Vector3 PinholeDirection(const Engine::SceneObject& camera, Engine::Vector2 screen) const;

  /// The camera found last; looked up again once it is gone.
  Engine::Ref<Engine::SceneObject> mainCamera_;
};

}  // namespace Lodestride
