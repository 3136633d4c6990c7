// `FossilDefinition`: one fossil the player can dig up, a data asset of its own
// ("assets/fossils/<name>.json"): which collection it belongs to, where it sits in it and the
// icon the screens show. The collection's name is also part of the fossil's saved keys and the
// name of its page in the museum.
#pragma once

#include <string>

#include "engine/core/asset.h"
#include "engine/core/ref.h"

namespace Engine {
class Sprite;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class FossilDefinition : public Engine::Asset {
 public:
  using Asset::Asset;

  std::string id;
  /// Name of the collection.
  std::string collection;
  /// Number of this fossil within its collection, from 1.
  int collectionNumber = 0;
  /// Pieces in the whole collection.
  int collectionTotal = 0;
  Engine::Ref<Engine::Sprite> fossilIcon;

  static void Describe(Engine::Describer<FossilDefinition>& d);
};

}  // namespace Lodestride
