/*
 * Tracks how much of a zone has been mined and turns that into a completion percent, dropped keys
 * and fossil counts. LoadGame builds the totals and restores the keys; until it ends, player
 * entry, exit and mined blocks are ignored. The player's trigger then subscribes the zone to the
 * mining and fossil events and, on leaving, unsubscribes it, so a zone follows play only while the
 * player is inside. Key counts are stored under the zone's id, fossils under their own.
 */
#include "level/zone.h"

#include <algorithm>

#include "data/fossil_definition.h"
#include "economy/building.h"
#include "engine/content/describe.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "world/fossil_events.h"
#include "world/mining_block.h"
#include "world/mining_terrain.h"

namespace Lodestride {

namespace {

// Also true for a terrain with no rows at all, since all_of holds on an empty range.
bool HasNoRecords(const MiningTerrain& terrain) {
  return std::all_of(terrain.StatesByZ().begin(), terrain.StatesByZ().end(),
                     [](const TerrainRow& row) { return row.states.empty(); });
}

// Compares addresses, so only the very same block object matches, not one that looks alike.
bool IsHandPlacedOn(const MiningTerrain& terrain, const MiningBlock& block) {
  const auto& placed = terrain.Blocks();
  return std::any_of(placed.begin(), placed.end(),
                     [&block](const Engine::Ref<MiningBlock>& kept) { return kept.Get() == &block; });
}

}  // namespace

void Zone::Describe(Engine::Describer<Zone>& d) {
  d.Field("id", &Zone::id);
  d.Field("zoneName", &Zone::zoneName);
  d.Field("numberOfCollectables", &Zone::numberOfCollectables);
  d.Field("playerLocalSpawnPoint", &Zone::playerLocalSpawnPoint);
  d.Field("buildings", &Zone::buildings);
  d.Field("keyTemplate", &Zone::keyTemplate);
  d.Field("keyDropPercent", &Zone::keyDropPercent);
  d.Field("numberOfBlocks", &Zone::numberOfBlocks);
  d.Field("miningTerrains", &Zone::miningTerrains);
  d.Field("activeBlocks", &Zone::activeBlocks);
  d.Field("fossilsCollected", &Zone::fossilsCollected);
  d.Field("collectedKeysQty", &Zone::collectedKeysQty);
}

// ---- Completion ------------------------------------------------------------------------------

// Single precision on purpose: the percent shown and the thresholds compared must agree with
// the fraction the interface fills its bar with.
int Zone::ZoneCompletion() const {
  // A zone without blocks reads as 0 percent, not as finished, and the division by zero is
  // avoided.
  if (numberOfBlocks <= 0) return 0;
  const float standingPercent =
      static_cast<float>(activeBlocks) / static_cast<float>(numberOfBlocks) * 100.0f;
  // The standing share is rounded, half to even, before it is subtracted: 7 of 8 blocks standing
  // is 87.5, rounded to 88, so 12 percent; 5 of 8 is 62.5, rounded to 62, so 38.
  return std::clamp(100 - Engine::NumberText::RoundHalfToEvenToInt(standingPercent), 0, 100);
}

// The unrounded counterpart of ZoneCompletion, from 0 to 1: 7 of 8 blocks standing gives 0.125.
float Zone::ZoneCompletionBinary() const {
  if (numberOfBlocks <= 0) return 0.0f;
  const float standing = static_cast<float>(activeBlocks) / static_cast<float>(numberOfBlocks);
  return std::clamp(1.0f - standing, 0.0f, 1.0f);
}

// ---- Level start -----------------------------------------------------------------------------

void Zone::LoadGame() {
  // ActiveBlocksDefined adds to this count, so a load that did not start from zero would pile onto
  // the previous one.
  activeBlocks = 0;
  // Subscribes to the terrains, so it must run before they load and report their standing blocks.
  UpdateNumberOfBlocks();
  for (const Engine::Ref<MiningTerrain>& terrain : miningTerrains) {
    if (terrain) terrain->LoadMiningTerrain();
  }
  // After the terrains, because a zone without stored keys derives them from the completion.
  RestoreKeys();
  UpdateNumberOfCollectables(true);
  loaded_ = true;
}

void Zone::UpdateNumberOfBlocks() {
  // Done while the old list still exists; once it is cleared, those terrains can no longer be
  // reached to unsubscribe.
  ListenToTerrains(false);
  miningTerrains.clear();
  numberOfBlocks = 0;
  for (MiningTerrain* terrain : Owner().GetComponentsInChildren<MiningTerrain>()) {
    // A disabled terrain stays out of the list, so it is neither counted nor loaded here, and its
    // blocks do not count as the zone's.
    if (!terrain->Enabled()) continue;
    terrain->UpdateNumberOfBlocks();
    numberOfBlocks += terrain->NumberOfBlocks();
    miningTerrains.emplace_back(terrain);
  }
  ListenToTerrains(true);
}

// Called for each terrain's report: 120 and then 80 standing blocks add up to 200.
void Zone::ActiveBlocksDefined(int quantity) { activeBlocks += quantity; }

void Zone::RestoreKeys() {
  const std::string key = SaveKeys::ZoneKeys(id);
  const int thresholds = KeyThresholdCount();
  if (SaveSystem::HasKey(key)) {
    const int stored = SaveSystem::GetInt(key);
    // BlockMined uses this count as an index into keyDropPercent, so it must not be negative. With
    // three thresholds, a stored 9 becomes 3 and a stored -1 becomes 0.
    collectedKeysQty = std::clamp(stored, 0, thresholds);
    if (collectedKeysQty != stored) {
      Engine::Log::Warning("Zone " + std::to_string(id) + " (" + Name() + "): stored \"" + key + "\" is " +
                           std::to_string(stored) + ", outside 0.." + std::to_string(thresholds) +
                           "; counting " + std::to_string(collectedKeysQty) + " keys dropped");
    }
    return;
  }
  // A zone the player has already left behind counts as done; a new one gets the keys its saved
  // terrain already earned, without dropping them again.
  const int savedZone = SaveSystem::GetInt(SaveKeys::SavedZone, 0);
  // With saved zone 3, zones 0 to 2 get all their keys; zone 3 at 45 percent with thresholds 20,
  // 40 and 60 gets two.
  collectedKeysQty = id < savedZone ? thresholds : ThresholdsReached();
  StoreKeys();
}

// Counts over the whole list in any order, whereas BlockMined takes the thresholds by position;
// the two agree when the list ascends.
int Zone::ThresholdsReached() const {
  const int completion = ZoneCompletion();
  return static_cast<int>(std::count_if(keyDropPercent.begin(), keyDropPercent.end(),
                                        [completion](int threshold) { return completion >= threshold; }));
}

void Zone::StoreKeys() const { SaveSystem::SetInt(SaveKeys::ZoneKeys(id), collectedKeysQty); }

// ---- The player in the zone ------------------------------------------------------------------

void Zone::OnTriggerEnter(Engine::Collider& other) {
  // Other bodies that cross the trigger are ignored; only a collider whose owner has the player
  // tag counts.
  if (other.Owner().CompareTag(kPlayerTag)) PlayerEntered();
}

void Zone::OnTriggerExit(Engine::Collider& other) {
  if (other.Owner().CompareTag(kPlayerTag)) PlayerExited();
}

void Zone::PlayerEntered() {
  if (!loaded_) return;
  playerInside_ = true;
  current_ = Engine::Ref<Zone>(this);
  SetBuildingsActive(true);
  // Refreshes the found count before it is announced below; the total stays as fixed at load.
  UpdateNumberOfCollectables(false);
  ListenToPlay(true);
  // The level manager updates its current and saved zone on this event, before the counts below
  // are announced.
  OnPlayerEnteredZone.Invoke(id, zoneName);
  OnZoneFossilCountChanged.Invoke(fossilsCollected, numberOfCollectables);
  OnPctOfBlocksChanged.Invoke(ZoneCompletionBinary());
  OnZoneKeyCountChanged.Invoke(collectedKeysQty, KeyThresholdCount());
}

void Zone::PlayerExited() {
  if (!loaded_) return;
  playerInside_ = false;
  SetBuildingsActive(false);
  // Pieces left on the ground are lost, not carried to the next zone.
  MiningBlock::ClearContainer();
  // From here on, mined blocks and found fossils no longer change this zone's counts.
  ListenToPlay(false);
  OnPlayerExitedZone.Invoke(id, ZoneCompletion());
}

void Zone::SetBuildingsActive(bool active) {
  for (const Engine::Ref<Building>& building : buildings) {
    if (building) building->SetActive(active);
  }
}

void Zone::UpdateNumberOfCollectables(bool force) {
  const std::vector<const FossilDefinition*> placed = FossilsPlacedBelow();
  // The total is set only when forced, as LoadGame does; later calls refresh just the found count.
  // Three placed fossils, two of them stored as 1, read as 2 of 3.
  if (force) numberOfCollectables = static_cast<int>(placed.size());
  fossilsCollected = static_cast<int>(std::count_if(placed.begin(), placed.end(), [](const FossilDefinition* fossil) {
    return SaveSystem::GetInt(SaveKeys::FossilCollected(fossil->id), 0) == 1;
  }));
}

// Inactive ones too: a fossil picked up, or one whose rock was mined before, is still the zone's.
std::vector<const FossilDefinition*> Zone::FossilsPlacedBelow() const {
  std::vector<const FossilDefinition*> placed;
  for (const MiningBlock* block : Owner().GetComponentsInChildren<MiningBlock>(true)) {
    // Adds one entry per holding block, so a fossil held by two blocks counts twice.
    if (const FossilDefinition* fossil = block->HeldFossil()) placed.push_back(fossil);
  }
  return placed;
}

// ---- Mining, fossils and keys ----------------------------------------------------------------

void Zone::BlockMined(MiningBlock& block) {
  // The mining event is shared by all blocks, so one that belongs to another zone must be turned
  // away before anything is counted.
  if (!loaded_ || !OwnsLiveBlock(block)) return;
  --activeBlocks;
  OnPctOfBlocksChanged.Invoke(ZoneCompletionBinary());
  // One key per mined block, even when the completion passed several thresholds at once.
  if (collectedKeysQty < KeyThresholdCount() &&
      ZoneCompletion() >= keyDropPercent[static_cast<size_t>(collectedKeysQty)]) {
    // With thresholds 10, 20 and 30 and a jump from 5 to 25 percent, this block drops the key for
    // 10 and the next one mined drops the key for 20.
    DropKey();
  }
}

bool Zone::OwnsLiveBlock(const MiningBlock& block) const {
  for (const Engine::Ref<MiningTerrain>& terrain : miningTerrains) {
    if (!terrain) continue;
    if (terrain->RecordOf(block) != nullptr) return true;
    // A terrain without a diagram counts its hand-placed pile blocks instead.
    if (block.IsPileBlock() && HasNoRecords(*terrain) && IsHandPlacedOn(*terrain, block)) return true;
  }
  return false;
}

void Zone::DropKey() {
  // Fired before the count rises, so a listener reading collectedKeysQty still sees the old
  // number.
  OnKeyDropped.Invoke();
  if (keyTemplate) {
    Owner().GetScene().Instantiate(*keyTemplate);
  } else {
    Engine::Log::Warning("Zone " + std::to_string(id) + " (" + Name() +
                         ") has no keyTemplate: the key is counted but none is shown");
  }
  // Raised even when no key could be shown; otherwise the next mined block would meet the same
  // threshold again.
  ++collectedKeysQty;
  StoreKeys();
}

// Counted from the keys rather than added up, so a fossil found twice, or one of another zone,
// cannot push the count past what lies here.
void Zone::FossilFound(const FossilDefinition& fossilDef) {
  (void)fossilDef;
  UpdateNumberOfCollectables(false);
  OnZoneFossilCountChanged.Invoke(fossilsCollected, numberOfCollectables);
}

void Zone::KeyCollected() {
  // Only announces the count, which already rose when the key was dropped.
  OnZoneKeyCountChanged.Invoke(collectedKeysQty, KeyThresholdCount());
  Engine::Log::Warning("problem?: \n" + std::to_string(collectedKeysQty) + "\n" +
                       std::to_string(KeyThresholdCount()) + "\n" + GateText());
}

// No gate can be placed in a zone yet, so the gate always reads as absent.
std::string Zone::GateText() const { return "null"; }

// ---- Subscriptions ---------------------------------------------------------------------------

void Zone::ListenToPlay(bool listen) {
  // Makes repeated calls harmless: a second entry without an exit does not subscribe twice, and
  // OnDestroy may unsubscribe at any time.
  if (listen == listeningToPlay_) return;
  listeningToPlay_ = listen;
  if (listen) {
    MiningBlock::OnBlockMined.Subscribe(this, &Zone::BlockMined);
    FossilEvents::OnFossilFound.Subscribe(this, &Zone::FossilFound);
  } else {
    MiningBlock::OnBlockMined.Unsubscribe(this, &Zone::BlockMined);
    FossilEvents::OnFossilFound.Unsubscribe(this, &Zone::FossilFound);
  }
}

void Zone::ListenToTerrains(bool listen) {
  for (const Engine::Ref<MiningTerrain>& terrain : miningTerrains) {
    if (!terrain) continue;
    // Removing first keeps a single subscription per terrain; with two, each report would be added
    // twice.
    terrain->OnStartingActiveBlocksDefined.Unsubscribe(this, &Zone::ActiveBlocksDefined);
    if (listen) terrain->OnStartingActiveBlocksDefined.Subscribe(this, &Zone::ActiveBlocksDefined);
  }
}

// The mining and fossil events are not owned by the zone, so a subscription left behind would call
// into a destroyed object.
void Zone::OnDestroy() {
  ListenToTerrains(false);
  ListenToPlay(false);
}

}  // namespace Lodestride
