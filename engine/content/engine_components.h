// The engine's own content types: the renderer components (MeshFilter, MeshRenderer,
// SpriteRenderer), the physics components (BoxCollider, SphereCollider, CapsuleCollider,
// Rigidbody), animation (Animator, ParticleEffect), the AudioSource, the UI widgets and the
// Joystick, and the asset kinds every content folder may use (Material, Mesh, Sprite,
// AnimationClip, AnimatorController, AudioClip, and the file-made Texture and TextAsset). The
// content loader registers them itself; the app may call this first too.
#pragma once

namespace Engine {

void RegisterEngineComponents();

}  // namespace Engine
