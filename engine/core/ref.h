// `Ref<T>`: the one way an object keeps another. It compares empty once the target is destroyed,
// so a stored reference that outlived its object reads as absent without being cleared.
// `SerialRef<T>` also remembers the pooled serial of the target's scene object: a pooled object
// taken again stands for something new, and the old reference then reads as absent too.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "engine/core/assert.h"
#include "engine/core/object.h"

namespace Engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Assign(target); }
  Ref(T& target) { Assign(&target); }
  Ref(const Ref& other) { Share(other.life_, other.ptr_); }
  Ref(Ref&& other) noexcept : life_(std::exchange(other.life_, nullptr)), ptr_(std::exchange(other.ptr_, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Share(other.RawLife(), static_cast<T*>(other.RawPointer()));
  }
  ~Ref() { Drop(); }

  Ref& operator=(const Ref& other) {
    if (this != &other) {
      Drop();
      Share(other.life_, other.ptr_);
    }
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) {
      Drop();
      life_ = std::exchange(other.life_, nullptr);
      ptr_ = std::exchange(other.ptr_, nullptr);
    }
    return *this;
  }

  /// The target, or nullptr when unset or destroyed.
  T* Get() const { return life_ != nullptr && life_->alive ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() {
    Drop();
    life_ = nullptr;
    ptr_ = nullptr;
  }

  /// Two handles are equal when they name the same live target (all absent handles are equal).
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
  }
  bool operator==(const T* other) const { return Get() == other; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

  LifeBlock* RawLife() const { return life_; }
  T* RawPointer() const { return ptr_; }

 private:
  void Assign(T* target) {
    if (target == nullptr) return;
    Share(static_cast<const Object*>(target)->Life(), target);
  }
  void Share(LifeBlock* life, T* ptr) {
    life_ = life;
    ptr_ = ptr;
    if (life_ != nullptr) life_->Retain();
  }
  void Drop() {
    if (life_ != nullptr) life_->Release();
  }

  LifeBlock* life_ = nullptr;
  T* ptr_ = nullptr;
};

/// A reference to something on a pooled scene object, valid only while the object keeps the
/// serial it had when the reference was taken. T must offer `Serial()` (scene objects and
/// components do).
template <class T>
class SerialRef {
 public:
  SerialRef() = default;
  SerialRef(T* target) : ref_(target), serial_(target != nullptr ? target->Serial() : 0) {}

  T* Get() const {
    T* target = ref_.Get();
    if (target == nullptr) return nullptr;
    // A serial that went back could come round to this one and revive a reference to a use
    // that is over.
    LODESTRIDE_ASSERT(target->Serial() >= serial_, "a pooled object's serial only grows");
    return target->Serial() == serial_ ? target : nullptr;
  }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const SerialRef& other) const { return Get() == other.Get(); }
  void Reset() { ref_.Reset(); }

 private:
  Ref<T> ref_;
  uint64_t serial_ = 0;
};

}  // namespace Engine
