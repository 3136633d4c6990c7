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
  if (&scene != scene_ || Scene::ShapeStamp() != shapeStamp_) {
    Walk(scene);
  } else if (Scene::StructureStamp() != structureStamp_) {
    WalkSwitchedBranches(scene);
  }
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

ViewSnapshot::Marks ViewSnapshot::WalkRecords::Sizes() const {
  const auto size = [](const auto& list) { return static_cast<uint32_t>(list.size()); };
  return {size(nodes),   size(renderers), size(outlineLinks), size(cameras),
          size(effects), size(labels),    size(ui)};
}

void ViewSnapshot::WalkRecords::Clear() {
  nodes.clear();
  renderers.clear();
  outlineLinks.clear();
  cameras.clear();
  effects.clear();
  labels.clear();
  ui.clear();
}

/// Walks the whole tree afresh.
void ViewSnapshot::Walk(const Scene& scene) {
  scene_ = &scene;
  structureStamp_ = Scene::StructureStamp();
  shapeStamp_ = Scene::ShapeStamp();
  ++walks_;
  std::vector<EffectRecord> effectsBefore;
  effectsBefore.swap(walk_.effects);
  walk_.Clear();
  for (const SceneObject* root : scene.Roots()) Visit(*root, {-1, -1});
  CarryOverPlays(effectsBefore);
}

/// The tree holds what it held but objects were switched on or off or moved: walks down only
/// the branches whose tree stamps moved on, copying the rest from the walk before.
void ViewSnapshot::WalkSwitchedBranches(const Scene& scene) {
  structureStamp_ = Scene::StructureStamp();
  ++walks_;
  std::swap(before_, walk_);
  walk_.Clear();
  size_t cursor = 0;
  for (const SceneObject* root : scene.Roots()) Revisit(*root, nullptr, {-1, -1}, cursor, before_.nodes.size());
  CarryOverPlays(before_.effects);
}

void ViewSnapshot::Visit(const SceneObject& object, Above above) {
  if (!object.ActiveSelf()) return;
  const size_t node = OpenNode(object);
  above = RecordOwn(object, above);
  for (const Transform* child : object.GetTransform().Children()) Visit(child->Owner(), above);
  CloseNode(node);
}

/// Visits `object`, a child of `parent`, beside the walk before: `cursor` is its next node not
/// yet passed, within the parent's branch, which ends at `end`.
void ViewSnapshot::Revisit(const SceneObject& object, const SceneObject* parent, Above above, size_t& cursor,
                           size_t end) {
  // Branches of objects that moved away from this parent since.
  while (cursor < end && before_.nodes[cursor].object->ParentObject() != parent) {
    cursor = before_.nodes[cursor].finish.nodes;
  }
  const bool seen = cursor < end && before_.nodes[cursor].object == &object;
  if (!object.ActiveSelf()) {
    if (seen) cursor = before_.nodes[cursor].finish.nodes;
    return;
  }
  if (!seen) return Visit(object, above);
  const WalkNode& was = before_.nodes[cursor];
  cursor = was.finish.nodes;
  if (was.treeStamp == object.TreeStamp()) return CopyBranch(static_cast<size_t>(&was - before_.nodes.data()), above);
  const size_t node = OpenNode(object);
  above = RecordOwn(object, above);
  size_t inside = static_cast<size_t>(&was - before_.nodes.data()) + 1;
  for (const Transform* child : object.GetTransform().Children()) {
    Revisit(child->Owner(), &object, above, inside, was.finish.nodes);
  }
  CloseNode(node);
}

size_t ViewSnapshot::OpenNode(const SceneObject& object) {
  walk_.nodes.push_back({&object, object.TreeStamp(), walk_.Sizes(), {}});
  return walk_.nodes.size() - 1;
}

void ViewSnapshot::CloseNode(size_t node) { walk_.nodes[node].finish = walk_.Sizes(); }

