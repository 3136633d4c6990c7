// `Behaviour`: a script component with the lifecycle the game relies on.
//
// Order guarantees:
// - OnCreate runs once, when the object is first active. In a loaded scene every OnCreate of the
//   scene runs before any OnEnable or OnStart. Objects made at run time get OnCreate and
//   OnEnable inside instantiation.
// - OnEnable / OnDisable bracket every span in which the behaviour is enabled on an object that
//   is active in the hierarchy.
// - OnStart runs once, at the start of the first frame after the first OnEnable, before the
//   behaviour's first OnPhysicsStep or OnUpdate.
// - One frame: pending starts, physics steps (OnPhysicsStep, then the scene's systems, then
//   physics routines), OnUpdate, routines, OnLateUpdate, end-of-frame routines, cleanup.
// - OnDestroy runs once when the behaviour or its object is destroyed, after OnDisable.
// Behaviours that do not override OnUpdate / OnPhysicsStep / OnLateUpdate are not ticked (the
// base versions unhook themselves on their first call; never call them from an override).
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace Engine {

class Collider;
class Scene;

enum class TickPhase : int { PhysicsStep = 0, Update = 1, LateUpdate = 2 };
inline constexpr int kTickPhaseCount = 3;

class Behaviour : public Component {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& other);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled and on an object active in the hierarchy, with OnEnable delivered.
  bool IsActiveAndEnabled() const { return enableDelivered_; }
  bool Started() const { return started_; }

  /// Runs `routine` on this behaviour; nothing starts (and an empty handle is answered) when the
  /// behaviour is not active and enabled.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnPhysicsStep();
  virtual void OnUpdate();
  virtual void OnLateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationQuit() {}
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerStay(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }

 protected:
  bool IsBehaviour() const override { return true; }
  Behaviour* AsBehaviour() override { return this; }

 private:
  friend class Scene;
  friend class SceneObject;

  Scene* SceneOf() const;
  void Unhook(TickPhase phase);

  bool enabled_ = true;
  bool created_ = false;
  bool enableDelivered_ = false;
  bool started_ = false;
  bool startPending_ = false;
  bool destroyDelivered_ = false;
  std::array<bool, kTickPhaseCount> wantsTick_{true, true, true};
  std::array<int, kTickPhaseCount> tickIndex_{-1, -1, -1};
};

}  // namespace Engine
