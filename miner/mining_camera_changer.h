// `MiningCameraChanger`: which virtual camera shows the miner. The far camera while it walks
// between terrains, the close one while it stands on any terrain, the unconstrained one where
// the view must leave the zone's bounds, and short looks at a building when the tutorial asks.
// Entering a zone hands both follow cameras that zone's bounds. The blending between them is the
// camera brain's. One per scene: a second changer loses its component.
//
// A hidden developer menu edits both follow cameras' offsets through text fields and sliders.
#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/statics.h"
#include "foundation/singleton.h"

namespace Engine {
class Collider;
class InputField;
class SceneObject;
class Slider;
class VirtualCamera;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class MiningCameraChanger : public SingletonClaim<MiningCameraChanger> {
 public:
  Engine::Ref<Engine::VirtualCamera> farCamera;
  Engine::Ref<Engine::VirtualCamera> closeCamera;
  Engine::Ref<Engine::VirtualCamera> unconstrainedCamera;
  /// Follow offset x, y, z of each camera, as text and as sliders.
  std::vector<Engine::Ref<Engine::InputField>> farCameraInputFields;
  std::vector<Engine::Ref<Engine::InputField>> closeCameraInputFields;
  std::vector<Engine::Ref<Engine::Slider>> farCameraSliders;
  std::vector<Engine::Ref<Engine::Slider>> closeCameraSliders;
  /// The developer menu; hidden at creation.
  Engine::Ref<Engine::SceneObject> cameraSettingsMenu;
  /// The menu has been filled once; edits are read back only after that.
  bool firstUpdateDone = false;

  /// The far or close camera the terrain switch last made active; null before the first switch.
  static Engine::VirtualCamera* CurrentCamera() { return currentCamera_.Get().Get(); }

  /// Shows `camera` for `seconds` of game time, then switches it off again.
  void ChangeToFocusCamera(Engine::VirtualCamera* camera, float seconds);

  /// Shows or hides the developer menu, filled with the cameras' offsets.
  static void OpenCameraSettings();
  /// Writes both cameras' follow offsets into the fields and the sliders.
  void UpdateCameraValues();
  /// Reads the fields back into the offsets; a text that is not a number keeps that axis.
  void PassCameraValuesFields();
  /// Reads the sliders back into the offsets.
  void PassCameraValuesSliders();

  void OnCreate() override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<MiningCameraChanger>& d);

 private:
  void TerrainEntered();
  void TerrainLeft();
  void ShowOnly(Engine::VirtualCamera* on, Engine::VirtualCamera* off);
  void ConfinerEntered(Engine::Collider* bounds);
  void UnconstrainedEntered();
  void UnconstrainedLeft();
  void WireMenu();

  static inline Engine::StaticValue<Engine::Ref<Engine::VirtualCamera>> currentCamera_{
      Engine::Ref<Engine::VirtualCamera>()};
};

}  // namespace Lodestride
