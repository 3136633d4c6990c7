// `PlayerCharacterController`: walks the miner with the joystick. Every physics step the stick's
// direction becomes the body's horizontal velocity (the vertical part stays with gravity), the
// miner turns at once to face where it walks, and the character animation hears the speed. The
// mining loop triggers its swing through the same animation pass-throughs.
#pragma once

#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace Engine {
class Animator;
class ParticleEffect;
class Rigidbody;
class Transform;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class PlayerCharacterController : public Engine::Behaviour {
 public:
  /// World units per second at full deflection; the level's variant setting replaces it.
  float moveSpeed = 2.0f;
  /// While false the miner stands still whatever the stick says.
  bool canWalk = true;
  Engine::Ref<Engine::Animator> animator;
  /// Taken from the same object at creation when the scene sets none.
  Engine::Ref<Engine::Rigidbody> rigidBody;
  /// The dust of walking, for content to set; the walk itself neither starts nor stops it.
  Engine::Ref<Engine::ParticleEffect> movementParticles;
  /// The character root's world position at creation (the root is the parent, or this object).
  Engine::Vector3 originalPosition;
  /// This object's world rotation at creation.
  Engine::Quaternion originalRotation;

  /// Puts every character back on the pose it was created in.
  static inline Engine::StaticEvent<> onCharacterReset;

  void SetCanWalk(bool walk);
  /// Zeroes the body's velocity, the vertical part included.
  void Stop();
  void SetSpeed(float speed) { moveSpeed = speed; }
  /// The visible character model was swapped.
  void SetAnimator(Engine::Ref<Engine::Animator> newAnimator);

  float GetAnimatorFloat(std::string_view name) const;
  void SetAnimatorFloat(std::string_view name, float value);
  void SetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);

  /// The reset handler: the root goes back to its recorded position, this object to its
  /// recorded rotation; the body's velocity is left alone.
  void OnStartLevel();

  void OnCreate() override;
  void OnPhysicsStep() override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<PlayerCharacterController>& d);

 private:
  Engine::Transform& CharacterRoot() const;
  Engine::Vector3 WalkVelocity(Engine::Vector3 current);
};

}  // namespace Lodestride
