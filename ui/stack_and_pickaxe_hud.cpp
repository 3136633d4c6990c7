/*
 * Rewrites two texts whenever an event says that something behind them moved. The stack handlers
 * ignore what their events carry and ask the miner for its count again, while the capacity is kept
 * in capacity_ between events. Pickaxe levels arrive by two routes, a level being set and an
 * upgrade, and both end in the same method.
 */
#include "ui/stack_and_pickaxe_hud.h"

#include "data/upgrade_data.h"
#include "economy/building_stack_capacity.h"
#include "economy/building_tool_upgrade.h"
#include "economy/building_upgradable.h"
#include "engine/content/describe.h"
#include "engine/ui/label.h"
#include "miner/miner.h"

namespace Lodestride {

void StackAndPickaxeHud::OnCreate() {
  Miner::OnOreCollected.Subscribe(this, &StackAndPickaxeHud::OreCollected);
  Miner::OnOreRemoved.Subscribe(this, &StackAndPickaxeHud::OreRemoved);
  Miner::OnStackSizeChanged.Subscribe(this, &StackAndPickaxeHud::StackSizeChanged);
  Building_StackCapacity::OnStackCapacityChanged.Subscribe(this, &StackAndPickaxeHud::StackCapacityChanged);
  Building_ToolUpgrade::OnLevelSet.Subscribe(this, &StackAndPickaxeHud::PickaxeLevelSet);
  Building_Upgradable::OnUpgrade.Subscribe(this, &StackAndPickaxeHud::Upgraded);
}

void StackAndPickaxeHud::OnStart() {
  // Without a miner capacity_ keeps what it has, which is 0 unless a capacity event came first.
  if (const Miner* miner = Miner::Instance()) capacity_ = miner->currentCapacity;
  ShowStack();
  ShowPickaxeLevel(Building_ToolUpgrade::sharedCurrentLevel.Get());
}

void StackAndPickaxeHud::OnDestroy() {
  // Each subscription from OnCreate needs its counterpart here, or the event would go on calling a
  // destroyed HUD.
  Miner::OnOreCollected.Unsubscribe(this, &StackAndPickaxeHud::OreCollected);
  Miner::OnOreRemoved.Unsubscribe(this, &StackAndPickaxeHud::OreRemoved);
  Miner::OnStackSizeChanged.Unsubscribe(this, &StackAndPickaxeHud::StackSizeChanged);
  Building_StackCapacity::OnStackCapacityChanged.Unsubscribe(this, &StackAndPickaxeHud::StackCapacityChanged);
  Building_ToolUpgrade::OnLevelSet.Unsubscribe(this, &StackAndPickaxeHud::PickaxeLevelSet);
  Building_Upgradable::OnUpgrade.Unsubscribe(this, &StackAndPickaxeHud::Upgraded);
}

void StackAndPickaxeHud::OreCollected(const std::string&) { ShowStack(); }
void StackAndPickaxeHud::OreRemoved(const std::string&) { ShowStack(); }
void StackAndPickaxeHud::StackSizeChanged(Engine::Vector3) { ShowStack(); }

void StackAndPickaxeHud::StackCapacityChanged(int capacity) {
  // Stored before the text is written, since ShowStack reads it.
  capacity_ = capacity;
  ShowStack();
}

void StackAndPickaxeHud::PickaxeLevelSet(int level) { ShowPickaxeLevel(level); }

void StackAndPickaxeHud::Upgraded(UpgradeData& data) {
  // Upgrades of other kinds arrive here too; the cast yields null for them and the counter stays.
  if (dynamic_cast<PickaxeUpgradeData*>(&data) != nullptr) ShowPickaxeLevel(data.level);
}

void StackAndPickaxeHud::ShowStack() {
  const Miner* miner = Miner::Instance();
  // With no miner in the scene the counter shows 0 carried.
  const int carried = miner != nullptr ? miner->BlocksCollected() : 0;
  if (stackText) stackText->text = std::to_string(carried) + "/" + std::to_string(capacity_);
}

void StackAndPickaxeHud::ShowPickaxeLevel(int level) {
  // Levels are stored from 0, so level 2 reads "Pickaxe Lv 3".
  if (pickaxeText) pickaxeText->text = kPickaxePrefix + std::to_string(level + 1);
}

void StackAndPickaxeHud::Describe(Engine::Describer<StackAndPickaxeHud>& d) {
  d.Field("stackText", &StackAndPickaxeHud::stackText);
  d.Field("pickaxeText", &StackAndPickaxeHud::pickaxeText);
}

}  // namespace Lodestride
