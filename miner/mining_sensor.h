// `MiningSensor`: the trigger volume on a child of the miner that lists the blocks near it, in
// order of entry, and picks the one most straight ahead. Blocks are pooled, so each entry keeps
// the serial it entered with: a block streamed out and taken again elsewhere is no longer near.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace Lodestride {

class MiningBlock;

class MiningSensor : public Engine::Behaviour {
 public:
  /// Blocks touching the volume, no duplicates, in order of entry.
  std::vector<Engine::SerialRef<MiningBlock>> closeBlocks;

  int numberOfCloseBlocks() const { return static_cast<int>(closeBlocks.size()); }

  /// The active listed block whose flat direction from `position` best matches `forward`; on
  /// equal scores the later entry wins. Drops the entries that are gone or inactive.
  MiningBlock* GetClosestBlock(Engine::Vector3 position, Engine::Vector3 forward);

  void OnCreate() override;
  void OnDestroy() override;
  void OnTriggerEnter(Engine::Collider& other) override;
  void OnTriggerExit(Engine::Collider& other) override;

 private:
  void BlockMined(MiningBlock& block);
  void Forget(const MiningBlock* block);
  bool IsListed(const MiningBlock* block) const;
};

}  // namespace Lodestride
