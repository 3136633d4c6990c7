// The camera's confinement volumes: walking into a `ConfinerBoundingChanger` hands the mining
// camera the bounds it must keep within there (a zone's own area); a `ConfinerDisabler` marks
// a place where the view must leave those bounds while the player stands in it.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace Engine {
class Collider;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class ConfinerBoundingChanger : public Engine::Behaviour {
 public:
  static constexpr const char* kPlayerTag = "Player";

  /// The player entered; carries `bounds` (null when none is set).
  static inline Engine::StaticEvent<Engine::Collider*> OnPlayerEnter;

  Engine::Ref<Engine::Collider> bounds;

  void OnTriggerEnter(Engine::Collider& other) override;

  static void Describe(Engine::Describer<ConfinerBoundingChanger>& d);
};

class ConfinerDisabler : public Engine::Behaviour {
 public:
  static inline Engine::StaticEvent<> OnPlayerEnter;
  static inline Engine::StaticEvent<> OnPlayerExit;

  void OnTriggerEnter(Engine::Collider& other) override;
  void OnTriggerExit(Engine::Collider& other) override;
};

}  // namespace Lodestride
