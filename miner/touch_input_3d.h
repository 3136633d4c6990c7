// `TouchInput3D`: a scene-wide tracker of one touch (or the mouse) as points in the world: each
// screen position is cast from the main camera into the scene, and the hit point is kept (the
// world origin when nothing is hit). One per process: a second copy removes its own object at
// creation.
//
// The engine has no camera component, so the main camera is the first object tagged
// "MainCamera", seen as a pinhole camera: it looks along its transform's forward with
// `cameraFieldOfView` degrees from the bottom to the top of the screen, and the screen's aspect
// ratio spreads that across. The camera is looked up again whenever the one found before is gone,
// so a tracker kept across scene loads follows the new scene's camera.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/statics.h"
#include "engine/core/vector2.h"
#include "engine/physics/layer_mask.h"

namespace Engine {
class SceneObject;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class TouchInput3D : public Engine::Behaviour {
 public:
  /// Keeps the first copy across scene loads.
  bool dontDestroyOnLoad = true;
  /// Layers the cast from the camera can hit.
  Engine::LayerMask layerMask3D{Engine::LayerMask::kDefaultRaycastLayers};
  /// When set, screen positions are shifted by this fraction of the screen size first.
  bool useOffset3D = false;
  Engine::Vector2 touch3DOffset;
  /// Vertical field of view of the main camera, in degrees.
  float cameraFieldOfView = 60.0f;

  static constexpr float kMaxCastDistance = 1000.0f;
  static constexpr const char* kMainCameraTag = "MainCamera";

  static inline Engine::StaticValue<Engine::Ref<TouchInput3D>> instance{Engine::Ref<TouchInput3D>()};
  static inline Engine::StaticEvent<> OnInputStart;
  static inline Engine::StaticEvent<> OnInputMoved;
  static inline Engine::StaticEvent<> OnInputEnd;

  static Engine::Vector3 GetStartPosition3D() { return startPosition; }
  static Engine::Vector3 GetEndPosition3D() { return endPosition; }
  static Engine::Vector3 GetRuntimePosition3D() { return runtimePosition; }
  /// Game seconds since the start while the input runs; its whole length once it ended.
  static float GetInputDuration() { return inputDuration; }

  void SetOffset3D(Engine::Vector2 offset, bool use);
  /// The world point under a screen position: the first hit of the cast from the main camera,
  /// or the origin when nothing is hit or no camera exists.
  Engine::Vector3 ScreenToWorld(Engine::Vector2 screenPosition);

  void OnCreate() override;
  void OnUpdate() override;

  static void Describe(Engine::Describer<TouchInput3D>& d);

 private:
  Engine::SceneObject* MainCamera();
  Engine::Vector3 PinholeDirection(const Engine::SceneObject& camera, Engine::Vector2 screen) const;
  void Begin(Engine::Vector2 position);
  void Move(Engine::Vector2 position);
  void End(Engine::Vector2 position);

  Engine::Ref<Engine::SceneObject> mainCamera;

  static inline Engine::StaticValue<Engine::Vector3> startPosition{};
  static inline Engine::StaticValue<Engine::Vector3> endPosition{};
  static inline Engine::StaticValue<Engine::Vector3> runtimePosition{};
  static inline Engine::StaticValue<double> startTime{0.0};
  static inline Engine::StaticValue<double> endTime{0.0};
  static inline Engine::StaticValue<float> inputDuration{0.0f};
  static inline Engine::StaticValue<bool> started{false};
};

}  // namespace Lodestride
