/*
 * Turns the live scene into the few facts the bot decides on. The constructor takes stock of
 * zones, screens and the miner once; the queries then walk those lists and read the components'
 * current state, so blocks, prices and open screens are as fresh as the call. Lookups that return
 * a `ZoneSight` point into `zones_`, which is filled and sorted during construction and left alone
 * afterwards, so such pointers hold for the life of the view. Whether a building counts for the
 * player is not settled while taking stock but on each call to `Works`.
 */
#include "autoplay/level_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "economy/building.h"
#include "economy/building_idle_miner.h"
#include "economy/building_ore_buyer.h"
#include "economy/building_stack_capacity.h"
#include "economy/building_tool_upgrade.h"
#include "economy/currency_manager.h"
#include "economy/interactable.h"
#include "engine/core/number_text.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/view/renderers.h"
#include "level/zone.h"
#include "miner/miner.h"
#include "ui/screens/screen_ui.h"
#include "world/collectable_ore.h"
#include "world/mining_block.h"
#include "world/mining_terrain.h"

namespace Lodestride {

namespace {

using Engine::Vector3;

// Every stage short of the mined one counts as standing, so a block only part of the way there is
// still a target.
bool Standing(const BlockState& record) { return record.state < MiningBlock::kMinedStage; }

// Hands out each record by reference, not a copy: `NearestStandingBlock` keeps the address of the
// one it picks, so that pointer is good only while the terrain keeps its rows in place. Terrains
// whose reference has gone null are passed over.
template <class Visit>
void ForEachRecord(const ZoneSight& zone, Visit&& visit) {
  for (const Engine::Ref<MiningTerrain>& terrain : zone.terrains) {
    if (terrain.Get() == nullptr) continue;
    for (const TerrainRow& row : terrain->StatesByZ()) {
      for (const BlockState& record : row.states) visit(record);
    }
  }
}

// Tells the kind by class, so a subclass of a listed building counts as that building. An empty
// answer makes `BuildingsBelow` drop the building from the view altogether.
std::optional<BuildingKind> KindOf(const Building& building) {
  if (dynamic_cast<const Building_OreBuyer*>(&building) != nullptr) return BuildingKind::OreBuyer;
  if (dynamic_cast<const Building_ToolUpgrade*>(&building) != nullptr) return BuildingKind::Pickaxe;
  if (dynamic_cast<const Building_StackCapacity*>(&building) != nullptr) return BuildingKind::Stack;
  if (dynamic_cast<const Building_IdleMiner*>(&building) != nullptr) return BuildingKind::IdleMiner;
  return std::nullopt;
}

/// The idle miner's price label reads "MAX" once nothing is left to buy.
bool ShowsMax(const Building_Upgradable& building) {
  const auto* idle = dynamic_cast<const Building_IdleMiner*>(&building);
  // An idle miner without a label counts as not yet at its maximum.
  return idle != nullptr && idle->upgradeText && idle->upgradeText->text == Building_IdleMiner::kMaxText;
}

/// Centre of the first trigger volume on `object` itself, else where the object stands.
Vector3 TriggerCentre(const Engine::SceneObject& object) {
  for (const Engine::Collider* collider : object.GetComponents<Engine::Collider>()) {
    if (collider->isTrigger) return collider->WorldBounds().Center();
  }
  return object.GetTransform().Position();
}

std::vector<Engine::Ref<MiningTerrain>> TerrainsBelow(const Engine::SceneObject& root) {
  std::vector<Engine::Ref<MiningTerrain>> terrains;
  for (MiningTerrain* terrain : root.GetComponentsInChildren<MiningTerrain>()) terrains.emplace_back(terrain);
  return terrains;
}

}  // namespace

LevelView::LevelView(const Engine::Scene& level) : level_(level) {
  miner_ = level.FindObjectOfType<Miner>();
  LookAtZones();
  for (ScreenUI* screen : level.FindObjectsOfType<ScreenUI>(true)) screens_.emplace_back(screen);
}

void LevelView::LookAtZones() {
  for (Zone* zone : level_.FindObjectsOfType<Zone>()) {
    ZoneSight sight;
    sight.id = zone->id;
    sight.zone = zone;
    sight.terrains = TerrainsBelow(zone->Owner());
    sight.buildings = BuildingsBelow(zone->Owner());
    zones_.push_back(std::move(sight));
  }
  if (zones_.empty()) {
    // A level without zones plays as one zone holding every terrain and building.
    ZoneSight whole;
    for (Engine::SceneObject* root : level_.Roots()) {
      for (auto& terrain : TerrainsBelow(*root)) whole.terrains.push_back(std::move(terrain));
      for (auto& building : BuildingsBelow(*root)) whole.buildings.push_back(std::move(building));
    }
    zones_.push_back(std::move(whole));
  }
  // `ZoneAfter` takes the first larger id it meets, which is the next zone only because the list
  // ascends. Zones sharing an id stay in the order they were found, and `ZoneWithId` returns the
  // first of them.
  std::stable_sort(zones_.begin(), zones_.end(), [](const ZoneSight& a, const ZoneSight& b) { return a.id < b.id; });
}

std::vector<BuildingSight> LevelView::BuildingsBelow(const Engine::SceneObject& root) {
  std::vector<BuildingSight> sights;
  for (Building* building : root.GetComponentsInChildren<Building>(true)) {
    const std::optional<BuildingKind> kind = KindOf(*building);
    if (!kind) continue;
    const Interactable* range = building->Owner().GetComponentInChildren<Interactable>(true);
    const Vector3 spot = TriggerCentre(building->Owner());
    // A building with no `Interactable` on or below it uses its own spot as its range.
    sights.push_back({*kind, building, range ? TriggerCentre(range->Owner()) : spot, spot});
  }
  return sights;
}

const ZoneSight* LevelView::ZoneWithId(int id) const {
  for (const ZoneSight& zone : zones_) {
    if (zone.id == id) return &zone;
  }
  return nullptr;
}

// Ids may have gaps: with zones 1, 3 and 4, the zone after 1 is 3, and after 4 there is none.
const ZoneSight* LevelView::ZoneAfter(int id) const {
  for (const ZoneSight& zone : zones_) {
    if (zone.id > id) return &zone;
  }
  return nullptr;
}

std::optional<int> LevelView::EnteredZoneId() const {
  if (const Zone* current = Zone::Current()) return current->id;
  if (zones_.size() == 1 && zones_.front().zone.Get() == nullptr) return zones_.front().id;
  return std::nullopt;
}

int LevelView::Completion(const ZoneSight& zone) const {
  if (const Zone* shown = zone.zone.Get()) return shown->ZoneCompletion();
  int total = 0;
  const int standing = StandingBlocks(zone);
  ForEachRecord(zone, [&](const BlockState&) { ++total; });
  // Guards the division below; a zone without blocks reads as 0 percent, not as finished.
  if (total == 0) return 0;
  const double mined = 100.0 * static_cast<double>(total - standing) / static_cast<double>(total);
  // Halves go to the even neighbour: 1 of 8 mined is 12.5 and gives 12, 3 of 8 is 37.5 and gives
  // 38. With 199 of 200 mined, 99.5 gives 100, so a full score does not prove that no block is
  // left standing.
  return static_cast<int>(Engine::NumberText::RoundHalfToEven(mined));
}

int LevelView::StandingBlocks(const ZoneSight& zone) const {
  int standing = 0;
  ForEachRecord(zone, [&](const BlockState& record) { standing += Standing(record) ? 1 : 0; });
  return standing;
}

// Height is ignored, and of equally near blocks the first visited wins. `skip` must hold a
// callable, since calling an empty `std::function` throws.
const BlockState* LevelView::NearestStandingBlock(const ZoneSight& zone, Vector3 from,
                                                  const std::function<bool(const BlockState&)>& skip) const {
  const BlockState* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  ForEachRecord(zone, [&](const BlockState& record) {
    if (!Standing(record)) return;
    const float distance = std::hypot(record.worldPosition.x - from.x, record.worldPosition.z - from.z);
    // `skip` is asked only about a block that beats the best so far: at distances 5, 3 and 4 it
    // hears of the first two if it accepts both. It must not rely on seeing every block.
    if (distance < best && !skip(record)) {
      best = distance;
      nearest = &record;
    }
  });
  return nearest;
}

Vector3 LevelView::MinerPosition() const {
  const Miner* miner = miner_.Get();
  // With the miner gone, the position reads as a default vector and the stack and capacity as 0,
  // so a caller dividing by the capacity has to allow for zero.
  return miner != nullptr ? miner->GetTransform().Position() : Vector3{};
}

int LevelView::Carried() const {
  const Miner* miner = miner_.Get();
  return miner != nullptr ? miner->BlocksCollected() : 0;
}

int LevelView::Capacity() const {
  const Miner* miner = miner_.Get();
  return miner != nullptr ? miner->currentCapacity : 0;
}

double LevelView::Coins() const { return CurrencyManager::Currency(); }

const Building_Upgradable* LevelView::Leading(BuildingKind kind) const {
  const Building_Upgradable* leading = nullptr;
  for (const ZoneSight& zone : zones_) {
    for (const BuildingSight& sight : zone.buildings) {
      if (sight.kind != kind) continue;
      // Not every kind need be upgradable; a building that fails this cast is left out.
      const auto* building = dynamic_cast<const Building_Upgradable*>(sight.building.Get());
      if (building == nullptr) continue;
      // On equal levels the earlier zone's building stays: levels 2, 5, 5 give the second one.
      if (leading == nullptr || building->currentLevel > leading->currentLevel) leading = building;
    }
  }
  return leading;
}

UpgradeSight LevelView::Upgrade(BuildingKind kind) const {
  const Building_Upgradable* building = Leading(kind);
  if (building == nullptr) return {};
  UpgradeSight sight;
  sight.offered = true;
  sight.level = building->currentLevel;
  if (!ShowsMax(*building)) sight.price = building->currentPrice;
  return sight;
}

// Loose pieces all lie in the blocks' ore container; looking there, not through the whole
// scene, keeps the bot's frame cheap.
std::vector<CollectableOre*> LevelView::LyingPieces() const {
  // The pointers are raw and reflect this moment, so fetch the list anew rather than keeping it
  // across frames.
  std::vector<CollectableOre*> lying;
  const Engine::Transform* container = MiningBlock::OresContainer();
  if (container == nullptr) return lying;
  for (const Engine::Transform* child : container->Children()) {
    if (!child->Owner().ActiveInHierarchy()) continue;
    CollectableOre* piece = child->Owner().GetComponent<CollectableOre>();
    if (piece != nullptr && piece->CanBeCollected()) lying.push_back(piece);
  }
  return lying;
}

std::optional<int> LevelView::IdleMinerStore() const {
  // The store is one static count, not one per building; the leading building is looked up only to
  // learn whether the level has an idle miner at all.
  if (Leading(BuildingKind::IdleMiner) == nullptr) return std::nullopt;
  return Building_IdleMiner::numberOfOres.Get();
}

// A screen shows through its children; a button on the screen's own object is there even while
// the screen is closed, so only those below its children count.
Engine::Button* LevelView::OpenScreenButton() const {
  for (const Engine::Ref<ScreenUI>& ref : screens_) {
    const ScreenUI* screen = ref.Get();
    if (screen == nullptr || !screen->Owner().ActiveInHierarchy()) continue;
    for (const Engine::Transform* part : screen->GetTransform().Children()) {
      for (Engine::Button* button : part->Owner().GetComponentsInChildren<Engine::Button>()) {
        // With several screens open, the first usable button in `screens_` order wins; a screen
        // whose buttons are all disabled does not block the search.
        if (button->IsInteractable()) return button;
      }
    }
  }
  return nullptr;
}

// A player knows a building by its drawn model and circle: one the tutorial still hides is not
// there for them, even where its range would answer.
bool LevelView::Works(const BuildingSight& building) {
  const Building* shown = building.building.Get();
  return shown != nullptr && shown->IsActive() && shown->Owner().ActiveInHierarchy() && Drawn(*shown);
}

// What a building shows is its active-only objects (model, circle); looking there, not through
// every child, keeps the bot's frame cheap.
bool LevelView::Drawn(const Building& building) {
  // One enabled mesh renderer on an active object is enough. It must sit on the listed object
  // itself, not on a child, and a building with an empty list counts as not drawn, so `Works`
  // rejects it.
  for (const Engine::Ref<Engine::SceneObject>& shown : building.activeOnlyObjects) {
    const Engine::SceneObject* object = shown.Get();
    if (object == nullptr || !object->ActiveInHierarchy()) continue;
    const Engine::MeshRenderer* renderer = object->GetComponent<Engine::MeshRenderer>();
    if (renderer != nullptr && renderer->enabled) return true;
  }
  return false;
}

}  // namespace Lodestride
