#include "engine/view/view_snapshot.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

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
namespace {

/// Batches in the order of their assets' ids, which never change while the assets live.
bool DrawsBefore(const Mesh* meshA, int slotA, const Material* materialA, const Mesh* meshB, int slotB,
                 const Material* materialB) {
  return std::make_tuple(meshA->InstanceId(), slotA, materialA->InstanceId()) <
         std::make_tuple(meshB->InstanceId(), slotB, materialB->InstanceId());
}

}  // namespace

void ViewSnapshot::Capture(const Scene& scene) {
  if (&scene != scene_ || Scene::StructureStamp() != structureStamp_) Walk(scene);
  ReadCamera();
  ReadParticles();
  ReadWorldTexts();
  ReadUi();
  ReadDraws();
  ReadOutlines();
  triggerMark_ = Animator::TriggerFires();
  vibrations_ = Haptics::TakePulses();
  sounds_ = AudioSource::TakeOneShots();
}

void ViewSnapshot::Walk(const Scene& scene) {
  scene_ = &scene;
  structureStamp_ = Scene::StructureStamp();
  ++walks_;
  std::vector<EffectRecord> before;
  before.swap(effects_);
  renderers_.clear();
  outlineLinks_.clear();
  cameras_.clear();
  labels_.clear();
  uiRecords_.clear();
  for (const SceneObject* root : scene.Roots()) Visit(*root, -1, -1);
  CarryOverPlays(before);
}

void ViewSnapshot::Visit(const SceneObject& object, int uiParent, int outline) {
  if (!object.ActiveSelf()) return;
  if (const OutlineEffect* own = object.GetComponent<OutlineEffect>()) {
    outlineLinks_.push_back({own, outline});
    outline = static_cast<int>(outlineLinks_.size()) - 1;
  }
  const Transform& transform = object.GetTransform();
  if (const Engine::Camera* camera = object.GetComponent<Engine::Camera>()) cameras_.push_back({camera, &transform});
  const MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
  const MeshFilter* filter = object.GetComponent<MeshFilter>();
  if (renderer != nullptr && filter != nullptr) renderers_.push_back({renderer, filter, &transform, outline});
  if (const ParticleEffect* effect = object.GetComponent<ParticleEffect>()) effects_.push_back({effect, &object, 0});
  if (const Label* label = object.GetComponent<Label>()) labels_.push_back({label, &object});
  RecordUi(object, uiParent);
  for (const Transform* child : transform.Children()) Visit(child->Owner(), uiParent, outline);
}

/// Lists `object` as a canvas widget when it is one; `uiParent` becomes its node for its children.
void ViewSnapshot::RecordUi(const SceneObject& object, int& uiParent) {
  const RectTransform* rect = object.GetComponent<RectTransform>();
  if (rect == nullptr) return;
  uiRecords_.push_back({&object, uiParent, rect, object.GetComponent<Label>(), object.GetComponent<UIImage>(),
                        object.GetComponent<Button>(), object.GetComponent<CanvasGroup>(),
                        uiParent < 0 ? object.GetComponent<Engine::Canvas>() : nullptr,
                        object.GetComponent<Animator>()});
  uiParent = static_cast<int>(uiRecords_.size()) - 1;
}

/// The plays each effect had at the last capture, for the effects still there.
void ViewSnapshot::CarryOverPlays(std::vector<EffectRecord>& before) {
  std::sort(before.begin(), before.end(),
            [](const EffectRecord& a, const EffectRecord& b) { return a.effect < b.effect; });
  for (EffectRecord& record : effects_) {
    const auto seen = std::lower_bound(before.begin(), before.end(), record.effect,
                                       [](const EffectRecord& a, const ParticleEffect* e) { return a.effect < e; });
    if (seen != before.end() && seen->effect == record.effect) record.seenPlays = seen->seenPlays;
  }
}

void ViewSnapshot::ReadCamera() {
  camera_ = CameraView();
  for (const CameraRecord& record : cameras_) {
    const Engine::Camera& found = *record.camera;
    if (!found.enabled) continue;
    const Transform& t = *record.transform;
    camera_ = {true, t.Position(), t.Rotation(), found.fieldOfView, found.nearClip, found.farClip, found.background};
    return;
  }
}