/// Lists the components of `object` a capture reads; answers where its children hang.
ViewSnapshot::Above ViewSnapshot::RecordOwn(const SceneObject& object, Above above) {
  if (const OutlineEffect* own = object.GetComponent<OutlineEffect>()) {
    walk_.outlineLinks.push_back({own, above.outline});
    above.outline = static_cast<int>(walk_.outlineLinks.size()) - 1;
  }
  const Transform& transform = object.GetTransform();
  if (const Engine::Camera* camera = object.GetComponent<Engine::Camera>()) walk_.cameras.push_back({camera, &transform});
  const MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
  const MeshFilter* filter = object.GetComponent<MeshFilter>();
  if (renderer != nullptr && filter != nullptr) walk_.renderers.push_back({renderer, filter, &transform, above.outline});
  if (const ParticleEffect* effect = object.GetComponent<ParticleEffect>()) walk_.effects.push_back({effect, &object, 0});
  if (const Label* label = object.GetComponent<Label>()) walk_.labels.push_back({label, &object});
  const RectTransform* rect = object.GetComponent<RectTransform>();
  if (rect == nullptr) return above;
  walk_.ui.push_back({&object, above.uiParent, rect, object.GetComponent<Label>(), object.GetComponent<UIImage>(),
                      object.GetComponent<Button>(), object.GetComponent<CanvasGroup>(),
                      above.uiParent < 0 ? object.GetComponent<Engine::Canvas>() : nullptr,
                      object.GetComponent<Animator>()});
  above.uiParent = static_cast<int>(walk_.ui.size()) - 1;
  return above;
}

namespace {

/// Appends records [first, last) of `from` to `to`.
template <class Record>
void Append(const std::vector<Record>& from, uint32_t first, uint32_t last, std::vector<Record>& to) {
  to.insert(to.end(), from.begin() + first, from.begin() + last);
}

/// An index copied with its branch: one into the branch moves with it, one above it is now `above`.
int Rebased(int index, uint32_t first, uint32_t newFirst, int above) {
  return index >= static_cast<int>(first) ? index - static_cast<int>(first) + static_cast<int>(newFirst) : above;
}

}  // namespace

/// A mark of the walk before moved by as much as the branch starting at `was` moves to `now`.
ViewSnapshot::Marks ViewSnapshot::Shifted(Marks mark, Marks was, Marks now) {
  const auto shift = [](uint32_t value, uint32_t first, uint32_t newFirst) { return value - first + newFirst; };
  return {shift(mark.nodes, was.nodes, now.nodes),
          shift(mark.renderers, was.renderers, now.renderers),
          shift(mark.outlineLinks, was.outlineLinks, now.outlineLinks),
          shift(mark.cameras, was.cameras, now.cameras),
          shift(mark.effects, was.effects, now.effects),
          shift(mark.labels, was.labels, now.labels),
          shift(mark.ui, was.ui, now.ui)};
}

/// Copies the branch of the walk before's node `from` unchanged, its indices moved to where
/// its records land now.
void ViewSnapshot::CopyBranch(size_t from, Above above) {
  const Marks was = before_.nodes[from].begin;
  const Marks end = before_.nodes[from].finish;
  const Marks now = walk_.Sizes();
  for (uint32_t i = was.nodes; i < end.nodes; ++i) {
    WalkNode node = before_.nodes[i];
    node.begin = Shifted(node.begin, was, now);
    node.finish = Shifted(node.finish, was, now);
    walk_.nodes.push_back(node);
  }
  for (uint32_t i = was.renderers; i < end.renderers; ++i) {
    RendererRecord record = before_.renderers[i];
    record.outline = Rebased(record.outline, was.outlineLinks, now.outlineLinks, above.outline);
    walk_.renderers.push_back(record);
  }
  for (uint32_t i = was.outlineLinks; i < end.outlineLinks; ++i) {
    OutlineLink link = before_.outlineLinks[i];
    link.outer = Rebased(link.outer, was.outlineLinks, now.outlineLinks, above.outline);
    walk_.outlineLinks.push_back(link);
  }
  for (uint32_t i = was.ui; i < end.ui; ++i) {
    UiRecord record = before_.ui[i];
    record.parent = Rebased(record.parent, was.ui, now.ui, above.uiParent);
    walk_.ui.push_back(record);
  }
  Append(before_.cameras, was.cameras, end.cameras, walk_.cameras);
  Append(before_.effects, was.effects, end.effects, walk_.effects);
  Append(before_.labels, was.labels, end.labels, walk_.labels);
}

/// The plays each effect had at the last capture, for the effects still there.
void ViewSnapshot::CarryOverPlays(std::vector<EffectRecord>& before) {
  std::sort(before.begin(), before.end(),
            [](const EffectRecord& a, const EffectRecord& b) { return a.effect < b.effect; });
  for (EffectRecord& record : walk_.effects) {
    const auto seen = std::lower_bound(before.begin(), before.end(), record.effect,
                                       [](const EffectRecord& a, const ParticleEffect* e) { return a.effect < e; });
    if (seen != before.end() && seen->effect == record.effect) record.seenPlays = seen->seenPlays;
  }
}

