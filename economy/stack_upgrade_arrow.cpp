/*
 * Carries the guide arrow through its steps, driven by two events: a full stack moves it from
 * NotShown to Shown, and a stack upgrade moves it to Done. Each move is written to prefs at once,
 * so OnCreate can resume from the stored step. Both events are followed from OnCreate until the
 * upgrade or the object's end, and an arrow created at Done follows neither.
 */
#include "economy/stack_upgrade_arrow.h"

#include <string>
#include <variant>

#include "data/upgrade_data.h"
#include "economy/building_upgradable.h"
#include "engine/content/describe.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/store/prefs.h"
#include "foundation/save_keys.h"
#include "world/miner_events.h"

namespace Lodestride {

namespace {

constexpr Engine::OwnerLog kLog{"StackUpgradeArrow"};

}  // namespace

StackUpgradeArrow::Step StackUpgradeArrow::StoredStep() {
  const Engine::PrefsValue* stored = Engine::Prefs::Find(GlobalKeys::StackUpgradeArrow);
  if (stored == nullptr) return NotShown;
  // get_if gives null for a float or text value, so a wrong type and a number such as 5 both end
  // in the report below. The range is checked before the cast, so no other number becomes a Step.
  const int* step = std::get_if<int>(stored);
  if (step != nullptr && *step >= NotShown && *step <= Done) return static_cast<Step>(*step);
  const std::string shown = step != nullptr ? std::to_string(*step) : std::string(Engine::PrefsTypeText(*stored));
  kLog.Error("Saved \"" + std::string(GlobalKeys::StackUpgradeArrow) + "\" holds " + shown +
             ", which is not 0, 1 or 2; the arrow waits for the first full stack");
  return NotShown;
}

void StackUpgradeArrow::ShowArrow(bool shown) {
  if (arrow) arrow->SetActive(shown);
}

void StackUpgradeArrow::OnCreate() {
  ShowArrow(false);
  step_ = StoredStep();
  if (step_ == Done) {
    Owner().SetActive(false);
    return;
  }
  if (step_ == Shown) ShowArrow(true);
  MinerEvents::OnMaxCapacityReached.Subscribe(this, &StackUpgradeArrow::MaxCapacityReached);
  Building_Upgradable::OnUpgrade.Subscribe(this, &StackUpgradeArrow::Upgraded);
}

void StackUpgradeArrow::MaxCapacityReached() {
  // Later full stacks stop here, so Shown is stored once and never replaces Done.
  if (step_ != NotShown) return;
  step_ = Shown;
  Engine::Prefs::SetInt(GlobalKeys::StackUpgradeArrow, Shown);
  ShowArrow(true);
}

void StackUpgradeArrow::Upgraded(UpgradeData& data) {
  // The event covers every kind of upgrade, and the cast picks out stack upgrades. The current
  // step is not asked, so an upgrade bought before the stack was ever full goes straight from 0 to
  // 2 and the arrow never shows.
  if (dynamic_cast<StackUpgradeData*>(&data) == nullptr) return;
  step_ = Done;
  Engine::Prefs::SetInt(GlobalKeys::StackUpgradeArrow, Done);
  Unsubscribe();
  Owner().SetActive(false);
}

void StackUpgradeArrow::Unsubscribe() {
  MinerEvents::OnMaxCapacityReached.Unsubscribe(this, &StackUpgradeArrow::MaxCapacityReached);
  Building_Upgradable::OnUpgrade.Unsubscribe(this, &StackUpgradeArrow::Upgraded);
}

void StackUpgradeArrow::OnDestroy() { Unsubscribe(); }

void StackUpgradeArrow::Describe(Engine::Describer<StackUpgradeArrow>& d) {
  d.Field("arrow", &StackUpgradeArrow::arrow);
}

}  // namespace Lodestride
