// The runner's thumb for the benchmarks that play the shipped level without the bot: the stick
// pointed at the nearest live block, so the miner keeps walking and mining.
#pragma once

#include <cmath>
#include <limits>

#include "engine/core/scene.h"
#include "engine/platform/joystick.h"
#include "miner/miner.h"
#include "world/mining_block.h"

namespace BenchSupport {

/// The runner's thumb: the stick points at the nearest live block, flat on the ground.
inline void SteerTowardNearestBlock(const Engine::Scene& level, const Lodestride::Miner& miner,
                                    Engine::Joystick& stick) {
  const Engine::Vector3 at = miner.GetTransform().Position();
  Engine::Vector3 toward;
  float nearest = std::numeric_limits<float>::max();
  for (Lodestride::MiningBlock* block : level.FindObjectsOfType<Lodestride::MiningBlock>()) {
    const Engine::Vector3 offset = block->GetTransform().Position() - at;
    const float distance = std::hypot(offset.x, offset.z);
    if (distance < nearest) {
      nearest = distance;
      toward = offset;
    }
  }
  const float length = std::hypot(toward.x, toward.z);
  stick.SetDirectFeed(length > 1e-4f ? Engine::Vector2{toward.x / length, toward.z / length}
                                     : Engine::Vector2{});
}

}  // namespace BenchSupport
