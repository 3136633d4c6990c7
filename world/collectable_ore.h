// `CollectableOre`: one ore piece, a pooled "BaseOre" object that a broken block drops and the
// miner carries. A dropped piece falls, lies still for a moment, and can then be picked up by
// walking into it (or by the magnet); picking it up only announces it, and the miner may hand it
// back to the ground when the stack is full.
//
//   dropped (physics, not collectable) -> lying (onGround) -> collected -> on the back or hidden
//   a refused piece lies again; deactivating a piece returns it to the pool and clears it
#pragma once

#include <string>

#include "data/ore_table.h"
#include "engine/core/event.h"
#include "engine/core/instance_event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/statics.h"
#include "engine/view/renderers.h"
#include "world/game_piece.h"

namespace Engine {
class Collider;
class Rigidbody;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class Collectable;

class CollectableOre : public GamePiece {
 public:
  static constexpr const char* kPoolName = "BaseOre";

  /// The level's ore table (content: "@economy/OreTable").
  Engine::Ref<OreTable> oreTable;
  /// Seconds a dropped piece lies before it can be picked up.
  float timeBeforeCollect = 0.7f;
  /// Takes the ore's material.
  Engine::Ref<Engine::Renderer> backpackRenderer;
  /// The pick-up volume, on a child.
  Engine::Ref<Collectable> collectable;
  /// Raised when a pick-up is refused because the stack is full.
  Engine::InstanceEvent<> stackFullEvent;
  /// Taken from the same object at creation.
  Engine::Ref<Engine::Rigidbody> rb;
  Engine::Ref<Engine::Collider> col;
  bool collected = false;
  bool onGround = false;

  /// Every pick-up of a lying piece, before the stack decides whether it takes it.
  static inline Engine::StaticEvent<CollectableOre&> OnBlockCollected;
  /// True while the magnet boost is on: pieces dropped meanwhile collect themselves.
  static inline Engine::StaticValue<bool> AutoCollect{false};

  /// A pooled "BaseOre" prepared as a backpack or a ground piece of ore `name`; nullptr when the
  /// pool has none to give.
  static CollectableOre* GetOre(const std::string& name, Engine::Vector3 position,
                                Engine::Quaternion rotation, bool isBackpack);

  /// Takes on ore `name`. A name missing from the table is reported, and the piece then stands
  /// for that name (worth nothing) rather than for the ore it carried before.
  void SetAsOre(const std::string& name);
  /// Carried: kinematic, no collider, no pick-up volume.
  void SetAsBackpack();
  /// Dropped: falls under physics, then after timeBeforeCollect lies collectable (or, when
  /// dropped while AutoCollect is on, collects itself).
  void SetAsGround();
  void BeCollected();
  /// The stack refused the piece: it lies again, collectable, and stackFullEvent is raised.
  void BeNotCollected();
  bool CanBeCollected() const { return onGround && !collected; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Describe(Engine::Describer<CollectableOre>& d);

 private:
  Engine::Routine LieDown(float delay, bool collectAtOnce);
  void CollectedByVolume(int value);
  void ShowPickUpVolume(bool shown);
  void SetKinematic(bool kinematic);
  void SetColliderOn(bool on);

  Engine::RoutineHandle lyingTimer_;
};

}  // namespace Lodestride
