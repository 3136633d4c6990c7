// `ParticleEffect`: a particle system as the game drives it: played, stopped, playing for a
// while or looping. The particles themselves are the front-end's; the view snapshot reports
// each play (through `playCount`). Detaching an effect so it outlives its parent (a barrel's
// blast) is plain re-parenting of its transform.
#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/color.h"

namespace Engine {

class ParticleEffect final : public Behaviour {
 public:
  /// Game seconds one play lasts; a looping effect plays until stopped.
  float duration = 1.0f;
  bool loop = false;
  /// Plays each time the object becomes active.
  bool playOnEnable = false;
  /// Switches its object off when a play ends, so a pooled effect goes back to the pool. Set it
  /// before the effect's first frame: effects without it are not ticked.
  bool deactivateWhenDone = false;
  /// How a front-end draws one play: `count` particles of `size` units in `color`, thrown
  /// out at about `speed` units a second and gone after `duration`.
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  int count = 8;
  float speed = 2.0f;
  float size = 0.08f;
  /// How many times Play was called, so a front-end sees every burst, repeated ones included.
  int64_t playCount = 0;

  /// Starts a play from the beginning, also while one runs; nothing on an inactive object.
  void Play();
  void Stop();
  /// Playing, not stopped, and (unless looping) within `duration` game seconds of the play.
  bool IsPlaying() const;

  void OnEnable() override;
  void OnUpdate() override;
  /// An effect on an object that is switched off stops, as the engine's does.
  void OnDisable() override;

 private:
  bool playing_ = false;
  double playStart_ = 0.0;
};

}  // namespace Engine
