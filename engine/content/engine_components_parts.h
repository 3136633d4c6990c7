// Internal to the content loader: the parts of RegisterEngineComponents() that live in files
// of their own, one per engine folder they describe.
#pragma once

namespace Engine {

/// Animator, ParticleEffect, and the AnimationClip and AnimatorController assets.
void RegisterEngineAnimationTypes();
/// RectTransform, Label, UIImage, Button, Slider, CanvasGroup, InputField and Joystick.
void RegisterEngineUiTypes();

}  // namespace Engine
