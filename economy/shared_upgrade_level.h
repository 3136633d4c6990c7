// `SharedUpgradeLevel`: the one level and remaining price that every building of an upgrade kind
// shares (one pickaxe building and one stack building per zone). The level and prices live in
// the kind's class statics and in the save store; each building works on its own copy.
//
// A building takes the shared values whenever someone else changed them since it last did, and
// hands its own back (statics and store) only while it is active, up to date and not below the
// stored level. So a building left behind in another zone never writes an older level or price
// over a newer one, and paying at one building continues at the next.
//
// A stored level or price that cannot be read is reported with its key and text and kept: the
// building starts from level 0 or the full price, and writes over the stored value only once it
// has something else to store.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/statics.h"

namespace Lodestride {

class Building_Upgradable;

/// Store keys of one upgrade kind.
struct UpgradeSaveKeys {
  std::string_view level;
  /// Remaining price, as double text.
  std::string_view price;
  /// The older int form of the price, read only while `price` is absent; empty when none.
  std::string_view legacyPrice;
};

/// The kind's class statics.
struct SharedUpgradeStatics {
  Engine::StaticValue<int>& level;
  Engine::StaticValue<double>& price;
  Engine::StaticValue<double>& priceFull;
};

class SharedUpgradeLevel {
 public:
  /// `owner` names the kind in log lines.
  SharedUpgradeLevel(SharedUpgradeStatics statics, UpgradeSaveKeys keys, std::string owner);

  bool Loaded() const { return loaded_; }

  /// The stored level, 0 for a new game; level 0 when the stored value is not a level.
  int LoadLevel();
  /// The stored remaining price; `fullPrice` when absent or unreadable.
  double LoadPrice(double fullPrice);
  /// After a load: the building's values become the shared ones.
  void Publish(const Building_Upgradable& building);

  /// Takes the shared values when someone else changed them since this building last did.
  void Follow(Building_Upgradable& building);
  /// Hands the building's values to the statics when it is allowed to (`mayWrite`: the building
  /// is active or saving on its deactivation). True when they are shared.
  bool Share(Building_Upgradable& building, bool mayWrite);
  /// Share, then writes level and price to the store.
  void Save(Building_Upgradable& building, bool mayWrite);

 private:
  struct Values {
    int level = 0;
    double price = 0;
    double priceFull = 0;
    bool operator==(const Values&) const = default;
  };

  Values SharedValues() const;
  /// The stored level; nullopt when absent or not a level.
  std::optional<int> StoredLevel() const;
  void ReportUnreadableLevel() const;
  void ReportUnreadablePrice(std::string_view key, const std::string& shown) const;

  SharedUpgradeStatics statics_;
  UpgradeSaveKeys keys_;
  std::string owner_;
  bool loaded_ = false;
  /// The shared values as this building last took or gave them.
  Values seen_;
  /// The level or price used instead of an unreadable stored one, while it is kept.
  std::optional<int> keptLevelFor_;
  std::optional<double> keptPriceFor_;
};

}  // namespace Lodestride
