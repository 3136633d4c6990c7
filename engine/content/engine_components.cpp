/*
 * Binds the names that content files write to C++ members, so the loader can fill engine
 * components and assets from JSON and FieldText can read them back. Each describe function
 * receives a Describer for one type and lists its fields. RegisterEngineComponents() then passes
 * these functions, with a type name, to ComponentRegistry or AssetRegistry, and calls two sibling
 * functions for the animation and UI types. The describe functions hold no state and only record
 * names and member pointers. Fields shared by a family, such as the renderers or colliders, come
 * from a template called by the concrete type's function.
 */
#include "engine/content/engine_components.h"

#include "engine/content/asset_registry.h"
#include "engine/content/component_registry.h"
#include "engine/content/engine_components_parts.h"
#include "engine/content/text_asset.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/platform/audio_clip.h"
#include "engine/platform/audio_source.h"
#include "engine/platform/camera_brain.h"
#include "engine/platform/virtual_camera.h"
#include "engine/view/camera.h"
#include "engine/view/canvas.h"
#include "engine/view/outline_effect.h"
#include "engine/view/render_assets.h"
#include "engine/view/renderers.h"

// Behaviours (colliders, bodies, animators, effects, the joystick) are switched on and off by
// the loader's "enabled"; plain components that hide (renderers, widgets) describe their own.

