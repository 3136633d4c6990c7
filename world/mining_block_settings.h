// `MiningBlockSettings`: the scene's one service for the developer block tool, which places and
// removes hand-placed blocks while the game runs. Terrains that keep hand-placed blocks follow
// its events to keep their block lists current.
#pragma once

#include <vector>

#include "engine/core/event.h"
#include "foundation/singleton.h"

namespace Lodestride {

class MiningBlock;

class MiningBlockSettings : public SingletonClaim<MiningBlockSettings> {
 public:
  using BlockList = std::vector<MiningBlock*>;

  /// Blocks the tool has just placed.
  static inline Engine::StaticEvent<const BlockList&> OnCreatedNewBlocks;
  /// Blocks the tool is about to remove.
  static inline Engine::StaticEvent<const BlockList&> OnRemovedOldBlocks;

  /// Registers the one instance; a second one loses its component.
  void OnCreate() override;
};

}  // namespace Lodestride