void ViewSnapshot::ReadParticles() {
  particles_.clear();
  for (EffectRecord& record : effects_) {
    const ParticleEffect& effect = *record.effect;
    // A count below the remembered one is a new effect that took a freed effect's place.
    const int64_t before = record.seenPlays > effect.playCount ? 0 : record.seenPlays;
    record.seenPlays = effect.playCount;
    if (effect.playCount <= before) continue;
    particles_.push_back({record.object->Name(), record.object->GetTransform().Position(),
                          static_cast<int>(effect.playCount - before), effect.color, effect.count, effect.speed,
                          effect.size, effect.duration});
  }
}

void ViewSnapshot::ReadWorldTexts() {
  size_t count = 0;
  worldTextsChanged_ = false;
  for (const LabelRecord& record : labels_) {
    const Label& label = *record.label;
    if (!label.enabled || !label.worldSpace) continue;
    if (count == worldTexts_.size()) {
      worldTexts_.emplace_back();
      worldTextsChanged_ = true;
    }
    WorldText& text = worldTexts_[count++];
    const WorldText read{record.object->InstanceId(), {}, record.object->GetTransform().Position(), label.fontSize,
                         label.color};
    if (text.id == read.id && text.text == label.text && text.position == read.position &&
        text.fontSize == read.fontSize && text.color == read.color) {
      continue;
    }
    worldTextsChanged_ = true;
    text.id = read.id;
    text.text = label.text;
    text.position = read.position;
    text.fontSize = read.fontSize;
    text.color = read.color;
  }
  if (count != worldTexts_.size()) worldTextsChanged_ = true;
  worldTexts_.resize(count);
}

void ViewSnapshot::ReadUi() {
  changedUi_.clear();
  const size_t before = uiCount_;
  if (ui_.size() < uiRecords_.size()) ui_.resize(uiRecords_.size());
  for (size_t i = 0; i < uiRecords_.size(); ++i) {
    ReadNode(uiRecords_[i], scratchNode_);
    if (i < before && scratchNode_ == ui_[i]) continue;
    std::swap(scratchNode_, ui_[i]);
    changedUi_.push_back(static_cast<uint32_t>(i));
  }
  uiCount_ = uiRecords_.size();
  uiChanged_ = !changedUi_.empty() || uiCount_ != before;
}

/// Reads the widget into `node`, every field set anew and the texts and lists keeping their memory.
void ViewSnapshot::ReadNode(const UiRecord& record, UiNode& node) const {
  const SceneObject& object = *record.object;
  const RectTransform& rect = *record.rect;
  node.id = object.InstanceId();
  node.parent = record.parent;
  node.name = object.Name();
  node.anchorMin = rect.anchorMin;
  node.anchorMax = rect.anchorMax;
  node.pivot = rect.pivot;
  node.position = rect.anchoredPosition;
  node.size = rect.sizeDelta;
  const Vector3 scale = object.GetTransform().LocalScale();
  node.scale = {scale.x, scale.y};
  const Label* label = record.label;
  node.hasText = label != nullptr && label->enabled && !label->worldSpace;
  node.text.clear();
  if (node.hasText) node.text = label->text;
  node.fontSize = node.hasText ? label->fontSize : 0.0f;
  node.textColor = node.hasText ? label->color : Color();
  const UIImage* image = record.image;
  node.hasImage = image != nullptr && image->enabled;
  node.sprite.clear();
  if (node.hasImage && image->sprite) node.sprite = image->sprite->Name();
  node.imageColor = node.hasImage ? image->color : Color();
  node.fill = node.hasImage ? image->FillAmount() : 1.0f;
  node.hasButton = record.button != nullptr && record.button->enabled;
  node.pressable = node.hasButton && record.button->IsInteractable();
  const CanvasGroup* group = record.group;
  node.hasGroup = group != nullptr;
  node.groupAlpha = group != nullptr ? group->Alpha() : 1.0f;
  node.groupInteractable = group == nullptr || (group->interactable && group->blocksRaycasts);
  node.referenceResolution = record.canvas != nullptr ? record.canvas->referenceResolution : UiNode().referenceResolution;
  node.matchWidthOrHeight = record.canvas != nullptr ? record.canvas->matchWidthOrHeight : UiNode().matchWidthOrHeight;
  node.flags.clear();
  node.triggers.clear();
  if (record.animator != nullptr && record.animator->Enabled()) ReadAnimatorState(*record.animator, node);
}

