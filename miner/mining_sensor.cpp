/*
 * Keeps the list of nearby blocks in step with trigger enters, trigger exits and mined blocks, and
 * scores it on request. A block that goes away without one of these events stays listed, and
 * counted, until the next GetClosestBlock call prunes it. The mined event is static, so the
 * subscription made at creation is undone at destruction.
 */
#include "miner/mining_sensor.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "world/mining_block.h"

namespace Lodestride {

namespace {

bool IsDepleted(const Engine::SerialRef<MiningBlock>& entry) {
  const MiningBlock* block = entry.Get();
  return block == nullptr || !block->Owner().ActiveInHierarchy();
}

}  // namespace

void MiningSensor::OnCreate() { MiningBlock::OnBlockMined.Subscribe(this, &MiningSensor::BlockMined); }

void MiningSensor::OnDestroy() {
  MiningBlock::OnBlockMined.Unsubscribe(this, &MiningSensor::BlockMined);
}

MiningBlock* MiningSensor::GetClosestBlock(Engine::Vector3 position, Engine::Vector3 forward) {
  MiningBlock* best = nullptr;
  // Unit vectors give a dot product of -1 to 1, so with a unit `forward` even a block straight
  // behind (-1) beats this start value.
  float bestScore = -2.0f;
  for (const Engine::SerialRef<MiningBlock>& entry : closeBlocks) {
    if (IsDepleted(entry)) continue;
    MiningBlock* block = entry.Get();
    const Engine::Vector3 at = block->GetTransform().Position();
    const Engine::Vector3 flat{at.x - position.x, 0.0f, at.z - position.z};
    const float score = Engine::Vector3::Dot(forward, flat.Normalized());
    if (score >= bestScore) {
      bestScore = score;
      best = block;
    }
  }
  // Pruned after the loop, since erasing inside it would invalidate its iterators.
  closeBlocks.erase(std::remove_if(closeBlocks.begin(), closeBlocks.end(), IsDepleted),
                    closeBlocks.end());
  return best;
}

void MiningSensor::OnTriggerEnter(Engine::Collider& other) {
  MiningBlock* block = other.Owner().GetComponent<MiningBlock>();
  if (block != nullptr && !IsListed(block)) closeBlocks.emplace_back(block);
}

void MiningSensor::OnTriggerExit(Engine::Collider& other) {
  Forget(other.Owner().GetComponent<MiningBlock>());
}

void MiningSensor::BlockMined(MiningBlock& block) { Forget(&block); }

void MiningSensor::Forget(const MiningBlock* block) {
  // Entries whose block is gone also yield null, so a null argument would match them all.
  if (block == nullptr) return;
  closeBlocks.erase(std::remove_if(closeBlocks.begin(), closeBlocks.end(),
                                   [block](const auto& entry) { return entry.Get() == block; }),
                    closeBlocks.end());
}

bool MiningSensor::IsListed(const MiningBlock* block) const {
  return std::any_of(closeBlocks.begin(), closeBlocks.end(),
                     [block](const auto& entry) { return entry.Get() == block; });
}

}  // namespace Lodestride
