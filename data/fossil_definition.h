// One fossil the player can dig up: which collection it completes and where it sits in it.
#pragma once

#include <string>

namespace Lodestride {

struct FossilDefinition {
  std::string id;
  /// Name of the collection; also part of the fossil's saved keys.
  std::string collection;
  /// Number of this fossil within its collection.
  int collectionNumber = 0;
  /// Pieces in the whole collection.
  int collectionTotal = 0;
  /// Names the content asset of the fossil's icon.
  std::string fossilIcon;
};

}  // namespace Lodestride