void ViewSnapshot::ReadAnimatorState(const Animator& animator, UiNode& node) const {
  const std::vector<AnimatorParameter>& parameters = animator.Parameters();
  for (size_t i = 0; i < parameters.size(); ++i) {
    const AnimatorParameter& p = parameters[i];
    if (p.type == AnimatorParameterType::Bool && p.boolValue) node.flags.push_back(p.name);
    if (p.type == AnimatorParameterType::Trigger && animator.TriggerFiredSince(i, triggerMark_)) {
      node.triggers.push_back(p.name);
    }
  }
}

void ViewSnapshot::ReadDraws() {
  draws_.clear();
  for (const RendererRecord& record : renderers_) {
    if (!record.renderer->enabled || !record.filter->mesh) continue;
    const Mesh* mesh = record.filter->mesh.Get();
    const auto& materials = record.renderer->materials;
    for (size_t slot = 0; slot < materials.size(); ++slot) {
      const Material* material = materials[slot].Get();
      if (material != nullptr) draws_.push_back({mesh, static_cast<int>(slot), material, record.transform, record.outline});
    }
  }
  batchesChanged_ = false;
  if (draws_ != sortedFrom_) SortDraws();
  UpdateMatrices();
}

void ViewSnapshot::SortDraws() {
  sortedFrom_ = draws_;
  sorted_ = draws_;
  std::stable_sort(sorted_.begin(), sorted_.end(), [](const Draw& a, const Draw& b) {
    return DrawsBefore(a.mesh, a.slot, a.material, b.mesh, b.slot, b.material);
  });
  BuildBatches();
}

void ViewSnapshot::BuildBatches() {
  const std::vector<DrawBatch> before = std::move(batches_);
  batches_.clear();
  for (size_t i = 0; i < sorted_.size(); ++i) {
    const Draw& draw = sorted_[i];
    if (batches_.empty() || batches_.back().mesh != draw.mesh || batches_.back().slot != draw.slot ||
        batches_.back().material != draw.material) {
      batches_.push_back({draw.mesh, draw.slot, draw.material, static_cast<uint32_t>(i), 0});
    }
    ++batches_.back().count;
  }
  batchesChanged_ = batches_ != before;
}

void ViewSnapshot::UpdateMatrices() {
  changedRanges_.clear();
  const size_t count = sorted_.size();
  matrices_.resize(count * kMatrixFloats);
  placed_.resize(count, nullptr);
  stamps_.resize(count, 0);
  for (size_t i = 0; i < count; ++i) {
    const Transform& transform = *sorted_[i].transform;
    const uint64_t stamp = transform.WorldStamp();
    if (placed_[i] == &transform && stamps_[i] == stamp) continue;
    WorldMatrix(transform, &matrices_[i * kMatrixFloats]);
    placed_[i] = &transform;
    stamps_[i] = stamp;
    MarkChanged(static_cast<uint32_t>(i));
  }
}

void ViewSnapshot::MarkChanged(uint32_t instance) {
  if (!changedRanges_.empty() && changedRanges_.back().first + changedRanges_.back().count == instance) {
    ++changedRanges_.back().count;
    return;
  }
  changedRanges_.push_back({instance, 1});
}

/// Outlines in walk order, each with its matrix composed afresh (they are few).
void ViewSnapshot::ReadOutlines() {
  outlines_.clear();
  for (const Draw& draw : draws_) {
    const OutlineEffect* outline = EnabledOutline(draw.outline);
    if (outline == nullptr) continue;
    OutlineDraw& rim = outlines_.emplace_back();
    rim.mesh = draw.mesh;
    rim.slot = draw.slot;
    rim.color = outline->color;
    rim.width = outline->width;
    WorldMatrix(*draw.transform, rim.matrix);
  }
}

/// The nearest enabled outline effect from `link` outward, or null.
const OutlineEffect* ViewSnapshot::EnabledOutline(int link) const {
  for (; link >= 0; link = outlineLinks_[static_cast<size_t>(link)].outer) {
    const OutlineEffect* effect = outlineLinks_[static_cast<size_t>(link)].effect;
    if (effect->enabled) return effect;
  }
  return nullptr;
}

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
