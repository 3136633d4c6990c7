/*
 * Turns the clip event named "Mine" into a strike by the linked miner, and answers true even when
 * no miner is linked.
 */
#include "miner/miner_animation_events.h"

#include "engine/content/describe.h"
#include "miner/miner.h"

namespace Lodestride {

void MinerAnimationEvents::Describe(Engine::Describer<MinerAnimationEvents>& d) {
  d.Field("miner", &MinerAnimationEvents::miner);
}

void MinerAnimationEvents::Mine() {
  if (miner) miner->Mine();
}

bool MinerAnimationEvents::OnAnimationEvent(std::string_view name) {
  if (name != kMineEvent) return false;
  Mine();
  return true;
}

}  // namespace Lodestride
