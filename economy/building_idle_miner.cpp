/*
 * Runs one ore generator shared by the buildings of this type: a store fills over time, the player
 * walking in moves it onto the miner's stack, and upgrades change its ore, capacity and speed. The
 * first building to load in a scene reads the save and publishes the level and prices; the others
 * copy them. A version number shows when a building's copy is stale, so it follows the shared
 * values before acting and publishes its own changes afterwards. The visible pile and the texts
 * are derived from this state, and saving is refused until the building has loaded.
 */
#include "economy/building_idle_miner.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "data/idle_miner_table.h"
#include "data/ore_table.h"
#include "engine/content/describe.h"
#include "engine/core/active_scene.h"
#include "engine/core/culture.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/ui/label.h"
#include "foundation/giant_number_converter.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "foundation/string_extensions.h"
#include "miner/miner.h"
#include "world/collectable_ore.h"

namespace Lodestride {

using Engine::NumberText::RoundHalfToEven;

namespace {

constexpr Engine::OwnerLog kLog{"Building_IdleMiner"};

/// "IdleMiner;level;ores;timer;ticks", field 0 unread.
struct Status {
  int level = 0;
  int ores = 0;
  float timer = 0;
  int64_t ticks = 0;
};

// Rejects the whole text if one field fails, so a half-read status is never used. The ore count
// may still be negative or above capacity here; CreditTimeAway brings it into range.
std::optional<Status> ParseStatus(std::string_view text) {
  const std::vector<std::string_view> fields = StringExtensions::Split(text, ';');
  if (fields.size() != 5) return std::nullopt;
  const std::optional<int> level = Engine::NumberText::TryParseInt(fields[1]);
  const std::optional<int> ores = Engine::NumberText::TryParseInt(fields[2]);
  const std::optional<float> timer = Engine::NumberText::TryParseFloat(fields[3]);
  const std::optional<int64_t> ticks = Engine::NumberText::TryParseInt64(fields[4]);
  if (!level || *level < 0 || !ores || !timer || !std::isfinite(*timer) || *timer < 0 || !ticks) {
    return std::nullopt;
  }
  return Status{*level, *ores, *timer, *ticks};
}

std::string OneDecimal(float value) {
  char text[64];
  std::snprintf(text, sizeof(text), "%.1f", static_cast<double>(value));
  std::string shown(text);
  std::replace(shown.begin(), shown.end(), '.', Engine::Culture::DecimalSeparator());
  return shown;
}

}  // namespace

Building_IdleMiner::Building_IdleMiner() { type = BuildingType::IdleMiner; }

// ---- Level and pile --------------------------------------------------------------------------

void Building_IdleMiner::SetVariablesFromLevel() {
  if (!idleMinerTable) {
    kLog.Error(Owner().Name() + " has no idleMinerTable");
    return;
  }
  miningOre = idleMinerTable->GetLevelMiningOre(currentLevel);
  maxCapacity = idleMinerTable->GetLevelMaxCapacity(currentLevel);
  timeToFillUp = idleMinerTable->GetLevelTimeToFillUp(currentLevel);
  // Seconds per ore: 60 s for 30 pieces gives 2 s. A capacity of 0 gives infinity or NaN, which
  // does no harm because AdvanceGenerator then counts the store as full and CreditTimeAway adds
  // nothing.
  oreTick = timeToFillUp / static_cast<float>(maxCapacity.Get());
  ShowCapacity();
}

// Scales the store to the places of the visible pile: 10 ores of 40 with 3 x 3 x 4 places show 9
// pieces. A store that is not empty shows at least one piece, and never more pieces than it has
// ores.
size_t Building_IdleMiner::PileTarget() const {
  if (numberOfOres <= 0 || maxCapacity <= 0) return 0;
  const double places = static_cast<double>(std::max(0, width)) * std::max(0, height) * std::max(0, length);
  const double share = RoundHalfToEven(static_cast<double>(numberOfOres) / maxCapacity * places);
  return static_cast<size_t>(std::min<double>(numberOfOres, std::max(1.0, share)));
}

void Building_IdleMiner::SetupNumberOfVisualOres() {
  // Pieces can disappear on their own, so dead references go first; otherwise they would count
  // towards the target and leave gaps.
  std::erase_if(visualOres, [](const Engine::SerialRef<CollectableOre>& piece) { return !piece; });
  const size_t target = PileTarget();
  TrimPile(target);
  while (visualOres.size() < target) {
    CollectableOre* piece =
        CollectableOre::GetOre(miningOre, GetTransform().Position(), Engine::Quaternion::Identity(), true);
    // Stops instead of looping forever when no piece is to be had; the next ShowStore tries again.
    if (piece == nullptr) return;
    // Added before it is placed, because PositionOre takes the piece's place from its index in the
    // list.
    visualOres.emplace_back(piece);
    PositionOre(piece->GetTransform());
  }
}

void Building_IdleMiner::TrimPile(size_t pieces) {
  // Removes from the back, so the remaining pieces keep their index and with it their place.
  while (visualOres.size() > pieces) {
    CollectableOre* piece = visualOres.back().Get();
    visualOres.pop_back();
    if (piece != nullptr) piece->Owner().SetActive(false);
  }
}

void Building_IdleMiner::PositionOre(Engine::Transform& piece) {
  Engine::Transform& root = rootVisualsPosition ? *rootVisualsPosition : GetTransform();
  piece.SetParent(&root, true);
  piece.SetRotation(root.Rotation());
  const auto found = std::find_if(visualOres.begin(), visualOres.end(), [&piece](const auto& ore) {
    return ore && &ore->GetTransform() == &piece;
  });
  piece.SetLocalPosition(PileOffset(static_cast<int>(found - visualOres.begin())));
}

// Fills columns, then rows, then layers, with columns alternating left and right of the centre.
// With width 3 and length 2, index 7 is column 1, row 0, layer 1: half a distance to the right and
// one up. Zero sizes count as 1, which avoids a division by zero; the height is not checked here,
// as PileTarget limits the count.
Engine::Vector3 Building_IdleMiner::PileOffset(int index) const {
  const int columns = std::max(1, width);
  const int layer = columns * std::max(1, length);
  const int column = index % columns;
  const float side = column % 2 == 1 ? 1.0f : -1.0f;
  return {blockDistance * side * (static_cast<float>(column / 2) + 0.5f),
          blockDistance * static_cast<float>(index / layer),
          blockDistance * static_cast<float>((index % layer) / columns)};
}

void Building_IdleMiner::ShowCapacity() {
  shownOres_ = numberOfOres;
  shownCapacity_ = maxCapacity;
  if (capacityText) capacityText->text = std::to_string(shownOres_) + "/" + std::to_string(shownCapacity_);
}

void Building_IdleMiner::ShowStore() {
  // The text is rebuilt only when its numbers changed, as this runs every frame; the pile is
  // checked each time because pieces can vanish without the store changing.
  if (shownOres_ != numberOfOres || shownCapacity_ != maxCapacity) ShowCapacity();
  SetupNumberOfVisualOres();
}

std::vector<Building_IdleMiner*> Building_IdleMiner::Everyone(Building_IdleMiner& self) {
  std::vector<Building_IdleMiner*> everyone{&self};
  for (const Engine::Ref<Building_IdleMiner>& building : Instances()) {
    if (building && building.Get() != &self) everyone.push_back(building.Get());
  }
  return everyone;
}

// ---- Generator and collecting ----------------------------------------------------------------

void Building_IdleMiner::AdvanceGenerator(float deltaTime) {
  // A full store also freezes the timer, which goes on from its old value once ores are taken.
  if (numberOfOres >= maxCapacity) return;
  oreTimer = oreTimer + deltaTime;
  if (oreTimer >= oreTick) {
    // One frame yields at most one ore, and time beyond the tick is not carried over.
    oreTimer = 0.0f;
    numberOfOres = numberOfOres + 1;
  }
}

int Building_IdleMiner::RoomOnTheStack(const Miner& miner) {
  // An active magnet lifts the stack limit, so the whole store is handed over.
  if (miner.IsMagnetActive()) return INT_MAX;
  return std::max(0, miner.currentCapacity - miner.BlocksCollected());
}

// Hands over what fits, visible pieces first and the rest by ore name. With 12 ores, room for 10
// and 4 visible pieces, 4 go as pieces, 6 by name, and 2 stay stored. Without a miner nothing
// changes.
void Building_IdleMiner::CollectAll() {
  Miner* miner = playerMiner ? playerMiner.Get() : Miner::Instance();
  if (miner == nullptr) return;
  // The loop below dereferences each piece, so dead references must be gone before they are
  // counted.
  std::erase_if(visualOres, [](const Engine::SerialRef<CollectableOre>& piece) { return !piece; });
  const int handed = std::min<int>(numberOfOres, RoomOnTheStack(*miner));
  const int byPiece = std::min(handed, static_cast<int>(visualOres.size()));
  numberOfOres = numberOfOres - handed;
  for (int given = 0; given < byPiece; ++given) {
    CollectableOre* piece = visualOres.back().Get();
    visualOres.pop_back();
    miner->CollectBlock(*piece);
  }
  for (int given = byPiece; given < handed; ++given) miner->CollectBlock(miningOre.Get(), -1.0f);
  // The other buildings show the same store, so their piles and texts must shrink too.
  for (Building_IdleMiner* building : Everyone(*this)) building->ShowStore();
  SaveGame();
}

void Building_IdleMiner::OnTriggerEnter(Engine::Collider& other) {
  if (!isActive || !other.Owner().CompareTag(kPlayerTag)) return;
  CollectAll();
}

// ---- Upgrades and text -----------------------------------------------------------------------

bool Building_IdleMiner::AtMaxLevel() const {
  return idleMinerTable && idleMinerTable->IsMaxLevel(currentLevel);
}

// The table price is rounded to whole coins, half to even; without a table the price is 0.
double Building_IdleMiner::NextLevelPrice() const {
  return idleMinerTable ? RoundHalfToEven(idleMinerTable->GetLevelPrice(currentLevel + 1)) : 0.0;
}

// Ores the stack had no room for stay stored and count as the new level's ore.
void Building_IdleMiner::Upgrade() {
  // Raising a stale copy would build on an old level, and the FollowShared inside SaveGame could
  // then undo the upgrade.
  FollowShared();
  // Must run before the level changes, so that the collected ores count as the old level's ore.
  CollectAll();
  currentLevel += 1;
  SetVariablesFromLevel();
  // The new level may hold less than what is left in the store.
  numberOfOres = std::clamp(numberOfOres.Get(), 0, std::max(0, maxCapacity.Get()));
  currentPrice = currentPriceFull = NextLevelPrice();
  for (Building_IdleMiner* building : Everyone(*this)) {
    for (const Engine::SerialRef<CollectableOre>& piece : building->visualOres) {
      if (piece) piece->SetAsOre(miningOre);
    }
    building->ShowStore();
  }
  const bool atMax = AtMaxLevel();
  // Reaching the last level raises no upgrade events; the player is treated as having left
  // instead.
  if (!atMax) {
    OnUpgrade.Invoke(GetUpgradeData());
    upgradeEvent.Invoke();
  }
  // Saving publishes the new level and price, which UpdateText reads from the shared values, so
  // this order matters.
  SaveGame();
  UpdateText();
  if (atMax) PlayerExit();
}

UpgradeData& Building_IdleMiner::GetUpgradeData() {
  // Pieces per minute: 50 pieces in 90 s is 50 / 1.5, shown as 33.3. The returned record is
  // reused, so the next call overwrites it.
  const float perMinute = static_cast<float>(maxCapacity.Get()) / (timeToFillUp / 60.0f);
  std::string sprite;
  if (oreTable && idleMinerTable) {
    const auto found = oreTable->definitionsDictionary.find(idleMinerTable->GetLevelMiningOre(currentLevel));
    if (found != oreTable->definitionsDictionary.end()) sprite = found->second.hudSprite;
  }
  data.Set(currentLevel, OneDecimal(perMinute), sprite);
  return data;
}

void Building_IdleMiner::UpdateText() {
  // Reads the shared values, not this building's copy, so that all buildings show the same price,
  // each behind its own prefix.
  const bool atMax = idleMinerTable && idleMinerTable->IsMaxLevel(sharedCurrentLevel);
  const std::string price = GiantNumberConverter::ConvertGiantNumber(sharedCurrentPrice, 0);
  for (Building_IdleMiner* building : Everyone(*this)) {
    if (building->upgradeText) building->upgradeText->text = atMax ? kMaxText : building->costAdditionalText + price;
  }
}

void Building_IdleMiner::PlayerEnter() {
  FollowShared();
  if (AtMaxLevel()) return;
  Building_Upgradable::PlayerEnter();
}

// ---- Shared level and prices -----------------------------------------------------------------

void Building_IdleMiner::FollowShared() {
  // Version 0 means nothing has been published yet, so there is nothing to copy.
  if (sharedVersion_ == 0 || syncedVersion_ == sharedVersion_) return;
  currentLevel = sharedCurrentLevel;
  currentPrice = sharedCurrentPrice;
  currentPriceFull = sharedCurrentPriceFull;
  syncedVersion_ = sharedVersion_;
}

// Publishes this building's level and prices if they changed. A lower level never replaces a
// higher one.
void Building_IdleMiner::CopyIntoShared() {
  if (!loaded_ || !SaveAllowed() || currentLevel < sharedCurrentLevel) return;
  // Another building has published since this one last followed; writing now would overwrite the
  // newer values with old ones.
  if (syncedVersion_ != sharedVersion_) return;
  if (currentLevel == sharedCurrentLevel && currentPrice == sharedCurrentPrice &&
      currentPriceFull == sharedCurrentPriceFull) {
    return;
  }
  PublishShared();
}

void Building_IdleMiner::PublishShared() {
  sharedCurrentLevel = currentLevel;
  sharedCurrentPrice = currentPrice;
  sharedCurrentPriceFull = currentPriceFull;
  sharedVersion_ = sharedVersion_ + 1;
  syncedVersion_ = sharedVersion_;
}

// ---- Saving and loading ----------------------------------------------------------------------

std::string Building_IdleMiner::Progress() const {
  // Leaves out timer and time stamp: they change constantly, and SaveGame compares this text to
  // tell whether there is real progress.
  return std::to_string(currentLevel) + ";" + std::to_string(numberOfOres.Get());
}

// Adds the ores made since the save, up to capacity: 25 s away at 2 s per ore adds 12, so 10
// stored ores become 20 if that is the capacity. It needs oreTick and maxCapacity, so
// SetVariablesFromLevel must run first.
void Building_IdleMiner::CreditTimeAway(int64_t savedTicks) {
  // Subtracted as integers: a double of today's tick count holds only multiples of 128 ticks,
  // which could cost a time away of whole ore ticks its last ore.
  const int64_t now = Engine::Time::UtcTicks();
  // Subtracting as unsigned cannot overflow, even if the saved number is hugely negative; a save
  // from the future counts as no time away.
  const uint64_t away = savedTicks < now ? static_cast<uint64_t>(now) - static_cast<uint64_t>(savedTicks) : 0;
  const double elapsed = static_cast<double>(away) / static_cast<double>(Engine::Time::kUtcTicksPerSecond);
  double produced = std::floor(elapsed / oreTick);
  if (!(produced > 0.0)) produced = 0.0;  // a clock set back, or a generator that makes nothing
  const double stored = std::min(static_cast<double>(numberOfOres) + produced, static_cast<double>(maxCapacity));
  numberOfOres = static_cast<int>(std::max(0.0, stored));
}

void Building_IdleMiner::ReadStatus() {
  const std::string text = SaveSystem::GetString(SaveKeys::IdleMinerStatus);
  if (text.empty()) {
    SetVariablesFromLevel();
    return;
  }
  const std::optional<Status> status = ParseStatus(text);
  if (!status) {
    kLog.Error("Saved \"" + SaveSystem::StoreKey(SaveKeys::IdleMinerStatus) + "\" holds \"" + text +
               "\", which is not a generator status; the generator starts empty and the text is kept until "
               "there is progress to save");
    SetVariablesFromLevel();
    // Remembers the progress at which the unreadable text was kept; SaveGame leaves that text
    // alone until level or ores differ.
    keptStatusFor_ = Progress();
    return;
  }
  currentLevel = status->level;
  // The limit is the row count, not the last index, because IsMaxLevel first turns true there:
  // with 5 rows, a saved level 9 becomes 5.
  if (idleMinerTable && static_cast<size_t>(currentLevel) > idleMinerTable->idleMinerDefinitions.size()) {
    currentLevel = static_cast<int>(idleMinerTable->idleMinerDefinitions.size());
    kLog.Warning("Saved level " + std::to_string(status->level) + " is past the last level; the generator takes level " +
                 std::to_string(currentLevel));
  }
  SetVariablesFromLevel();
  numberOfOres = status->ores;
  oreTimer = status->timer;
  CreditTimeAway(status->ticks);
}

void Building_IdleMiner::ReadPrice() {
  // The full price depends on the level, so ReadStatus must have run. It also stands in when no
  // usable price is saved.
  currentPriceFull = NextLevelPrice();
  const DoubleRead read =
      SaveSystem::LoadDoubleWithLegacyInt(SaveKeys::IdleMinerPriceDouble, SaveKeys::IdleMinerPrice, currentPriceFull);
  const bool usable = read.status == DoubleRead::Status::Value && std::isfinite(read.value) && read.value >= 0;
  currentPrice = usable ? read.value : currentPriceFull;
  if (usable || read.status == DoubleRead::Status::Absent) return;
  const std::string_view key = SaveSystem::HasKey(SaveKeys::IdleMinerPriceDouble) ? SaveKeys::IdleMinerPriceDouble
                                                                                   : SaveKeys::IdleMinerPrice;
  const std::string shown = read.raw.empty() ? Engine::NumberText::FormatPersisted(read.value) : read.raw;
  kLog.Error("Saved \"" + SaveSystem::StoreKey(key) + "\" holds \"" + shown +
             "\", which is not a remaining price; the full price applies and the text is kept until a payment");
  // Works like keptStatusFor_: the unreadable price stays in the save until currentPrice changes.
  keptPriceFor_ = currentPrice;
}

void Building_IdleMiner::LoadGame() {
  const std::string& scene = Engine::ActiveSceneName();
  // True for the first building to load in this scene; later ones must not read the save again, or
  // the time away would be credited twice.
  if (loadedScene_.Get() != scene) {
    loadedScene_ = scene;
    keptStatusFor_ = std::nullopt;
    keptPriceFor_ = std::nullopt;
    ReadStatus();
    ReadPrice();
    loaded_ = true;
    // Publishes without CopyIntoShared's checks, since the new scene's level may be lower than the
    // one still shared from the scene before.
    PublishShared();
  } else {
    loaded_ = true;
    FollowShared();
    SetVariablesFromLevel();
  }
  OnUpgradePctChange.Invoke(PaidFraction());
  CopyIntoShared();
  ShowStore();
  UpdateText();
}

void Building_IdleMiner::SaveGame() {
  // Before loading, the fields hold no saved progress, and writing them would destroy the player's
  // save.
  if (!loaded_ || !SaveAllowed()) return;
  FollowShared();
  if (currentLevel < sharedCurrentLevel) return;
  CopyIntoShared();
  if (keptStatusFor_.Get() != Progress()) {
    // The field order must match ParseStatus; the tick count at the end is what CreditTimeAway
    // measures from.
    SaveSystem::SetString(SaveKeys::IdleMinerStatus, std::string(kStatusTag) + ";" + Progress() + ";" +
                                                         Engine::NumberText::FormatPersisted(oreTimer.Get()) +
                                                         ";" + std::to_string(Engine::Time::UtcTicks()));
    keptStatusFor_ = std::nullopt;
  }
  if (keptPriceFor_.Get() != currentPrice) {
    SaveSystem::SaveDoubleReplacingLegacy(SaveKeys::IdleMinerPriceDouble, SaveKeys::IdleMinerPrice, currentPrice);
    keptPriceFor_ = std::nullopt;
  }
}

// ---- Lifecycle -------------------------------------------------------------------------------

void Building_IdleMiner::OnStart() {
  Building_Upgradable::OnStart();
  HideUntilUpgradeStep();
}

// An inactive building skips its whole frame step; the generator runs once a frame for all.
void Building_IdleMiner::OnUpdate() {
  if (!isActive) return;
  FollowShared();
  // Waits until a building has loaded, and the frame number keeps several buildings from advancing
  // the shared store more than once a frame.
  if (loadedScene_.Get().has_value() && generatedFrame_ != Engine::Time::FrameCount()) {
    generatedFrame_ = Engine::Time::FrameCount();
    AdvanceGenerator(Engine::Time::DeltaTime());
  }
  ShowStore();
  Building_Upgradable::OnUpdate();
  // Publishes what the base update changed in level or price, so the other buildings pick it up
  // when they next follow.
  CopyIntoShared();
}

// Store, timer and prices are not described here, as LoadGame sets them from the save or the
// shared values.
void Building_IdleMiner::Describe(Engine::Describer<Building_IdleMiner>& d) {
  d.Base<Building_Upgradable>();
  d.Field("oreTable", &Building_IdleMiner::oreTable);
  d.Field("idleMinerTable", &Building_IdleMiner::idleMinerTable);
  d.Field("blockDistance", &Building_IdleMiner::blockDistance);
  d.Field("width", &Building_IdleMiner::width);
  d.Field("length", &Building_IdleMiner::length);
  d.Field("height", &Building_IdleMiner::height);
  d.Field("rootVisualsPosition", &Building_IdleMiner::rootVisualsPosition);
  d.Field("capacityText", &Building_IdleMiner::capacityText);
  d.Field("upgradeText", &Building_IdleMiner::upgradeText);
  d.Field("costAdditionalText", &Building_IdleMiner::costAdditionalText);
  d.Field("upgradeAdditionalText", &Building_IdleMiner::upgradeAdditionalText);
}

}  // namespace Lodestride