void ViewSnapshot::ReadCamera() {
  camera_ = CameraView();
  for (const CameraRecord& record : walk_.cameras) {
    const Engine::Camera& found = *record.camera;
    if (!found.enabled) continue;
    const Transform& t = *record.transform;
    camera_ = {true, t.Position(), t.Rotation(), found.fieldOfView, found.nearClip, found.farClip, found.background};
    return;
  }
}

void ViewSnapshot::ReadParticles() {
  particles_.clear();
  for (EffectRecord& record : walk_.effects) {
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
  for (const LabelRecord& record : walk_.labels) {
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
  if (ui_.size() < walk_.ui.size()) ui_.resize(walk_.ui.size());
  for (size_t i = 0; i < walk_.ui.size(); ++i) {
    ReadNode(walk_.ui[i], scratchNode_);
    if (i < before && scratchNode_ == ui_[i]) continue;
    std::swap(scratchNode_, ui_[i]);
    changedUi_.push_back(static_cast<uint32_t>(i));
  }
  uiCount_ = walk_.ui.size();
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
  for (const RendererRecord& record : walk_.renderers) {
    if (!record.renderer->enabled || !record.filter->mesh) continue;
    const Mesh* mesh = record.filter->mesh.Get();
    const auto& materials = record.renderer->materials;
    for (size_t slot = 0; slot < materials.size(); ++slot) {
      const Material* material = materials[slot].Get();
      if (material != nullptr) draws_.push_back({mesh, static_cast<int>(slot), material, record.transform, record.outline});
    }
  }
  batchesChanged_ = false;
  const bool resort = draws_ != sortedFrom_;
  if (resort) SortDraws();
  UpdateMatrices(resort);
}

/// Groups the draws into batches in the order of their assets' ids, each batch's draws in walk
/// order: counted into the batches first, then placed (the batches are few, the draws many).
void ViewSnapshot::SortDraws() {
  placedBefore_.swap(placed_);
  stampsBefore_.swap(stamps_);
  matricesBefore_.swap(matrices_);
  placed_.clear();
  stamps_.clear();
  matrices_.clear();
  sortedFrom_ = draws_;
  CountIntoBatches();
  sorted_.resize(draws_.size());
  for (size_t i = 0; i < draws_.size(); ++i) sorted_[batchOfDraw_[i]->first + batchOfDraw_[i]->count++] = draws_[i];
  batchesChanged_ = batches_ != batchesBefore_;
}

/// Fills batches_ with this capture's batches, each with its first instance and a count of 0;
/// batchOfDraw_ says which batch each draw goes to.
void ViewSnapshot::CountIntoBatches() {
  batchesBefore_.swap(batches_);
  batches_.clear();
  std::vector<uint32_t>& counts = batchCounts_;
  counts.clear();
  std::vector<uint32_t>& ofDraw = batchIndexOfDraw_;
  ofDraw.resize(draws_.size());
  size_t last = 0;
  for (size_t i = 0; i < draws_.size(); ++i) {
    const Draw& draw = draws_[i];
    const auto same = [&](const DrawBatch& b) { return b.mesh == draw.mesh && b.slot == draw.slot && b.material == draw.material; };
    if (last >= batches_.size() || !same(batches_[last])) {
      last = static_cast<size_t>(std::find_if(batches_.begin(), batches_.end(), same) - batches_.begin());
      if (last == batches_.size()) {
        batches_.push_back({draw.mesh, draw.slot, draw.material, 0, 0});
        counts.push_back(0);
      }
    }
    ofDraw[i] = static_cast<uint32_t>(last);
    ++counts[last];
  }
  OrderBatches();
}

/// Puts the batches in the order of their assets' ids and gives each its first instance.
void ViewSnapshot::OrderBatches() {
  std::vector<uint32_t>& order = batchOrder_;
  order.resize(batches_.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<uint32_t>(k);
  std::sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) {
    const DrawBatch& x = batches_[a];
    const DrawBatch& y = batches_[b];
    return DrawsBefore(x.mesh, x.slot, x.material, y.mesh, y.slot, y.material);
  });
  uint32_t first = 0;
  orderedBatches_.clear();
  for (const uint32_t k : order) {
    orderedBatches_.push_back({batches_[k].mesh, batches_[k].slot, batches_[k].material, first, 0});
    first += batchCounts_[k];
  }
  // Each draw's batch by its place in the order.
  std::vector<uint32_t>& place = batchCounts_;
  for (size_t rank = 0; rank < order.size(); ++rank) place[order[rank]] = static_cast<uint32_t>(rank);
  batchOfDraw_.resize(batchIndexOfDraw_.size());
  batches_.swap(orderedBatches_);
  for (size_t i = 0; i < batchIndexOfDraw_.size(); ++i) batchOfDraw_[i] = &batches_[place[batchIndexOfDraw_[i]]];
}

/// Composes the matrices whose transforms moved. After a sort, an instance whose transform has
/// not moved takes its matrix from where it was: the order within batches keeps, so it is found
/// at most a row of blocks or so on from the last one found.
void ViewSnapshot::UpdateMatrices(bool resorted) {
  changedRanges_.clear();
  const size_t count = sorted_.size();
  matrices_.resize(count * kMatrixFloats);
  placed_.resize(count, nullptr);
  stamps_.resize(count, 0);
  size_t from = 0;
  for (size_t i = 0; i < count; ++i) {
    const Transform& transform = *sorted_[i].transform;
    const uint64_t stamp = transform.WorldStamp();
    const bool sameSlot = placed_[i] == &transform && !resorted;
    if (sameSlot && stamps_[i] == stamp) continue;
    placed_[i] = &transform;
    stamps_[i] = stamp;
    const size_t was = resorted ? FindUnmoved(transform, stamp, from) : kNowhere;
    if (sameSlot) {
      // A stamp moves whenever the placement may have, also for a part set back to where it
      // was (an animated pose laid on again each frame): only a matrix that differs is news.
      if (!ComposeChanged(transform, &matrices_[i * kMatrixFloats])) continue;
    } else if (was == kNowhere) {
      WorldMatrix(transform, &matrices_[i * kMatrixFloats]);
    } else {
      std::copy_n(&matricesBefore_[was * kMatrixFloats], kMatrixFloats, &matrices_[i * kMatrixFloats]);
    }
    // Found in the same place, it is the matrix the front-end has there.
    if (was != i) MarkChanged(static_cast<uint32_t>(i));
  }
}

/// Composes `transform`'s matrix into `kept`; answers whether it differs from what was there.
bool ViewSnapshot::ComposeChanged(const Transform& transform, float* kept) {
  float fresh[kMatrixFloats];
  WorldMatrix(transform, fresh);
  if (std::equal(fresh, fresh + kMatrixFloats, kept)) return false;
  std::copy_n(fresh, kMatrixFloats, kept);
  return true;
}

/// Where the capture before had `transform` unmoved, at `from` or some places on (`from` then
/// passes it), or kNowhere.
size_t ViewSnapshot::FindUnmoved(const Transform& transform, uint64_t stamp, size_t& from) const {
  constexpr size_t kLookAhead = 64;
  for (size_t j = from; j < placedBefore_.size() && j < from + kLookAhead; ++j) {
    if (placedBefore_[j] != &transform || stampsBefore_[j] != stamp) continue;
    from = j + 1;
    return j;
  }
  return kNowhere;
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
  for (; link >= 0; link = walk_.outlineLinks[static_cast<size_t>(link)].outer) {
    const OutlineEffect* effect = walk_.outlineLinks[static_cast<size_t>(link)].effect;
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
  // These are the rotated x, y and z axes, one per row of this array; the formula expects a unit
  // quaternion.
  const float columns[3][3] = {{1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)},
                               {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)},
                               {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)}};
  const float scale[3] = {s.x, s.y, s.z};
  for (int c = 0; c < 3; ++c) {
    // Scaling each axis by its own factor applies scale before rotation. With no rotation, scale
    // (2, 1, 1) and position (5, 0, 0), out[0] is 2, out[5] and out[10] are 1, and out[12] is 5.
    for (int r = 0; r < 3; ++r) out[c * 4 + r] = columns[c][r] * scale[c];
    out[c * 4 + 3] = 0.0f;
  }
  out[12] = p.x;
  out[13] = p.y;
  out[14] = p.z;
  out[15] = 1.0f;
}

}  // namespace Engine
