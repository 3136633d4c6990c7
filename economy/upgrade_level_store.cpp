/*
 * Reads and writes one upgrade kind's level and remaining price through the save system, and
 * guards stored values from being overwritten by mistake. The loads check what they find; for an
 * unreadable value they report it, return a substitute and remember that substitute. Save compares
 * against these remembered values, so it leaves the unreadable original in place until the level
 * or price differs from its substitute.
 */
#include "economy/upgrade_level_store.h"

#include <climits>
#include <cmath>
#include <variant>

#include "engine/core/number_text.h"
#include "engine/store/prefs.h"
#include "foundation/save_system.h"

namespace Lodestride {

namespace {

// INT_MAX is refused, so adding one to an accepted level cannot overflow.
bool IsLevel(int level) { return level >= 0 && level < INT_MAX; }

bool IsRemainingPrice(double price) { return std::isfinite(price) && price >= 0; }

/// What a stored value holds, for log lines: 7, 2.5 or "text".
std::string Shown(const Engine::PrefsValue& value) {
  if (const int* whole = std::get_if<int>(&value)) return std::to_string(*whole);
  if (const float* number = std::get_if<float>(&value)) return Engine::NumberText::FormatGeneral(*number);
  // The value must be text by now: std::get throws if the variant holds another type.
  return "\"" + std::get<std::string>(value) + "\"";
}

}  // namespace

UpgradeLevelStore::UpgradeLevelStore(UpgradeSaveKeys keys, Engine::OwnerLog log) : keys_(keys), log_(log) {}

std::optional<int> UpgradeLevelStore::StoredLevel() const {
  const Engine::PrefsValue* stored = Engine::Prefs::Find(SaveSystem::StoreKey(keys_.level));
  const int* level = stored != nullptr ? std::get_if<int>(stored) : nullptr;
  if (level == nullptr || !IsLevel(*level)) return std::nullopt;
  return *level;
}

int UpgradeLevelStore::LoadLevel() {
  // Each load starts with no substitute, so one remembered from an earlier load cannot hold back a
  // later save.
  keptLevelFor_ = std::nullopt;
  if (!SaveSystem::HasKey(keys_.level)) return 0;
  if (const std::optional<int> level = StoredLevel()) return *level;
  ReportUnreadableLevel();
  keptLevelFor_ = 0;
  return 0;
}

void UpgradeLevelStore::ReportUnreadableLevel() const {
  const std::string key = SaveSystem::StoreKey(keys_.level);
  // Find's result is dereferenced unchecked; LoadLevel calls this only after HasKey has found the
  // key.
  log_.Error("Saved \"" + key + "\" holds " + Shown(*Engine::Prefs::Find(key)) +
             ", which is not a level; level 0 applies and the value is kept until the level rises");
}

double UpgradeLevelStore::LoadPrice(double fullPrice) {
  keptPriceFor_ = std::nullopt;
  const DoubleRead read = keys_.legacyPrice.empty()
                              ? SaveSystem::ReadDouble(keys_.price)
                              : SaveSystem::LoadDoubleWithLegacyInt(keys_.price, keys_.legacyPrice, fullPrice);
  if (read.status == DoubleRead::Status::Absent) return fullPrice;
  if (read.status == DoubleRead::Status::Value && IsRemainingPrice(read.value)) return read.value;
  // Names the key that was really read: the older one counts only when one is set and the price
  // key is absent.
  const bool fromPriceKey = keys_.legacyPrice.empty() || SaveSystem::HasKey(keys_.price);
  const std::string_view key = fromPriceKey ? keys_.price : keys_.legacyPrice;
  const Engine::PrefsValue* stored = Engine::Prefs::Find(SaveSystem::StoreKey(key));
  ReportUnreadablePrice(key, stored != nullptr ? Shown(*stored) : read.raw);
  keptPriceFor_ = fullPrice;
  return fullPrice;
}

void UpgradeLevelStore::ReportUnreadablePrice(std::string_view key, const std::string& shown) const {
  log_.Error("Saved \"" + SaveSystem::StoreKey(key) + "\" holds " + shown +
             ", which is not a remaining price; the full price applies and the value is kept until a payment");
}

void UpgradeLevelStore::Save(int level, double price) {
  const std::optional<int> stored = StoredLevel();
  // A lower level drops the price too: with level 7 stored, Save(5, 300) writes nothing. An equal
  // level passes, so part payments within a level are stored.
  if (stored && level < *stored) return;
  // After an unreadable level the substitute is 0: Save(0, p) leaves the stored value alone, while
  // Save(1, p) writes 1 and ends the keeping.
  if (keptLevelFor_.Get() != level) {
    SaveSystem::SetInt(keys_.level, level);
    keptLevelFor_ = std::nullopt;
  }
  // An empty optional equals no number, so a price that was read normally is written each time.
  // With a substitute of 500, saving 500 writes nothing and saving 450 replaces the stored value.
  if (keptPriceFor_.Get() == price) return;
  if (keys_.legacyPrice.empty()) {
    SaveSystem::SetDouble(keys_.price, price);
  } else {
    SaveSystem::SaveDoubleReplacingLegacy(keys_.price, keys_.legacyPrice, price);
  }
  keptPriceFor_ = std::nullopt;
}

}  // namespace Lodestride
