/*
 * Passes a script component's enable changes, routine requests and tick removal on to the scene of
 * its owner. The scene is looked up at the time of the call, so a detached behaviour keeps its
 * enabled flag but starts no routines.
 */
#include "engine/core/behaviour.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace Engine {

// Only the enabled flag is copied. The lifecycle flags and tick indices keep their defaults, so a
// copy does not count as created, started or registered.
Behaviour::Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

Scene* Behaviour::SceneOf() const { return HasOwner() ? &Owner().GetScene() : nullptr; }

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (Scene* scene = SceneOf(); scene != nullptr && IsAlive()) scene->OnBehaviourEnabledChanged(*this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  Scene* scene = SceneOf();
  if (scene == nullptr || !IsAlive() || !IsActiveAndEnabled()) {
    Log::Warning("Routine not started: " + (HasOwner() ? Name() : std::string("<detached>")) +
                 " is inactive");
    return {};
  }
  return scene->Routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
  if (Scene* scene = SceneOf()) scene->Routines().Stop(handle);
}

void Behaviour::StopAllRoutines() {
  if (Scene* scene = SceneOf()) scene->Routines().StopAll(*this);
}

bool Behaviour::IsRoutineRunning(RoutineHandle handle) const {
  Scene* scene = SceneOf();
  return scene != nullptr && scene->Routines().IsRunning(handle);
}

void Behaviour::OnPhysicsStep() { Unhook(TickPhase::PhysicsStep); }
void Behaviour::OnUpdate() { Unhook(TickPhase::Update); }
void Behaviour::OnLateUpdate() { Unhook(TickPhase::LateUpdate); }

void Behaviour::Unhook(TickPhase phase) {
  // Cleared even when there is no scene to unregister from.
  wantsTick_[static_cast<int>(phase)] = false;
  if (Scene* scene = SceneOf()) scene->UnregisterTick(*this, phase);
}

}  // namespace Engine
