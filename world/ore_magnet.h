// `OreMagnet`: the volume around the miner that, while the magnet boost shows it, picks up every
// lying ore piece that enters it.
#pragma once

#include "engine/core/behaviour.h"

namespace Lodestride {

class OreMagnet : public Engine::Behaviour {
 public:
  void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace Lodestride
