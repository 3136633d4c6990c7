/*
 * Keeps three copies of a level and its prices in step: the building's fields, the class statics
 * and the store. seen_ is a snapshot of the statics, and a difference from it is how a building
 * notices that another one changed them. LoadLevel has to run first, since Follow, Share and Save
 * do nothing until it has set the loaded flag; Publish then takes the first snapshot. Save goes
 * through Share, and Share through Follow, so foreign changes are taken before anything is
 * written.
 */
#include "economy/shared_upgrade_level.h"

#include <climits>
#include <cmath>
#include <utility>
#include <variant>

#include "economy/building_upgradable.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/store/prefs.h"
#include "foundation/save_system.h"

namespace Lodestride {

namespace {

// INT_MAX is excluded, which leaves room for level + 1 without overflow.
bool IsLevel(int level) { return level >= 0 && level < INT_MAX; }

bool IsRemainingPrice(double price) { return std::isfinite(price) && price >= 0; }

/// What a stored value holds, for log lines: 7, 2.5 or "text".
std::string Shown(const Engine::PrefsValue& value) {
  if (const int* whole = std::get_if<int>(&value)) return std::to_string(*whole);
  if (const float* number = std::get_if<float>(&value)) return Engine::NumberText::FormatGeneral(*number);
  return "\"" + std::get<std::string>(value) + "\"";
}

}  // namespace

SharedUpgradeLevel::SharedUpgradeLevel(SharedUpgradeStatics statics, UpgradeSaveKeys keys, std::string owner)
    : statics_(statics), keys_(keys), owner_(std::move(owner)) {}

SharedUpgradeLevel::Values SharedUpgradeLevel::SharedValues() const {
  return {statics_.level, statics_.price, statics_.priceFull};
}

std::optional<int> SharedUpgradeLevel::StoredLevel() const {
  const Engine::PrefsValue* stored = Engine::Prefs::Find(SaveSystem::StoreKey(keys_.level));
  // Only an int counts as a level; a float or text under the key yields nullopt.
  const int* level = stored != nullptr ? std::get_if<int>(stored) : nullptr;
  if (level == nullptr || !IsLevel(*level)) return std::nullopt;
  return *level;
}

int SharedUpgradeLevel::LoadLevel() {
  loaded_ = true;
  keptLevelFor_.reset();
  if (!SaveSystem::HasKey(keys_.level)) return 0;
  if (const std::optional<int> level = StoredLevel()) return *level;
  ReportUnreadableLevel();
  // While the building stays at level 0, Save leaves the unreadable value in place; level 1
  // differs from this mark and is written.
  keptLevelFor_ = 0;
  return 0;
}

void SharedUpgradeLevel::ReportUnreadableLevel() const {
  const std::string key = SaveSystem::StoreKey(keys_.level);
  Engine::Log::Error("[" + owner_ + "] Saved \"" + key + "\" holds " + Shown(*Engine::Prefs::Find(key)) +
                     ", which is not a level; level 0 applies and the value is kept until the level rises");
}

double SharedUpgradeLevel::LoadPrice(double fullPrice) {
  keptPriceFor_.reset();
  const DoubleRead read = keys_.legacyPrice.empty()
                              ? SaveSystem::ReadDouble(keys_.price)
                              : SaveSystem::LoadDoubleWithLegacyInt(keys_.price, keys_.legacyPrice, fullPrice);
  if (read.status == DoubleRead::Status::Absent) return fullPrice;
  if (read.status == DoubleRead::Status::Value && IsRemainingPrice(read.value)) return read.value;
  // The legacy key is blamed only when one exists and the newer key holds nothing, matching the
  // order in which they are read.
  const bool fromPriceKey = keys_.legacyPrice.empty() || SaveSystem::HasKey(keys_.price);
  const std::string_view key = fromPriceKey ? keys_.price : keys_.legacyPrice;
  const Engine::PrefsValue* stored = Engine::Prefs::Find(SaveSystem::StoreKey(key));
  ReportUnreadablePrice(key, stored != nullptr ? Shown(*stored) : read.raw);
  // With a full price of 100, a save at 100 skips the write, and a payment down to 99 lets it
  // through.
  keptPriceFor_ = fullPrice;
  return fullPrice;
}

void SharedUpgradeLevel::ReportUnreadablePrice(std::string_view key, const std::string& shown) const {
  Engine::Log::Error("[" + owner_ + "] Saved \"" + SaveSystem::StoreKey(key) + "\" holds " + shown +
                     ", which is not a remaining price; the full price applies and the value is kept "
                     "until a payment");
}

void SharedUpgradeLevel::Publish(const Building_Upgradable& building) {
  statics_.level = building.currentLevel;
  statics_.price = building.currentPrice;
  statics_.priceFull = building.currentPriceFull;
  seen_ = SharedValues();
}

void SharedUpgradeLevel::Follow(Building_Upgradable& building) {
  // If seen_ has price 40 and another building paid down to 30, the statics differ and 30 is
  // taken. The building's own unshared changes are lost in that case.
  if (!loaded_ || SharedValues() == seen_) return;
  seen_ = SharedValues();
  building.currentLevel = seen_.level;
  building.currentPrice = seen_.price;
  building.currentPriceFull = seen_.priceFull;
}

bool SharedUpgradeLevel::Share(Building_Upgradable& building, bool mayWrite) {
  if (!loaded_ || !mayWrite) return false;
  Follow(building);
  const std::optional<int> stored = StoredLevel();
  // With level 3 stored, a building still at 2 shares nothing. An absent or unreadable stored
  // level does not block sharing.
  if (stored && building.currentLevel < *stored) return false;
  Publish(building);
  return true;
}

void SharedUpgradeLevel::Save(Building_Upgradable& building, bool mayWrite) {
  if (!Share(building, mayWrite)) return;
  // An empty optional equals no level, so without a kept value the level is written on each save
  // that gets this far.
  if (keptLevelFor_ != building.currentLevel) {
    SaveSystem::SetInt(keys_.level, building.currentLevel);
    keptLevelFor_.reset();
  }
  if (keptPriceFor_ == building.currentPrice) return;
  if (keys_.legacyPrice.empty()) {
    SaveSystem::SetDouble(keys_.price, building.currentPrice);
  } else {
    SaveSystem::SaveDoubleReplacingLegacy(keys_.price, keys_.legacyPrice, building.currentPrice);
  }
  keptPriceFor_.reset();
}

}  // namespace Lodestride
