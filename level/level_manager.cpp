/*
 * Runs a level from creation to play. OnCreate claims the single instance, fills the zone map and
 * settles which zone id the store names; OnStart relies on that when it loads the zones, places
 * the miner and announces the start. From then on zone entry events drive it: the current zone
 * follows each entry, while the saved zone only rises. The static getters go through the claimed
 * instance, so callers must cope with null or 0.
 */
#include "level/level_manager.h"

#include <vector>

#include "data/ore_table.h"
#include "economy/building_idle_miner.h"
#include "economy/building_stack_capacity.h"
#include "economy/building_tool_upgrade.h"
#include "engine/content/describe.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/rigidbody.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "level/zone.h"
#include "miner/miner.h"
#include "miner/player_character_controller.h"

namespace Lodestride {

namespace {

/// Inactive ones included: a building of a zone not reached yet still shares its class's level.
template <class T>
std::vector<Engine::Ref<T>> EveryOneInScene(const Engine::Scene& scene) {
  std::vector<Engine::Ref<T>> found;
  for (T* building : scene.FindObjectsOfType<T>(true)) found.emplace_back(building);
  return found;
}

}  // namespace

void LevelManager::Describe(Engine::Describer<LevelManager>& d) {
  d.Field("oreTable", &LevelManager::oreTable);
  d.Field("savedZone", &LevelManager::savedZone);
  d.Field("playerMiner", &LevelManager::playerMiner);
  d.Field("currentZone", &LevelManager::currentZone);
}

Lodestride::OreTable* LevelManager::OreTable() {
  const LevelManager* manager = Instance();
  return manager != nullptr ? manager->oreTable.Get() : nullptr;
}

int LevelManager::CurrentZone() {
  const LevelManager* manager = Instance();
  return manager != nullptr ? manager->currentZone : 0;
}

Miner* LevelManager::PlayerMiner() {
  const LevelManager* manager = Instance();
  return manager != nullptr ? manager->playerMiner.Get() : nullptr;
}

// ---- Lifecycle -------------------------------------------------------------------------------

void LevelManager::OnCreate() {
  // Leaving here keeps a rejected second manager from subscribing, registering zones or writing to
  // the save.
  if (!ClaimSingleton()) return;
  Zone::OnPlayerEnteredZone.Subscribe(this, &LevelManager::PlayerEnteredZone);
  // Must come before CheckSavedZone, which looks the saved id up in this map.
  RegisterZones();
  SaveSystem::SetString(SaveKeys::SavedVersion, kApplicationVersion);
  CheckSavedZone();
  // Read after CheckSavedZone, so a replaced id is the one picked up. Without a stored key,
  // currentZone keeps the value it already had.
  if (SaveSystem::HasKey(SaveKeys::SavedZone)) currentZone = SaveSystem::GetInt(SaveKeys::SavedZone);
  CollectUpgradeBuildings();
}

void LevelManager::OnStart() {
  savedZone = SaveSystem::GetInt(SaveKeys::SavedZone, 0);
  // Zones ignore the player's entry until they are loaded, so this comes before the miner is put
  // inside one.
  for (const auto& [id, zone] : zones) {
    if (zone) zone->LoadGame();
  }
  playerMiner = Miner::Instance();
  if (Zone* start = ZoneWithId(savedZone)) {
    PlaceMiner(*start);
    // The starting zone's buildings are switched on directly, without waiting for its trigger to
    // report the miner.
    start->SetBuildingsActive(true);
  }
  OnLevelStarted.Invoke(savedZone);
}

void LevelManager::OnDestroy() {
  Zone::OnPlayerEnteredZone.Unsubscribe(this, &LevelManager::PlayerEnteredZone);
}

// ---- Creation steps --------------------------------------------------------------------------

void LevelManager::RegisterZones() {
  for (Zone* zone : Owner().GetScene().FindObjectsOfType<Zone>()) {
    // emplace leaves an id that is already taken untouched: if two zones have id 2, the first one
    // found stays, and held points at it for the message below.
    const auto [held, added] = zones.emplace(zone->id, Engine::Ref<Zone>(zone));
    if (added) continue;
    Engine::Log::Error("Zone id " + std::to_string(zone->id) + " is held by both \"" + held->second->Name() +
                       "\" and \"" + zone->Name() + "\": \"" + zone->Name() +
                       "\" is skipped (never loaded, never saved)");
  }
}

// The saved zone names where the miner starts; one the level does not have (content changed
// since the save) falls back to the first zone, and the save follows.
void LevelManager::CheckSavedZone() {
  // A missing key reads as 0, so a new game passes silently, and writes nothing, when the level
  // has a zone 0.
  const int saved = SaveSystem::GetInt(SaveKeys::SavedZone, 0);
  if (ZoneWithId(saved) != nullptr) return;
  // Without this return, begin() below would be dereferenced on an empty map.
  if (zones.empty()) {
    Engine::Log::Error("LevelManager (" + Name() + "): the level has no zone to start in");
    return;
  }
  // The map is ordered, so this is the lowest id: with zones 1, 2 and 3 and a saved 7, the game
  // starts in zone 1.
  const int first = zones.begin()->first;
  const std::string missing =
      SaveSystem::HasKey(SaveKeys::SavedZone)
          ? "Saved zone " + std::to_string(saved) + " (\"" + SaveSystem::StoreKey(SaveKeys::SavedZone) +
                "\") is not in the level"
          : std::string("The level has no zone 0 to begin a new game in");
  Engine::Log::Warning(missing + "; starting in zone " + std::to_string(first) + " and saving it as the saved zone");
  SaveSystem::SetInt(SaveKeys::SavedZone, first);
}

void LevelManager::CollectUpgradeBuildings() {
  const Engine::Scene& scene = Owner().GetScene();
  Building_StackCapacity::SetInstances(EveryOneInScene<Building_StackCapacity>(scene));
  Building_IdleMiner::SetInstances(EveryOneInScene<Building_IdleMiner>(scene));
  Building_ToolUpgrade::SetInstances(EveryOneInScene<Building_ToolUpgrade>(scene));
}

// ---- Level start -----------------------------------------------------------------------------

// Through the body when there is one, so the next physics step starts from the spawn point.
void LevelManager::PlaceMiner(const Zone& zone) {
  if (!playerMiner) {
    Engine::Log::Warning("LevelManager (" + Name() + "): no miner in the level to place in zone " +
                         std::to_string(zone.id));
    return;
  }
  // The spawn point is a plain offset that ignores the zone's rotation and scale: a zone at (10,
  // 0, 0) with the point (0, 1, 2) gives (10, 1, 2).
  const Engine::Vector3 spawn = zone.GetTransform().Position() + zone.playerLocalSpawnPoint;
  // The controller's own body is preferred; a body on the miner's object is the second choice, and
  // the bare transform the last.
  Engine::Rigidbody* body = playerMiner->controller ? playerMiner->controller->rigidBody.Get() : nullptr;
  if (body == nullptr) body = playerMiner->GetComponent<Engine::Rigidbody>();
  if (body == nullptr) {
    playerMiner->GetTransform().SetPosition(spawn);
    return;
  }
  body->GetTransform().SetPosition(spawn);
  body->MovePosition(spawn);
}

// Gives null for an id the level does not have, which callers use as the test for a valid zone.
Zone* LevelManager::ZoneWithId(int id) const {
  const auto found = zones.find(id);
  return found != zones.end() ? found->second.Get() : nullptr;
}

// ---- Zones -----------------------------------------------------------------------------------

void LevelManager::PlayerEnteredZone(int id, const std::string& zoneName) {
  (void)zoneName;
  // With savedZone at 2, entering zone 1 changes only currentZone; entering zone 3 also stores 3
  // and announces a discovery.
  currentZone = id;
  if (id <= savedZone) return;
  SaveSystem::SetInt(SaveKeys::SavedZone, id);
  // Set before the event, so a listener already sees the new furthest zone.
  savedZone = id;
  OnNewZoneDiscovered.Invoke();
}

}  // namespace Lodestride
