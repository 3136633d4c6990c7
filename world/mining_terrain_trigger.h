// `MiningTerrainTrigger`: a volume over a terrain that tells the mining camera and the adverts
// when the player is over a terrain. Volumes may touch: walking from one into the next raises no
// exit, because an exit is raised only once the player has left every volume.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/statics.h"

namespace Lodestride {

class MiningTerrainTrigger : public Engine::Behaviour {
 public:
  static constexpr const char* kPlayerTag = "Player";

  /// Every time the player enters a terrain volume.
  static inline Engine::StaticEvent<> OnPlayerEnter;
  /// When the player has left the last terrain volume it was in.
  static inline Engine::StaticEvent<> OnPlayerExit;

  /// Player colliders inside all terrain volumes together.
  static int PlayersInside() { return playersInside_; }

  void OnTriggerEnter(Engine::Collider& other) override;
  void OnTriggerExit(Engine::Collider& other) override;
  /// A volume switched off while the player is inside counts as left.
  void OnDisable() override;

 private:
  void Leave(int count);

  /// Player colliders inside this volume.
  int insideHere_ = 0;
  static inline Engine::StaticValue<int> playersInside_{0};
};

}  // namespace Lodestride
