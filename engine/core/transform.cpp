/*
 * Keeps each transform's placement relative to its parent and derives the world placement lazily.
 * Setters write local values and mark the branch below stale; ComposeWorld later builds the world
 * values on the parent's and keeps them. World-space setters convert into the parent's space
 * first, then go through the local setters. Reparenting relinks the child lists, restores the
 * world placement if asked, and tells the scene last.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace Engine {
namespace {

Vector3 SafeDivide(Vector3 v, Vector3 by) {
  // A zero divisor gives 0 rather than infinity or NaN, as under a parent flattened on one axis.
  auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {div(v.x, by.x), div(v.y, by.y), div(v.z, by.z)};
}

}  // namespace

// Only the local placement is copied; the copy has no parent or children until it is attached.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

void Transform::CopyLocalFrom(const Transform& original) {
  localPosition_ = original.localPosition_;
  localRotation_ = original.localRotation_;
  localScale_ = original.localScale_;
  WorldChanged();
}

void Transform::WorldChanged() {
  // Composing a child composes its parent first, so below a stale transform everything is stale
  // already and the walk can stop. Several changes between two reads therefore move the stamp
  // once.
  if (worldStale_) return;
  worldStale_ = true;
  worldStamp_ = NextStamp();
  for (Transform* child : children_) child->WorldChanged();
}

Transform::WorldValues Transform::ComposedOn(const WorldValues* above) const {
  if (above == nullptr) return {localPosition_, localRotation_, localScale_};
  // Under a parent at x 10 with scale 2 and no rotation, local x 3 lands at 10 + 2 * 3 = 16.
  return {above->position + above->rotation * Vector3::Scale(above->scale, localPosition_),
          above->rotation * localRotation_, Vector3::Scale(above->scale, localScale_)};
}

void Transform::ComposeWorld() const {
  world_ = ComposedOn(parent_ != nullptr ? &parent_->World() : nullptr);
  worldStale_ = false;
}

// Recomputes from the ancestors' kept values without storing anything, and tells whether the
// result matches the kept one bit for bit. A stale ancestor fails the test; this transform's own
// stale flag is not consulted.
bool Transform::KeptWorldHolds() const {
  static_assert(sizeof(WorldValues) == 10 * sizeof(float), "compared as bits: no padding");
  if (parent_ != nullptr && (parent_->worldStale_ || !parent_->KeptWorldHolds())) return false;
  const WorldValues again = ComposedOn(parent_ != nullptr ? &parent_->world_ : nullptr);
  return std::memcmp(&again, &world_, sizeof(WorldValues)) == 0;
}

void Transform::SetLocalPosition(Vector3 position) {
  localPosition_ = position;
  WorldChanged();
}

void Transform::SetLocalRotation(Quaternion rotation) {
  localRotation_ = rotation;
  WorldChanged();
}

void Transform::SetLocalScale(Vector3 scale) {
  localScale_ = scale;
  WorldChanged();
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::FindChild(const std::string& name) const {
  for (Transform* child : children_) {
    if (child->Owner().IsAlive() && child->Name() == name) return child;
  }
  return nullptr;
}

int Transform::SiblingIndex() const {
  if (parent_ == nullptr) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf counts the transform itself, so parenting to itself is refused too; a loop would
  // make the upward walks endless.
  if (parent != nullptr && parent->IsChildOf(*this)) {
    Log::Error("Cannot parent " + Name() + " to " + parent->Name() + ": it is its own descendant");
    return;
  }
  if (parent != nullptr && &parent->Owner().GetScene() != &Owner().GetScene()) {
    Log::Error("Cannot parent " + Name() + " to " + parent->Name() + " of another scene");
    return;
  }
  // Read before Detach, which changes what the local values compose to.
  const Vector3 position = Position();
  const Quaternion rotation = Rotation();
  const Vector3 scale = LossyScale();
  Detach();
  Attach(parent);
  if (worldPositionStays) {
    SetPositionAndRotation(position, rotation);
    // World scale 6 under a parent scaled 2 becomes local 3.
    SetLocalScale(parent_ != nullptr ? SafeDivide(scale, parent_->LossyScale()) : scale);
  }
  Owner().GetScene().OnHierarchyActivityChanged(Owner());
}

void Transform::Detach() {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
  WorldChanged();
}

void Transform::Attach(Transform* parent, int index) {
  parent_ = parent;
  WorldChanged();
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  if (index < 0 || index > static_cast<int>(siblings.size())) {
    siblings.push_back(this);
  } else {
    siblings.insert(siblings.begin() + index, this);
  }
}

void Transform::SetPosition(Vector3 position) {
  SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(Quaternion rotation) {
  // Takes out the parent's turn: 120 degrees about y under a parent at 90 leaves a local 30.
  SetLocalRotation(parent_ != nullptr ? Quaternion::Inverse(parent_->Rotation()) * rotation
                                      : rotation);
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  return Position() + Rotation() * Vector3::Scale(LossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  // Undoes TransformPoint in reverse order: offset, rotation, then scale.
  const Vector3 unrotated = Quaternion::Inverse(Rotation()) * (world - Position());
  return SafeDivide(unrotated, LossyScale());
}

void Transform::LookAt(Vector3 target, Vector3 up) {
  const Vector3 direction = target - Position();
  // Within about 0.00001 units of the target there is no usable direction, so the rotation stays.
  if (direction.SqrMagnitude() < 1e-10f) return;
  SetRotation(Quaternion::LookRotation(direction, up));
}

}  // namespace Engine
