/*
 * Tracks whether an effect is playing from a flag and the game time of its last Play, and can
 * switch its object off afterwards.
 */
#include "engine/anim/particle_effect.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace Engine {

void ParticleEffect::Play() {
  if (!HasOwner() || !Owner().ActiveInHierarchy()) return;
  ++playCount;
  playing_ = true;
  playStart_ = Time::GameTime();
}

void ParticleEffect::Stop() { playing_ = false; }

bool ParticleEffect::IsPlaying() const {
  if (!playing_) return false;
  return loop || Time::GameTime() - playStart_ < static_cast<double>(duration);
}

void ParticleEffect::OnEnable() {
  if (playOnEnable) Play();
}

void ParticleEffect::OnUpdate() {
  if (!deactivateWhenDone) return Behaviour::OnUpdate();
  // The flag is still set but the time has run out, so this is a natural end; Stop clears the flag
  // and leaves the object active.
  if (playing_ && !IsPlaying()) {
    playing_ = false;
    Owner().SetActive(false);
  }
}

void ParticleEffect::OnDisable() { Stop(); }

}  // namespace Engine
