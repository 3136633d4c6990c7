// Loads the game's economy from a content folder: the designers' sheets
// (sheets/<worksheet name>.csv, headed with the DataHolder's column names, the ore sheet keyed by
// an "Ore" column) and data/economy.json (growth multipliers, stack inflation, and each ore's
// asset names). The ores of economy.json and of the ore sheet must be the same set. Every
// problem is reported at once, naming file, row and column (or the JSON field), and a
// half-filled economy is never handed out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/data_holder.h"

namespace Lodestride {

class EconomySheets {
 public:
  struct Result {
    /// Set exactly when `errors` is empty.
    std::optional<DataHolder> dataHolder;
    std::vector<std::string> errors;
  };

  /// Reads `contentFolder`/sheets/*.csv and `contentFolder`/data/economy.json.
  static Result Load(const std::string& contentFolder);
};

}  // namespace Lodestride