namespace Engine {
namespace {

// Renderers and their assets.

void DescribeMeshFilter(Describer<MeshFilter>& d) { d.Field("mesh", &MeshFilter::mesh); }

// R is the concrete renderer, while the member pointers belong to Renderer, so R has to derive
// from it. A field added here becomes available to content for both MeshRenderer and
// SpriteRenderer.
template <class R>
void DescribeRenderer(Describer<R>& d) {
  d.Field("enabled", &Renderer::enabled);
  d.Field("materials", &Renderer::materials);
}

void DescribeSpriteRenderer(Describer<SpriteRenderer>& d) {
  // Without this call a SpriteRenderer in content could not set "enabled" or "materials". Calling
  // it first also puts the shared fields ahead of "sprite" in description order, the order in
  // which FieldText lists them.
  DescribeRenderer(d);
  d.Field("sprite", &SpriteRenderer::sprite);
}

void DescribeCamera(Describer<Camera>& d) {
  d.Field("enabled", &Camera::enabled);
  d.Field("fieldOfView", &Camera::fieldOfView);
  d.Field("nearClip", &Camera::nearClip);
  d.Field("farClip", &Camera::farClip);
  d.Field("background", &Camera::background);
}

void DescribeCanvas(Describer<Canvas>& d) {
  d.Field("worldCamera", &Canvas::worldCamera);
  d.Field("referenceResolution", &Canvas::referenceResolution);
  d.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

void DescribeOutlineEffect(Describer<OutlineEffect>& d) {
  d.Field("enabled", &OutlineEffect::enabled);
  d.Field("color", &OutlineEffect::color);
  d.Field("width", &OutlineEffect::width);
}

// Virtual cameras.

void DescribeVirtualCamera(Describer<VirtualCamera>& d) {
  d.Field("priority", &VirtualCamera::priority);
  d.Field("follow", &VirtualCamera::follow);
  d.Field("followOffset", &VirtualCamera::followOffset);
  d.Field("lookOffset", &VirtualCamera::lookOffset);
  d.Field("confiner", &VirtualCamera::confiner);
  // The lambda gets a Describer of its own, so these names are looked up inside the "noise" value
  // and not beside "priority" or "damping". For example, {"noise": {"amplitude": 0.5}} sets
  // noise.amplitude.
  d.Record("noise", &VirtualCamera::noise, [](Describer<CameraNoise>& r) {
    r.Field("amplitude", &CameraNoise::amplitude);
    r.Field("frequency", &CameraNoise::frequency);
    r.Field("amplitudeGain", &CameraNoise::amplitudeGain);
    r.Field("frequencyGain", &CameraNoise::frequencyGain);
  });
  d.Field("damping", &VirtualCamera::damping);
}

void DescribeCameraBrain(Describer<CameraBrain>& d) { d.Field("defaultBlend", &CameraBrain::defaultBlend); }

void DescribeMaterial(Describer<Material>& d) {
  d.Field("color", &Material::color);
  d.Field("emission", &Material::emission);
  d.Field("texture", &Material::texture);
}

void DescribeMesh(Describer<Mesh>& d) { d.Field("extents", &Mesh::extents); }

void DescribeSprite(Describer<Sprite>& d) {
  d.Field("texture", &Sprite::texture);
  d.Field("pixelsPerUnit", &Sprite::pixelsPerUnit);
  // The pivot is two separate keys here, unlike the single "pivot" of RectTransform.
  d.Field("pivotX", &Sprite::pivotX);
  d.Field("pivotY", &Sprite::pivotY);
}

// Physics.

template <class C>
void DescribeCollider(Describer<C>& d) {
  // Both members live in Collider, so the box, sphere and capsule functions call this template
  // first and then add only their own dimensions.
  d.Field("isTrigger", &Collider::isTrigger);
  d.Field("center", &Collider::center);
}

void DescribeBoxCollider(Describer<BoxCollider>& d) {
  DescribeCollider(d);
  d.Field("size", &BoxCollider::size);
}

void DescribeSphereCollider(Describer<SphereCollider>& d) {
  DescribeCollider(d);
  d.Field("radius", &SphereCollider::radius);
}

void DescribeCapsuleCollider(Describer<CapsuleCollider>& d) {
  DescribeCollider(d);
  d.Field("radius", &CapsuleCollider::radius);
  d.Field("height", &CapsuleCollider::height);
}

void DescribeRigidbody(Describer<Rigidbody>& d) {
  using Constraint = RigidbodyConstraints;
  d.Field("velocity", &Rigidbody::velocity);
  d.Field("useGravity", &Rigidbody::useGravity);
  d.Field("isKinematic", &Rigidbody::isKinematic);
  d.Field("drag", &Rigidbody::drag);
  // The table is the link between the spelling in content and the enum value. A constraint added
  // to RigidbodyConstraints needs a row here before content can name it, and changing a string
  // breaks the files that use it.
  d.Flags("constraints", &Rigidbody::constraints,
          {{"None", Constraint::None},
           {"FreezePositionX", Constraint::FreezePositionX},
           {"FreezePositionY", Constraint::FreezePositionY},
           {"FreezePositionZ", Constraint::FreezePositionZ},
           {"FreezeRotationX", Constraint::FreezeRotationX},
           {"FreezeRotationY", Constraint::FreezeRotationY},
           {"FreezeRotationZ", Constraint::FreezeRotationZ},
           {"FreezePosition", Constraint::FreezePosition},
           {"FreezeRotation", Constraint::FreezeRotation},
           {"FreezeAll", Constraint::FreezeAll}});
}

// Audio.

void DescribeAudioSource(Describer<AudioSource>& d) {
  d.Field("volume", &AudioSource::volume);
  d.Field("pitch", &AudioSource::pitch);
  d.Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup);
}

void DescribeAudioClip(Describer<AudioClip>& d) {
  d.Field("file", &AudioClip::file);
  d.Field("length", &AudioClip::length);
}

}  // namespace

// The loader runs this itself and the app may have run it earlier, so whatever is added here has
// to tolerate being run again.
void RegisterEngineComponents() {
  ComponentRegistry::Register<MeshFilter>("MeshFilter", &DescribeMeshFilter);
  // MeshRenderer describes nothing beyond the shared renderer fields, so the template instance is
  // registered directly.
  ComponentRegistry::Register<MeshRenderer>("MeshRenderer", &DescribeRenderer<MeshRenderer>);
  ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer", &DescribeSpriteRenderer);
  ComponentRegistry::Register<Camera>("Camera", &DescribeCamera);
  ComponentRegistry::Register<VirtualCamera>("VirtualCamera", &DescribeVirtualCamera);
  ComponentRegistry::Register<CameraBrain>("CameraBrain", &DescribeCameraBrain);
  ComponentRegistry::Register<Canvas>("Canvas", &DescribeCanvas);
  ComponentRegistry::Register<OutlineEffect>("OutlineEffect", &DescribeOutlineEffect);
  ComponentRegistry::Register<BoxCollider>("BoxCollider", &DescribeBoxCollider);
  ComponentRegistry::Register<SphereCollider>("SphereCollider", &DescribeSphereCollider);
  ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider", &DescribeCapsuleCollider);
  ComponentRegistry::Register<Rigidbody>("Rigidbody", &DescribeRigidbody);
  ComponentRegistry::Register<AudioSource>("AudioSource", &DescribeAudioSource);
  // This call fills both registries, since it brings the animation assets along with the
  // components; the UI call below adds components only.
  RegisterEngineAnimationTypes();
  RegisterEngineUiTypes();
  AssetRegistry::Register<Material>("Material", &DescribeMaterial);
  AssetRegistry::Register<Mesh>("Mesh", &DescribeMesh);
  AssetRegistry::Register<Sprite>("Sprite", &DescribeSprite);
  AssetRegistry::Register<AudioClip>("AudioClip", &DescribeAudioClip);
  // No describe function is passed for these two kinds: they are made from files and offer content
  // no fields to set.
  AssetRegistry::RegisterFileOnly<Texture>("Texture");
  AssetRegistry::RegisterFileOnly<TextAsset>("TextAsset");
}

}  // namespace Engine
