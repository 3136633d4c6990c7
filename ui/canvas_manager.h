// `CanvasManager`: the HUD's controller. It shows the zone the miner is in with its completion
// gauge, the key indicator, the "new zone" banner, the pickaxe level ("LVL 3"), the backpack
// capacity ("/ 12") with its full and magnet looks, the museum button with its reward dot, and
// the one-time joystick hint. It owns no game rule: it follows the zones, the level, the miner,
// the joystick, the upgrade buildings, the fossil screen and the museum, and tells the tutorial
// when the hint is done and the analytics when the museum opens. One per scene.
#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "foundation/singleton.h"

namespace Engine {
class Animator;
class Button;
class Label;
class SceneObject;
class UIImage;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class MuseumUI;
class UpgradeData;
enum class SpecialEffectType : int;

class CanvasManager : public SingletonClaim<CanvasManager> {
 public:
  static constexpr const char* kCanvasCameraTag = "CanvasCamera";
  static constexpr const char* kStackFullBool = "stackFull";
  static constexpr const char* kMagnetBool = "magnet";
  /// Game seconds between the first press on the joystick and the hint going away.
  static constexpr float kTutorial2Delay = 2.0f;

  /// The joystick hint has gone.
  static inline Engine::StaticEvent<> OnTutorial2Finished;
  /// The player pressed the museum button.
  static inline Engine::StaticEvent<> OnMuseumOpened;

  // Switched on at creation.
  Engine::Ref<Engine::SceneObject> joystickObj;
  Engine::Ref<Engine::SceneObject> gameScreenObj;
  Engine::Ref<Engine::SceneObject> buffsObj;
  Engine::Ref<Engine::SceneObject> oreIndicatorObj;
  Engine::Ref<Engine::SceneObject> fossilCollectedUIObj;

  /// The joystick hint.
  Engine::Ref<Engine::SceneObject> tutorial2Obj;
  /// The banner announcing a newly discovered zone.
  Engine::Ref<Engine::SceneObject> newZoneObj;
  /// Shown while the zone has dropped a key.
  Engine::Ref<Engine::SceneObject> keyCollectedUIObj;
  Engine::Ref<Engine::Label> zoneCompletionText;
  Engine::Ref<Engine::Label> zoneCompletionPct;
  Engine::Ref<Engine::UIImage> zoneCompletionFillImg;
  /// Game seconds the new-zone banner stays.
  float zoneTextShowTime = 0.0f;
  Engine::Ref<MuseumUI> museum;
  Engine::Ref<Engine::Button> museumButton;
  /// The dot on the museum button: rewards wait.
  Engine::Ref<Engine::SceneObject> museumNotification;
  Engine::Ref<Engine::Label> pickaxeLevelTxt;
  Engine::Ref<Engine::Label> capacityTxt;
  /// Bools "stackFull" and "magnet".
  Engine::Ref<Engine::Animator> capacityAnimator;

  /// Museum rewards waiting to be claimed, as saved ("FossilRewards").
  static int FossilRewards();
  /// Stores `value` (0 when below), shows the museum button when the count rises and lights the
  /// dot while rewards wait. Without a live HUD only the store changes.
  static void SetFossilRewards(int value);

  /// The zone's name without "Zone " ("Zone 3" shows "3").
  static std::string ZoneNameText(const std::string& zoneName);
  /// The mined share 0..1 in whole percent, halves to the even neighbour ("38 %"); "0 %" for a
  /// share that is not a number.
  static std::string CompletionText(float percent);
  /// Levels count from 0 and show from 1: "LVL 3" for level 2.
  static std::string PickaxeLevelText(int level);
  static std::string CapacityText(int capacity);

  void ShowMuseumButton();
  /// The museum button's click.
  void OpenMuseum();

  // Handlers of what the HUD follows.
  void PlayerEnteredZone(int zoneId, const std::string& zoneName);
  void PercentageOfCompletionChange(float percent);
  void CollectedKeyChange(int numberCollected, int totalOfKeys);
  void NewZoneDiscovered();
  /// Only pickaxe upgrades move the pickaxe level.
  void PickaxeLevelChanged(UpgradeData& data);
  void PickaxeLevelChanged(int level);
  void StackCapacityChanged(int capacity);
  void MaxCapacityReached();
  void MaxCapacityLiberated();
  void MagnetBuffStarted(int time);
  /// Only the magnet's end clears the magnet look.
  void MagnetBuffEnded(SpecialEffectType type);
  void AddFossilToCollect();
  void JoystickPointerDown();
  void DeactivateTutorial2();

  /// Claims the scene's HUD, follows the game and sets the widgets up; a second HUD removes
  /// itself.
  void OnCreate() override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<CanvasManager>& d);

 private:
  void Subscribe();
  void Unsubscribe();
  void SetUpWidgets();
  void SetCanvasCamera();
  void SetUpTutorial2();
  void SetMuseumButtonShown(bool shown);
  void SetCapacityBool(const char* name, bool value);
};

}  // namespace Lodestride
