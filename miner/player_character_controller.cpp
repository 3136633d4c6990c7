/*
 * Turns the stick into body velocity at each physics step and passes the result on to the
 * animator. Position belongs to the character root while rotation belongs to this object, so
 * recording and resetting the pose treat the two separately. The body and the animator are both
 * optional: without a body the physics step does nothing, and without an animator the
 * pass-throughs do nothing and reads give 0.
 */
#include "miner/player_character_controller.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/particle_effect.h"
#include "engine/content/describe.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigidbody.h"
#include "miner/joystick_input_manager.h"

namespace Lodestride {

namespace {

// Below this squared length the stick counts as released.
constexpr float kMinSteeringSqr = 1e-10f;

}  // namespace

void PlayerCharacterController::SetCanWalk(bool walk) {
  canWalk = walk;
  // Stops at once instead of at the next physics step; from then on WalkVelocity holds only the
  // horizontal part at zero, so the body can still fall.
  if (!walk) Stop();
}

void PlayerCharacterController::Stop() {
  if (rigidBody) rigidBody->velocity = Engine::Vector3::Zero();
}

void PlayerCharacterController::SetAnimator(Engine::Ref<Engine::Animator> newAnimator) {
  animator = newAnimator;
  const std::string model = animator ? animator->Owner().Name() : std::string("none");
  Engine::Log::Info("Character animator set on " + model);
}

float PlayerCharacterController::GetAnimatorFloat(std::string_view name) const {
  return animator ? animator->GetFloat(name) : 0.0f;
}

void PlayerCharacterController::SetAnimatorFloat(std::string_view name, float value) {
  if (animator) animator->SetFloat(name, value);
}

void PlayerCharacterController::SetTrigger(std::string_view name) {
  if (animator) animator->SetTrigger(name);
}

void PlayerCharacterController::SetBool(std::string_view name, bool value) {
  if (animator) animator->SetBool(name, value);
}

void PlayerCharacterController::OnStartLevel() {
  CharacterRoot().SetPosition(originalPosition);
  // Walking turns this object and not its parent, so this is the rotation to restore.
  GetTransform().SetRotation(originalRotation);
}

void PlayerCharacterController::OnCreate() {
  if (!rigidBody) rigidBody = GetComponent<Engine::Rigidbody>();
  // Recorded on the object the reset moves, so a controller at a local offset from the root
  // does not shift the root by that offset at every reset.
  originalPosition = CharacterRoot().Position();
  originalRotation = GetTransform().Rotation();
  onCharacterReset.Subscribe(this, &PlayerCharacterController::OnStartLevel);
}

void PlayerCharacterController::OnPhysicsStep() {
  if (!rigidBody) return;
  rigidBody->velocity = WalkVelocity(rigidBody->velocity);
  // The animator gets the squared speed, vertical part included: walking at 2 units per second
  // reports 4, so its thresholds must be in squared units.
  SetAnimatorFloat("moveSpeed", rigidBody->velocity.SqrMagnitude());
}

void PlayerCharacterController::OnDestroy() {
  onCharacterReset.Unsubscribe(this, &PlayerCharacterController::OnStartLevel);
}

void PlayerCharacterController::Describe(Engine::Describer<PlayerCharacterController>& d) {
  d.Field("moveSpeed", &PlayerCharacterController::moveSpeed);
  d.Field("canWalk", &PlayerCharacterController::canWalk);
  d.Field("animator", &PlayerCharacterController::animator);
  d.Field("rigidBody", &PlayerCharacterController::rigidBody);
  d.Field("movementParticles", &PlayerCharacterController::movementParticles);
}

Engine::Transform& PlayerCharacterController::CharacterRoot() const {
  Engine::Transform* parent = GetTransform().Parent();
  return parent != nullptr ? *parent : GetTransform();
}

// Joystick up is world +z and right is world +x, whatever the camera does.
Engine::Vector3 PlayerCharacterController::WalkVelocity(Engine::Vector3 current) {
  const Engine::Vector2 stick = JoystickInputManager::GetInput();
  // Returning before the turn keeps the miner facing its last direction, and keeps a zero
  // direction out of LookRotation.
  if (!canWalk || stick.SqrMagnitude() < kMinSteeringSqr) return {0.0f, current.y, 0.0f};
  GetTransform().SetRotation(Engine::Quaternion::LookRotation({stick.x, 0.0f, stick.y}));
  // The stick is not normalized, so half deflection at moveSpeed 2 walks at 1 unit per second.
  return {stick.x * moveSpeed, current.y, stick.y * moveSpeed};
}

}  // namespace Lodestride
