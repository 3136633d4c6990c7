/*
 * Turns game events into changes of the HUD's widgets. OnCreate claims the single instance,
 * subscribes to the static events, puts the widgets in their starting state and picks the canvas
 * camera; from then on each handler updates one part of the display, and OnDestroy takes the
 * subscriptions back. The saved state is small: the number of waiting museum rewards and whether
 * the joystick hint has gone. Widget references may be unset, and the handlers skip those.
 */
#include "ui/canvas_manager.h"

#include <algorithm>
#include <cmath>

#include "data/special_effect_type.h"
#include "data/upgrade_data.h"
#include "economy/building_stack_capacity.h"
#include "economy/building_tool_upgrade.h"
#include "economy/building_upgradable.h"
#include "engine/anim/animator.h"
#include "engine/content/describe.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"
#include "engine/view/camera.h"
#include "engine/view/canvas.h"
#include "foundation/generic_coroutines.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "level/level_manager.h"
#include "level/zone.h"
#include "miner/joystick_input_manager.h"
#include "miner/miner.h"
#include "museum/fossil_collected_ui.h"
#include "museum/ground_fossil.h"
#include "museum/museum_ui.h"

namespace Lodestride {

namespace {

using QuilResources::QuilUtils::GenericCoroutines;

constexpr Engine::OwnerLog kLog{"CanvasManager"};

// Does nothing when the reference is empty, so a HUD laid out without some widget still works and
// callers need no check of their own.
void SetActive(const Engine::Ref<Engine::SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

void Show(const Engine::Ref<Engine::Label>& label, std::string text) {
  if (label) label->text = std::move(text);
}

}  // namespace

// ---- Texts -----------------------------------------------------------------------------------

std::string CanvasManager::ZoneNameText(const std::string& zoneName) {
  static const std::string kPrefix = "Zone ";
  std::string shown = zoneName;
  // Removes each occurrence, not just a leading one: "Zone Zone 3" becomes "3". The search resumes
  // where the text was cut, so a prefix formed by joining the two sides of a cut stays. A name
  // without the prefix is shown unchanged.
  for (size_t at = shown.find(kPrefix); at != std::string::npos; at = shown.find(kPrefix, at)) {
    shown.erase(at, kPrefix.size());
  }
  return shown;
}

// The check comes after the multiplication, so a share that overflows to infinity also reads 0.
// Halves go to the even side: 0.125 gives 12.5 and shows "12 %", 0.375 gives 37.5 and shows "38
// %". Nothing is clamped, so 1.5 would show "150 %".
std::string CanvasManager::CompletionText(float percent) {
  const float hundredths = percent * 100.0f;
  const int whole = std::isfinite(hundredths) ? Engine::NumberText::RoundHalfToEvenToInt(hundredths) : 0;
  return std::to_string(whole) + " %";
}

std::string CanvasManager::PickaxeLevelText(int level) { return "LVL " + std::to_string(level + 1); }

std::string CanvasManager::CapacityText(int capacity) { return "/ " + std::to_string(capacity); }

// ---- Museum rewards --------------------------------------------------------------------------

int CanvasManager::FossilRewards() { return SaveSystem::GetInt(SaveKeys::FossilRewards, 0); }

void CanvasManager::SetFossilRewards(int value) {
  const int stored = std::max(0, value);
  CanvasManager* hud = Instance();
  // Must come before SetInt, because FossilRewards reads the saved count: once the new value is
  // stored the two are equal and a rise could not be seen. Going from 2 to 3 shows the button;
  // going from 3 to 2 leaves it as it is.
  if (hud != nullptr && FossilRewards() < stored) hud->SetMuseumButtonShown(true);
  SaveSystem::SetInt(SaveKeys::FossilRewards, stored);
  if (hud != nullptr) SetActive(hud->museumNotification, stored > 0);
}

// Also runs each time the museum closes. The count is read from the save again, so the dot
// reflects rewards claimed in the meantime.
void CanvasManager::ShowMuseumButton() {
  SetMuseumButtonShown(true);
  SetActive(museumNotification, FossilRewards() > 0);
}

// The button stays hidden while the museum is open; MuseumUI::OnHide brings it back through
// ShowMuseumButton.
void CanvasManager::OpenMuseum() {
  OnMuseumOpened.Invoke();
  if (museum) museum->Show();
  SetMuseumButtonShown(false);
}

// Switches the object that carries the button, not the component, so its picture and anything
// below it go too.
void CanvasManager::SetMuseumButtonShown(bool shown) {
  if (museumButton) museumButton->Owner().SetActive(shown);
}

// Goes through the setter rather than the save, so that the rise in the count also shows the
// button and lights the dot.
void CanvasManager::AddFossilToCollect() { SetFossilRewards(FossilRewards() + 1); }

// ---- Zones -----------------------------------------------------------------------------------

void CanvasManager::PlayerEnteredZone(int, const std::string& zoneName) {
  Show(zoneCompletionText, ZoneNameText(zoneName));
}

// A share that is not a number empties the gauge, as the text reads 0.
void CanvasManager::PercentageOfCompletionChange(float percent) {
  // The gauge takes the share itself, while the text shows it in percent: 0.375 fills 0.375 of the
  // image and reads "38 %".
  if (zoneCompletionFillImg) zoneCompletionFillImg->SetFillAmount(std::isfinite(percent) ? percent : 0.0f);
  Show(zoneCompletionPct, CompletionText(percent));
}

// A count of 0 hides the indicator again. The total is not shown.
void CanvasManager::CollectedKeyChange(int numberCollected, int) { SetActive(keyCollectedUIObj, numberCollected > 0); }

void CanvasManager::NewZoneDiscovered() {
  SetActive(newZoneObj, true);
  GenericCoroutines::DoAfterTime(
      zoneTextShowTime, [this] { SetActive(newZoneObj, false); }, this);
}

// ---- Pickaxe and backpack --------------------------------------------------------------------

void CanvasManager::PickaxeLevelChanged(UpgradeData& data) {
  // The cast yields null for upgrade data of another kind, and the event is then ignored.
  if (dynamic_cast<PickaxeUpgradeData*>(&data) != nullptr) PickaxeLevelChanged(data.level);
}

void CanvasManager::PickaxeLevelChanged(int level) { Show(pickaxeLevelTxt, PickaxeLevelText(level)); }

void CanvasManager::StackCapacityChanged(int capacity) { Show(capacityTxt, CapacityText(capacity)); }

// The full look and the magnet look are separate bools, so both can be on at once and ending one
// leaves the other.
void CanvasManager::MaxCapacityReached() { SetCapacityBool(kStackFullBool, true); }

void CanvasManager::MaxCapacityLiberated() { SetCapacityBool(kStackFullBool, false); }

// The duration is not used: the look stays until OnBuffEnded reports the magnet.
void CanvasManager::MagnetBuffStarted(int) { SetCapacityBool(kMagnetBool, true); }

void CanvasManager::MagnetBuffEnded(SpecialEffectType type) {
  if (type == SpecialEffectType::Magnet) SetCapacityBool(kMagnetBool, false);
}

// The name must match a parameter of the animator, which is why callers pass the constants from
// the header.
void CanvasManager::SetCapacityBool(const char* name, bool value) {
  if (capacityAnimator) capacityAnimator->SetBool(name, value);
}

// ---- The joystick hint -----------------------------------------------------------------------

// The hint waits for the first press, then stays a moment so the player sees the miner answer.
void CanvasManager::JoystickPointerDown() {
  // Dropped at the first press, so further presses during the delay do not schedule a second hide
  // and a second OnTutorial2Finished.
  JoystickInputManager::onPointerDown.Unsubscribe(this, &CanvasManager::JoystickPointerDown);
  GenericCoroutines::DoAfterTime(
      kTutorial2Delay, [this] { DeactivateTutorial2(); }, this);
}

// The flag is saved before the event is raised, so listeners already find the hint marked as
// shown. It is saved only now, not at the press: leaving the level during the two seconds means
// the hint appears again next time.
void CanvasManager::DeactivateTutorial2() {
  SetActive(tutorial2Obj, false);
  SaveSystem::SetInt(SaveKeys::Tutorial2Shown, 1);
  OnTutorial2Finished.Invoke();
}

// ---- Creation --------------------------------------------------------------------------------

void CanvasManager::OnCreate() {
  // A HUD that fails to claim the place stops here, before subscribing, so it never answers events
  // alongside the first one.
  if (!ClaimSingleton()) return;
  Subscribe();
  SetUpWidgets();
  SetCanvasCamera();
  SetUpTutorial2();
  if (museumButton) museumButton->onClick.Subscribe(this, &CanvasManager::OpenMuseum);
  // The button stays hidden until the first fossil has been collected. After that it is there from
  // the start, with its dot set from the saved count.
  if (GroundFossil::FirstFossilCollected()) {
    ShowMuseumButton();
  } else {
    SetMuseumButtonShown(false);
  }
}

// The events are static and outlive the HUD, so a handler left behind would be called on a
// destroyed object.
void CanvasManager::OnDestroy() {
  Unsubscribe();
  // Still subscribed if the player never touched the joystick. If the hint was not due, or a press
  // has already removed the handler, there is nothing left to take away.
  JoystickInputManager::onPointerDown.Unsubscribe(this, &CanvasManager::JoystickPointerDown);
  if (museumButton) museumButton->onClick.Unsubscribe(this, &CanvasManager::OpenMuseum);
}

// Each line has its counterpart in Unsubscribe; an event added here has to be added there too.
// PickaxeLevelChanged appears twice because it has two overloads, and the event's argument type
// selects the one to call.
void CanvasManager::Subscribe() {
  Zone::OnPlayerEnteredZone.Subscribe(this, &CanvasManager::PlayerEnteredZone);
  Zone::OnPctOfBlocksChanged.Subscribe(this, &CanvasManager::PercentageOfCompletionChange);
  Zone::OnZoneKeyCountChanged.Subscribe(this, &CanvasManager::CollectedKeyChange);
  LevelManager::OnNewZoneDiscovered.Subscribe(this, &CanvasManager::NewZoneDiscovered);
  Building_Upgradable::OnUpgrade.Subscribe(this, &CanvasManager::PickaxeLevelChanged);
  Building_ToolUpgrade::OnLevelSet.Subscribe(this, &CanvasManager::PickaxeLevelChanged);
  Building_StackCapacity::OnStackCapacityChanged.Subscribe(this, &CanvasManager::StackCapacityChanged);
  Miner::OnMaxCapacityReached.Subscribe(this, &CanvasManager::MaxCapacityReached);
  Miner::OnMaxCapacityLiberated.Subscribe(this, &CanvasManager::MaxCapacityLiberated);
  Miner::OnMagnetBoostStarted.Subscribe(this, &CanvasManager::MagnetBuffStarted);
  Miner::OnBuffEnded.Subscribe(this, &CanvasManager::MagnetBuffEnded);
  FossilCollectedUI::OnFossilCollected.Subscribe(this, &CanvasManager::AddFossilToCollect);
  MuseumUI::OnHide.Subscribe(this, &CanvasManager::ShowMuseumButton);
}

void CanvasManager::Unsubscribe() {
  Zone::OnPlayerEnteredZone.Unsubscribe(this, &CanvasManager::PlayerEnteredZone);
  Zone::OnPctOfBlocksChanged.Unsubscribe(this, &CanvasManager::PercentageOfCompletionChange);
  Zone::OnZoneKeyCountChanged.Unsubscribe(this, &CanvasManager::CollectedKeyChange);
  LevelManager::OnNewZoneDiscovered.Unsubscribe(this, &CanvasManager::NewZoneDiscovered);
  Building_Upgradable::OnUpgrade.Unsubscribe(this, &CanvasManager::PickaxeLevelChanged);
  Building_ToolUpgrade::OnLevelSet.Unsubscribe(this, &CanvasManager::PickaxeLevelChanged);
  Building_StackCapacity::OnStackCapacityChanged.Unsubscribe(this, &CanvasManager::StackCapacityChanged);
  Miner::OnMaxCapacityReached.Unsubscribe(this, &CanvasManager::MaxCapacityReached);
  Miner::OnMaxCapacityLiberated.Unsubscribe(this, &CanvasManager::MaxCapacityLiberated);
  Miner::OnMagnetBoostStarted.Unsubscribe(this, &CanvasManager::MagnetBuffStarted);
  Miner::OnBuffEnded.Unsubscribe(this, &CanvasManager::MagnetBuffEnded);
  FossilCollectedUI::OnFossilCollected.Unsubscribe(this, &CanvasManager::AddFossilToCollect);
  MuseumUI::OnHide.Unsubscribe(this, &CanvasManager::ShowMuseumButton);
}

void CanvasManager::SetUpWidgets() {
  // Goes over the addresses of the members, so the references are not copied. These objects are
  // switched on whatever state the scene was saved in.
  for (const auto* shown : {&joystickObj, &gameScreenObj, &buffsObj, &oreIndicatorObj, &fossilCollectedUIObj}) {
    SetActive(*shown, true);
  }
  // The banner and the key indicator start hidden and wait for their events.
  SetActive(newZoneObj, false);
  SetActive(keyCollectedUIObj, false);
}

// A HUD outside any canvas is left alone without a message. A missing tag and a tagged object
// without a camera both end in the same warning, and the canvas keeps the camera it had.
void CanvasManager::SetCanvasCamera() {
  Engine::Canvas* canvas = Owner().GetComponentInParent<Engine::Canvas>();
  if (canvas == nullptr) return;
  const Engine::SceneObject* tagged = Owner().GetScene().FindWithTag(kCanvasCameraTag);
  Engine::Camera* camera = tagged != nullptr ? tagged->GetComponent<Engine::Camera>() : nullptr;
  if (camera == nullptr) {
    kLog.Warning(std::string("No camera tagged \"") + kCanvasCameraTag + "\": the canvas keeps its camera");
    return;
  }
  canvas->worldCamera = camera;
}

// The hint shows until it has once gone; the flag is the level's, so each level shows it once.
void CanvasManager::SetUpTutorial2() {
  // A save without the flag reads 0, so the hint is due. Once the flag is 1 the press is not
  // followed at all, and OnTutorial2Finished is not raised again in that level.
  const bool due = SaveSystem::GetInt(SaveKeys::Tutorial2Shown, 0) <= 0;
  SetActive(tutorial2Obj, due);
  if (due) JoystickInputManager::onPointerDown.Subscribe(this, &CanvasManager::JoystickPointerDown);
}

// The strings are the names the members are described under, separate from the C++ names: renaming
// a member is free, but changing a string also means changing the content that uses it.
void CanvasManager::Describe(Engine::Describer<CanvasManager>& d) {
  d.Field("joystickObj", &CanvasManager::joystickObj);
  d.Field("gameScreenObj", &CanvasManager::gameScreenObj);
  d.Field("buffsObj", &CanvasManager::buffsObj);
  d.Field("oreIndicatorObj", &CanvasManager::oreIndicatorObj);
  d.Field("fossilCollectedUIObj", &CanvasManager::fossilCollectedUIObj);
  d.Field("tutorial2Obj", &CanvasManager::tutorial2Obj);
  d.Field("newZoneObj", &CanvasManager::newZoneObj);
  d.Field("keyCollectedUIObj", &CanvasManager::keyCollectedUIObj);
  d.Field("zoneCompletionText", &CanvasManager::zoneCompletionText);
  d.Field("zoneCompletionPct", &CanvasManager::zoneCompletionPct);
  d.Field("zoneCompletionFillImg", &CanvasManager::zoneCompletionFillImg);
  d.Field("zoneTextShowTime", &CanvasManager::zoneTextShowTime);
  d.Field("museum", &CanvasManager::museum);
  d.Field("museumButton", &CanvasManager::museumButton);
  d.Field("museumNotification", &CanvasManager::museumNotification);
  d.Field("pickaxeLevelTxt", &CanvasManager::pickaxeLevelTxt);
  d.Field("capacityTxt", &CanvasManager::capacityTxt);
  d.Field("capacityAnimator", &CanvasManager::capacityAnimator);
}

}  // namespace Lodestride
