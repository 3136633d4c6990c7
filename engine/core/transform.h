// `Transform`: where a scene object is, relative to its parent, and the parent/children tree.
// Every scene object has exactly one, made with the object. World values are composed from the
// parents when first asked and kept until this transform or one above it changes, so thousands
// of standing blocks cost nothing to ask where they are; kept or composed afresh, the numbers
// are the same to the bit.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/assert.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace Engine {

class Transform final : public Component {
 public:
  Transform() = default;
  Transform(const Transform& other);

  Transform* Parent() const { return parent_; }
  const std::vector<Transform*>& Children() const { return children_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  /// The direct child whose object has that name, or nullptr.
  Transform* FindChild(const std::string& name) const;
  /// Position of this transform among its siblings.
  int SiblingIndex() const;
  bool IsChildOf(const Transform& ancestor) const;

  /// Re-parents; with `worldPositionStays` the world position, rotation and scale are kept.
  /// Parenting to itself or to a descendant is refused with a log error. Activation follows the
  /// new parent.
  void SetParent(Transform* parent, bool worldPositionStays = true);

  Vector3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 position);
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion rotation);
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 scale);

  Vector3 Position() const { return World().position; }
  void SetPosition(Vector3 position);
  Quaternion Rotation() const { return World().rotation; }
  void SetRotation(Quaternion rotation);
  void SetPositionAndRotation(Vector3 position, Quaternion rotation);
  /// Product of the scales up the tree.
  Vector3 LossyScale() const { return World().scale; }

  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
  /// Turns the forward axis toward `target` with `up` as world up.
  void LookAt(Vector3 target, Vector3 up = Vector3::Up());

  /// Changes whenever the world placement may have changed (this transform or one above it was
  /// moved, turned, scaled or re-parented), so a reader that kept a stamp knows at a glance
  /// whether to look again. Reading it composes stale world values: a change after the read
  /// always gives a new stamp.
  uint64_t WorldStamp() const {
    World();
    return worldStamp_;
  }

 private:
  friend class SceneObject;
  friend class Scene;

  struct WorldValues {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };

  void Detach();
  void Attach(Transform* parent, int index = -1);
  /// Takes the local position, rotation and scale of `original` (template copies).
  void CopyLocalFrom(const Transform& original);
  const WorldValues& World() const {
    if (worldStale_) {
      ComposeWorld();
    } else {
      LODESTRIDE_ASSERT(KeptWorldHolds(), "a kept world placement is what its parents give");
    }
    return world_;
  }
  /// The world values that the parent's world values (none for a root) and the local ones give.
  WorldValues ComposedOn(const WorldValues* above) const;
  void ComposeWorld() const;
  /// Every transform up to the root keeps its world values too, and composing each level again
  /// from the one above gives them to the bit: one composition a level, nothing changed.
  bool KeptWorldHolds() const;
  /// Marks the world values of this transform and of everything below it to be composed again.
  void WorldChanged();

  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::One();
  // A stale transform has only stale transforms below it: composing one composes its parents
  // first, so WorldChanged can stop at a transform that is stale already.
  mutable WorldValues world_;
  mutable bool worldStale_ = true;
  uint64_t worldStamp_ = NextStamp();

  static uint64_t NextStamp() { return ++lastStamp_; }
  static inline uint64_t lastStamp_ = 0;
};

}  // namespace Engine
