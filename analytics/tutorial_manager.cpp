#include "analytics/tutorial_manager.h"

#include <utility>

#include "economy/building_tool_upgrade.h"
#include "engine/content/describe.h"
#include "engine/core/scene_object.h"
#include "engine/platform/virtual_camera.h"
#include "foundation/generic_coroutines.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "level/zone.h"
#include "world/miner_events.h"

namespace Lodestride {

namespace {

using QuilResources::QuilUtils::GenericCoroutines;

int Mark(std::string_view key) { return SaveSystem::GetInt(key, 0); }

}  // namespace

void TutorialManager::Describe(Engine::Describer<TutorialManager>& d) {
  d.Field("timeBeforeShowingUpgrade", &TutorialManager::timeBeforeShowingUpgrade);
  d.Field("upgradePrice", &TutorialManager::upgradePrice);
  d.Field("oreBuyerCamera", &TutorialManager::oreBuyerCamera);
  d.Field("toolUpgraderCamera", &TutorialManager::toolUpgraderCamera);
  d.Field("timeShowingOreBuyer", &TutorialManager::timeShowingOreBuyer);
  d.Field("timeShowingToolUpgrader", &TutorialManager::timeShowingToolUpgrader);
}

// ---- Lifetime --------------------------------------------------------------------------------

void TutorialManager::OnCreate() {
  Zone::OnPlayerExitedZone.Subscribe(this, &TutorialManager::ExitedZone);
  if (TutorialIsFinished()) {
    SetTutorialFinished();
    return;
  }
  // Watched from the start, so the pickaxe building's load gives the damage to compare with.
  Building_ToolUpgrade::OnCurrentDamageChanged.Subscribe(this, &TutorialManager::ToolUpgraded);
  if (Mark(SaveKeys::Tutorial4Shown) == 1) {
    upgradeStepOpen_ = true;
    resumeAnnouncement_ = &OnToolUpgradeTutorialActivated;
    return;
  }
  MinerEvents::OnOreRemoved.Subscribe(this, &TutorialManager::OreRemoved);
  if (Mark(SaveKeys::Tutorial3Shown) != 1) {
    MinerEvents::OnOreCollected.Subscribe(this, &TutorialManager::OreCollected);
  } else {
    resumeAnnouncement_ = &OnSellOresTutorialActivated;
  }
}

// The buildings listen from their first frame on; the short delay lets them hear the resumed step.
void TutorialManager::OnEnable() {
  if (resumeAnnouncement_ == nullptr) return;
  Engine::StaticEvent<>* step = std::exchange(resumeAnnouncement_, nullptr);
  if (step == &OnSellOresTutorialActivated) sellStepAnnounced_ = true;
  GenericCoroutines::DoAfterTime(kResumeDelay, [step] { step->Invoke(); }, this);
}

void TutorialManager::OnDestroy() { Unsubscribe(); }

void TutorialManager::Unsubscribe() {
  Zone::OnPlayerExitedZone.Unsubscribe(this, &TutorialManager::ExitedZone);
  MinerEvents::OnOreCollected.Unsubscribe(this, &TutorialManager::OreCollected);
  MinerEvents::OnOreRemoved.Unsubscribe(this, &TutorialManager::OreRemoved);
  Building_ToolUpgrade::OnCurrentDamageChanged.Unsubscribe(this, &TutorialManager::ToolUpgraded);
}

// ---- Steps -----------------------------------------------------------------------------------

void TutorialManager::OreCollected(const std::string& ore) {
  (void)ore;
  ++oresMined;
  if (upgradePrice == 0) upgradePrice = Building_ToolUpgrade::LevelPrice();
  if (oresMined < upgradePrice) return;
  SaveSystem::SetInt(SaveKeys::Tutorial3Shown, 1);
  MinerEvents::OnOreCollected.Unsubscribe(this, &TutorialManager::OreCollected);
  // A player who already sold needs no selling step.
  if (oreSold) return;
  AnnounceSellStep();
  OnCameraChangeToOreBuyer.Invoke(oreBuyerCamera.Get(), timeShowingOreBuyer);
}

// The first ore leaving the stack ends the selling step, even before the step was announced.
void TutorialManager::OreRemoved(const std::string& ore) {
  (void)ore;
  oreSold = true;
  SaveSystem::SetInt(SaveKeys::Tutorial4Shown, 1);
  MinerEvents::OnOreRemoved.Unsubscribe(this, &TutorialManager::OreRemoved);
  // A sale at the still hidden buyer ends the step that would have shown it: show it now, or
  // the player would not see it again before a restart.
  if (!sellStepAnnounced_) AnnounceSellStep();
  if (Mark(SaveKeys::Tutorial5Shown) != 0) return;
  GenericCoroutines::DoAfterTime(timeBeforeShowingUpgrade, [this] { StartUpgradeStep(); }, this);
}

void TutorialManager::AnnounceSellStep() {
  sellStepAnnounced_ = true;
  OnSellOresTutorialActivated.Invoke();
}

void TutorialManager::StartUpgradeStep() {
  upgradeStepOpen_ = true;
  OnToolUpgradeTutorialActivated.Invoke();
  OnCameraChangeToToolUpgrader.Invoke(toolUpgraderCamera.Get(), timeShowingToolUpgrader);
}

// The pickaxe building announces its damage at every load too; only a change is an upgrade.
void TutorialManager::ToolUpgraded(double newDamage) {
  // The baseline moves even while the step is closed. Announcements of 1, 1 and 2 give false,
  // false and true: the first has nothing to compare with, the second repeats it.
  const bool changed = lastDamage_.has_value() && *lastDamage_ != newDamage;
  lastDamage_ = newDamage;
  if (!upgradeStepOpen_ || !changed) return;
  upgradeStepOpen_ = false;
  SaveSystem::SetInt(SaveKeys::Tutorial5Shown, 1);
  Building_ToolUpgrade::OnCurrentDamageChanged.Unsubscribe(this, &TutorialManager::ToolUpgraded);
}

void TutorialManager::ExitedZone(int id, int completion) {
  (void)completion;
  if (id == kTutorialZone) SetTutorialFinished();
}

void TutorialManager::SetTutorialFinished() {
  oreSold = true;
  upgradeStepOpen_ = false;
  resumeAnnouncement_ = nullptr;
  SaveSystem::SetInt(SaveKeys::Tutorial3Shown, 1);
  SaveSystem::SetInt(SaveKeys::Tutorial4Shown, 1);
  SaveSystem::SetInt(SaveKeys::Tutorial5Shown, 1);
  Unsubscribe();
  Owner().SetActive(false);
}

void TutorialManager::CompleteOnboarding() { OnCompletedOnboarding.Invoke(); }

}  // namespace Lodestride
