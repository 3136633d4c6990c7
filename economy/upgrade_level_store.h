// `UpgradeLevelStore`: the stored level and remaining price of one upgrade kind (the pickaxe
// shops, the backpack shops), read at every load and written at every save of any building of
// the kind.
//
// A save never writes a level below the stored one, so a store that another run moved on is
// not set back. A stored level or price that cannot be read is reported with its key and text
// and kept: the kind starts from level 0 or the full price, and the stored value is written
// over only once there is something else to store.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/statics.h"

namespace Lodestride {

/// Store keys of one upgrade kind.
struct UpgradeSaveKeys {
  std::string_view level;
  /// Remaining price, as double text.
  std::string_view price;
  /// The older int form of the price, read only while `price` is absent; empty when none.
  std::string_view legacyPrice;
};

class UpgradeLevelStore {
 public:
  /// `log` names the kind in log lines.
  UpgradeLevelStore(UpgradeSaveKeys keys, Engine::OwnerLog log);

  /// The stored level, 0 for a new game; level 0 when the stored value is not a level.
  int LoadLevel();
  /// The stored remaining price; `fullPrice` when absent or unreadable.
  double LoadPrice(double fullPrice);
  /// Writes `level` and `price`, unless the stored level is higher; a value standing in for an
  /// unreadable stored one is not written until it changes.
  void Save(int level, double price);

 private:
  /// The stored level; nullopt when absent or not a level.
  std::optional<int> StoredLevel() const;
  void ReportUnreadableLevel() const;
  void ReportUnreadablePrice(std::string_view key, const std::string& shown) const;

  UpgradeSaveKeys keys_;
  Engine::OwnerLog log_;
  /// The level or price used instead of an unreadable stored one, while it is kept.
  Engine::StaticValue<std::optional<int>> keptLevelFor_{std::nullopt};
  Engine::StaticValue<std::optional<double>> keptPriceFor_{std::nullopt};
};

}  // namespace Lodestride
