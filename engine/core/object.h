// Base of everything a `Ref` can point at (scene objects, components, shared assets).
// An object owns a small life block; handles share it, so a handle sees the object's death at
// once, while the memory itself is freed later (at frame end for scene objects).
#pragma once

#include <cstdint>

namespace Engine {

/// Shared between an object and the handles to it. Counted by hand: single-threaded engine.
struct LifeBlock {
  uint32_t refs = 1;
  bool alive = true;

  void Retain() { ++refs; }
  /// Out of line on purpose: inlined, g++ 12 misreads the shared count as a use after free.
  void Release();
};

class Object {
 public:
  Object();
  /// A copy is a new object with its own identity (used when templates are instantiated).
  Object(const Object& other);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  /// False from the moment the object is destroyed, even while its memory still exists.
  bool IsAlive() const { return life_->alive; }
  uint64_t InstanceId() const { return instanceId_; }

  LifeBlock* Life() const { return life_; }

 protected:
  /// Turns every handle to this object absent; idempotent.
  void MarkDead() { life_->alive = false; }

 private:
  LifeBlock* life_;
  uint64_t instanceId_;
};

}  // namespace Engine
