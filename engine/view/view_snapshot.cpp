#include "engine/view/view_snapshot.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/anim/particle_effect.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/view/camera.h"
#include "engine/view/canvas.h"
#include "engine/view/outline_effect.h"
#include "engine/view/renderers.h"

namespace Engine {

void ViewSnapshot::Capture(const Scene& scene) {
  camera_ = CameraView();
  pending_.clear();
  particles_.clear();
  worldTexts_.clear();
  uiCount_ = 0;
  outlines_.clear();
  nextSeenPlays_.clear();
  for (const SceneObject* root : scene.Roots()) Visit(*root, -1, nullptr);
  BuildBatches();
  ForgetVanishedEffects();
  triggerMark_ = Animator::TriggerFires();
  vibrations_ = Haptics::TakePulses();
  sounds_ = AudioSource::TakeOneShots();
}

void ViewSnapshot::Visit(const SceneObject& object, int uiParent, const OutlineEffect* outline) {
  if (!object.ActiveSelf()) return;
  const OutlineEffect* own = object.GetComponent<OutlineEffect>();
  if (own != nullptr && own->enabled) outline = own;
  CollectCamera(object);
  CollectRenderers(object, outline);
  CollectParticles(object);
  CollectWorldText(object);
  const int node = CollectUi(object, uiParent);
  for (const Transform* child : object.GetTransform().Children()) {
    Visit(child->Owner(), node, outline);
  }
}

void ViewSnapshot::CollectRenderers(const SceneObject& object, const OutlineEffect* outline) {
  const MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
  if (renderer == nullptr || !renderer->enabled) return;
  const MeshFilter* filter = object.GetComponent<MeshFilter>();
  if (filter == nullptr || !filter->mesh) return;
  const Mesh* mesh = filter->mesh.Get();
  for (size_t slot = 0; slot < renderer->materials.size(); ++slot) {
    const Material* material = renderer->materials[slot].Get();
    if (material == nullptr) continue;
    pending_.push_back({mesh, static_cast<int>(slot), material, &object.GetTransform()});
    if (outline == nullptr) continue;
    OutlineDraw& rim = outlines_.emplace_back();
    rim.mesh = mesh;
    rim.slot = static_cast<int>(slot);
    rim.color = outline->color;
    rim.width = outline->width;
    WorldMatrix(object.GetTransform(), rim.matrix);
  }
}

void ViewSnapshot::CollectCamera(const SceneObject& object) {
  if (camera_.present) return;
  const Engine::Camera* found = object.GetComponent<Engine::Camera>();
  if (found == nullptr || !found->enabled) return;
  const Transform& t = object.GetTransform();
  camera_ = {true, t.Position(), t.Rotation(), found->fieldOfView, found->nearClip, found->farClip,
            found->background};
}

void ViewSnapshot::CollectParticles(const SceneObject& object) {
  const ParticleEffect* effect = object.GetComponent<ParticleEffect>();
  if (effect == nullptr) return;
  const auto seen = seenPlays_.find(effect);
  // A count below the remembered one is a new effect that took a freed effect's place.
  const int64_t before = seen == seenPlays_.end() || seen->second > effect->playCount ? 0 : seen->second;
  nextSeenPlays_[effect] = effect->playCount;
  if (effect->playCount > before) {
    particles_.push_back({object.Name(), object.GetTransform().Position(),
                         static_cast<int>(effect->playCount - before), effect->color, effect->count,
                         effect->speed, effect->size, effect->duration});
  }
}

void ViewSnapshot::CollectWorldText(const SceneObject& object) {
  const Label* label = object.GetComponent<Label>();
  if (label == nullptr || !label->enabled || !label->worldSpace) return;
  worldTexts_.push_back({object.InstanceId(), label->text, object.GetTransform().Position(), label->fontSize,
                        label->color});
}

int ViewSnapshot::CollectUi(const SceneObject& object, int uiParent) {
  const RectTransform* rect = object.GetComponent<RectTransform>();
  if (rect == nullptr) return uiParent;
  UiNode& node = NextUiNode();
  node.id = object.InstanceId();
  node.parent = uiParent;
  node.name = object.Name();
  node.anchorMin = rect->anchorMin;
  node.anchorMax = rect->anchorMax;
  node.pivot = rect->pivot;
  node.position = rect->anchoredPosition;
  node.size = rect->sizeDelta;
  const Vector3 scale = object.GetTransform().LocalScale();
  node.scale = {scale.x, scale.y};
  if (const Label* label = object.GetComponent<Label>(); label != nullptr && label->enabled && !label->worldSpace) {
    node.hasText = true;
    node.text = label->text;
    node.fontSize = label->fontSize;
    node.textColor = label->color;
  }
  if (const UIImage* image = object.GetComponent<UIImage>(); image != nullptr && image->enabled) {
    node.hasImage = true;
    if (image->sprite) node.sprite = image->sprite->Name();
    node.imageColor = image->color;
    node.fill = image->FillAmount();
  }
  if (const Button* button = object.GetComponent<Button>(); button != nullptr && button->enabled) {
    node.hasButton = true;
    node.pressable = button->IsInteractable();
  }
  if (const CanvasGroup* group = object.GetComponent<CanvasGroup>()) {
    node.hasGroup = true;
    node.groupAlpha = group->Alpha();
    node.groupInteractable = group->interactable && group->blocksRaycasts;
  }
  if (uiParent < 0) {
    if (const Canvas* canvas = object.GetComponent<Canvas>()) {
      node.referenceResolution = canvas->referenceResolution;
      node.matchWidthOrHeight = canvas->matchWidthOrHeight;
    }
  }
  CollectAnimatorState(object, node);
  return static_cast<int>(uiCount_) - 1;
}

ViewSnapshot::UiNode& ViewSnapshot::NextUiNode() {
  if (uiCount_ == ui_.size()) ui_.emplace_back();
  UiNode& node = ui_[uiCount_++];
  // Every field back to its default, the texts and lists keeping the memory they hold.
  UiNode fresh;
  fresh.name = std::move(node.name);
  fresh.text = std::move(node.text);
  fresh.sprite = std::move(node.sprite);
  fresh.flags = std::move(node.flags);
  fresh.triggers = std::move(node.triggers);
  node = std::move(fresh);
  node.name.clear();
  node.text.clear();
  node.sprite.clear();
  node.flags.clear();
  node.triggers.clear();
  return node;
}

void ViewSnapshot::CollectAnimatorState(const SceneObject& object, UiNode& node) const {
  const Animator* animator = object.GetComponent<Animator>();
  if (animator == nullptr || !animator->Enabled()) return;
  const std::vector<AnimatorParameter>& parameters = animator->Parameters();
  for (size_t i = 0; i < parameters.size(); ++i) {
    const AnimatorParameter& p = parameters[i];
    if (p.type == AnimatorParameterType::Bool && p.boolValue) node.flags.push_back(p.name);
    if (p.type == AnimatorParameterType::Trigger && animator->TriggerFiredSince(i, triggerMark_)) {
      node.triggers.push_back(p.name);
    }
  }
}

void ViewSnapshot::BuildBatches() {
  const auto key = [](const PendingDraw& d) { return std::forward_as_tuple(d.mesh->Name(), d.slot, d.material->Name()); };
  std::stable_sort(pending_.begin(), pending_.end(),
                   [&](const PendingDraw& a, const PendingDraw& b) { return key(a) < key(b); });
  batches_.clear();
  matrices_.resize(pending_.size() * kMatrixFloats);
  for (size_t i = 0; i < pending_.size(); ++i) {
    const PendingDraw& draw = pending_[i];
    if (batches_.empty() || batches_.back().mesh != draw.mesh || batches_.back().slot != draw.slot ||
        batches_.back().material != draw.material) {
      batches_.push_back({draw.mesh, draw.slot, draw.material, static_cast<uint32_t>(i), 0});
    }
    ++batches_.back().count;
    WorldMatrix(*draw.transform, &matrices_[i * kMatrixFloats]);
  }
}

void ViewSnapshot::ForgetVanishedEffects() { seenPlays_.swap(nextSeenPlays_); }

void ViewSnapshot::WorldMatrix(const Transform& transform, float out[kMatrixFloats]) {
  const Quaternion q = transform.Rotation();
  const Vector3 s = transform.LossyScale();
  const Vector3 p = transform.Position();
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  const float columns[3][3] = {{1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)},
                               {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)},
                               {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)}};
  const float scale[3] = {s.x, s.y, s.z};
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) out[c * 4 + r] = columns[c][r] * scale[c];
    out[c * 4 + 3] = 0.0f;
  }
  out[12] = p.x;
  out[13] = p.y;
  out[14] = p.z;
  out[15] = 1.0f;
}

}  // namespace Engine
