/*
 * Describes the animation components and assets to the content loader, from the Animator down to
 * single pose keys and transition conditions. Nested data is built from small describe functions
 * or lambdas, one per record type, which the enclosing type passes on to its Describer. Plain
 * fields are written straight to members, while properties go through setters after the plain
 * fields, in the order listed here. RegisterEngineAnimationTypes() enters the four top-level types
 * in the two registries.
 */
#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_curve.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/particle_effect.h"
#include "engine/content/asset_registry.h"
#include "engine/content/component_registry.h"
#include "engine/content/engine_components_parts.h"

namespace Engine {
namespace {

void DescribeAnimator(Describer<Animator>& d) {
  // As a property this is applied after the plain fields, so "speed" and "keepStateOnDisable" are
  // already in place when SetController runs, even if the file writes "controller" first.
  d.Property("controller", &Animator::Controller, &Animator::SetController);
  d.Field("speed", &Animator::speed);
  d.Field("keepStateOnDisable", &Animator::keepStateOnDisable);
}

void DescribeParticleEffect(Describer<ParticleEffect>& d) {
  d.Field("duration", &ParticleEffect::duration);
  d.Field("loop", &ParticleEffect::loop);
  d.Field("playOnEnable", &ParticleEffect::playOnEnable);
  d.Field("deactivateWhenDone", &ParticleEffect::deactivateWhenDone);
  d.Field("color", &ParticleEffect::color);
  d.Field("count", &ParticleEffect::count);
  d.Field("speed", &ParticleEffect::speed);
  d.Field("size", &ParticleEffect::size);
}

void DescribeAnimationClip(Describer<AnimationClip>& d) {
  d.Field("length", &AnimationClip::length);
  d.Field("loop", &AnimationClip::loop);
  d.Field("speedParameter", &AnimationClip::speedParameter);
  // The list is handed to SetEvents as a whole, and the setter is not called if the value had a
  // problem. "length" and "loop" are set by then; the tracks follow because they are described
  // later.
  d.Property("events", &AnimationClip::Events, &AnimationClip::SetEvents,
             [](Describer<AnimationEvent>& e) {
               e.Field("name", &AnimationEvent::name);
               e.Field("time", &AnimationEvent::time);
             });
  d.Property("tracks", &AnimationClip::Tracks, &AnimationClip::SetTracks, [](Describer<PoseTrack>& t) {
    t.Field("path", &PoseTrack::path);
    // The keys are written directly into each PoseTrack, with no setter of their own; SetTracks
    // then receives the finished tracks.
    t.Record("keys", &PoseTrack::keys, [](Describer<PoseKey>& k) {
      k.Field("time", &PoseKey::time);
      k.Field("rotation", &PoseKey::rotation);
      k.Field("position", &PoseKey::position);
    });
  });
}

void DescribeCondition(Describer<AnimatorCondition>& d) {
  using Mode = AnimatorConditionMode;
  d.Field("parameter", &AnimatorCondition::parameter);
  d.Enum("mode", &AnimatorCondition::mode,
         {{"If", Mode::If},
          {"IfNot", Mode::IfNot},
          {"Greater", Mode::Greater},
          {"Less", Mode::Less},
          {"Equals", Mode::Equals},
          {"NotEquals", Mode::NotEquals}});
  d.Field("threshold", &AnimatorCondition::threshold);
}

// States are numbered by their place in "states"; content may name them instead.
void DescribeTransition(Describer<AnimatorTransition>& d) {
  // The name becomes a position: with states Idle, Run and Jump, "Run" is stored as 1, and "Any"
  // as kAnyState. Names are looked up in the JSON object of the whole controller, so "transitions"
  // may stand before "states" in the file. "to" has no "Any" entry, as a transition needs one
  // definite target.
  d.Index("from", &AnimatorTransition::from, "states", {{"Any", kAnyState}});
  d.Index("to", &AnimatorTransition::to, "states");
  d.Record("conditions", &AnimatorTransition::conditions, &DescribeCondition);
  d.Field("hasExitTime", &AnimatorTransition::hasExitTime);
  d.Field("exitTime", &AnimatorTransition::exitTime);
  d.Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
}

void DescribeParameter(Describer<AnimatorParameter>& d) {
  using Type = AnimatorParameterType;
  d.Field("name", &AnimatorParameter::name);
  d.Enum("type", &AnimatorParameter::type,
         {{"Float", Type::Float},
          {"Int", Type::Int},
          {"Bool", Type::Bool},
          {"Trigger", Type::Trigger}});
  d.Field("floatValue", &AnimatorParameter::floatValue);
  d.Field("intValue", &AnimatorParameter::intValue);
  d.Field("boolValue", &AnimatorParameter::boolValue);
}

void DescribeState(Describer<AnimatorState>& d) {
  d.Field("name", &AnimatorState::name);
  d.Field("clip", &AnimatorState::clip);
  d.Field("speed", &AnimatorState::speed);
}

void DescribeAnimatorController(Describer<AnimatorController>& d) {
  d.Record("parameters", &AnimatorController::parameters, &DescribeParameter);
  // The key "states" is also the list name given to the Index fields "from", "to" and
  // "entryState", so renaming it means changing all of them together.
  d.Record("states", &AnimatorController::states, &DescribeState);
  d.Record("transitions", &AnimatorController::transitions, &DescribeTransition);
  d.Index("entryState", &AnimatorController::entryState, "states");
}

}  // namespace

// A curve is a field of the component that holds it, written {"keys": [{"time": .., "value": ..}]};
// the keys go through SetKeys, so content may list them in any order.
void AnimationCurve::Describe(Describer<AnimationCurve>& d) {
  d.Property("keys", &AnimationCurve::Keys, &AnimationCurve::SetKeys, [](Describer<AnimationCurve::Key>& key) {
    key.Field("time", &AnimationCurve::Key::time);
    key.Field("value", &AnimationCurve::Key::value);
  });
}

void RegisterEngineAnimationTypes() {
  ComponentRegistry::Register<Animator>("Animator", &DescribeAnimator);
  ComponentRegistry::Register<ParticleEffect>("ParticleEffect", &DescribeParticleEffect);
  AssetRegistry::Register<AnimationClip>("AnimationClip", &DescribeAnimationClip);
  AssetRegistry::Register<AnimatorController>("AnimatorController", &DescribeAnimatorController);
}

}  // namespace Engine
