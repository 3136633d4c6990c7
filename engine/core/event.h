// `Event<Args...>`: the multicast event components announce things with.
//
// Subscribers are member functions of an object (removed by the same object and function;
// removing one never added is harmless) or lambdas (removed by the token Subscribe answered).
// Invoke runs a snapshot of the list in subscription order, so handlers may subscribe,
// unsubscribe, destroy objects or raise other events. A subscription owned by an engine object
// is skipped and dropped once that object is destroyed, so a forgotten unsubscribe never calls
// into a dead object. An event with no subscribers costs one branch.
// `StaticEvent` is the same for class statics: it empties itself on Statics::ResetAll.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/statics.h"

namespace Engine {

using EventToken = uint64_t;

template <class... Args>
class Event {
 public:
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  /// Subscribes `method` of `target`; a second identical subscription is called twice, as a
  /// multicast delegate would.
  template <class T>
  void Subscribe(T* target, void (T::*method)(Args...)) {
    Entry entry(OwnerLife(target));
    entry.target = target;
    entry.method = MethodKey(method);
    entry.call = [target, method](Args... args) { (target->*method)(args...); };
    Add(std::move(entry));
  }

  /// Removes the last subscription of `method` of `target`, if any.
  template <class T>
  void Unsubscribe(T* target, void (T::*method)(Args...)) {
    const auto key = MethodKey(method);
    RemoveLastMatching([&](const Entry& e) { return e.target == target && e.method == key; });
  }

  /// Subscribes a function; `owner`, when given, ends the subscription when it is destroyed.
  EventToken Subscribe(std::function<void(Args...)> handler, const Object* owner = nullptr) {
    Entry entry(owner != nullptr ? owner->Life() : nullptr);
    entry.call = std::move(handler);
    const EventToken token = entry.token;
    Add(std::move(entry));
    return token;
  }

  void Unsubscribe(EventToken token) {
    RemoveLastMatching([&](const Entry& e) { return e.token == token; });
  }

  bool Empty() const { return entries_ == nullptr || entries_->empty(); }
  size_t Count() const { return entries_ == nullptr ? 0 : entries_->size(); }

  void Invoke(Args... args) {
    if (Empty()) return;
    const std::shared_ptr<const List> snapshot = entries_;
    bool sawDead = false;
    for (const Entry& entry : *snapshot) {
      if (!entry.owner.Alive()) {
        sawDead = true;
        continue;
      }
      entry.call(args...);
    }
    if (sawDead) DropDeadOwners();
  }

  void Clear() { entries_.reset(); }

 private:
  // Keeps an owner's life block readable for as long as some list version names it.
  class OwnerHold {
   public:
    explicit OwnerHold(LifeBlock* life) : life_(life) {
      if (life_ != nullptr) life_->Retain();
    }
    OwnerHold(const OwnerHold& other) : OwnerHold(other.life_) {}
    OwnerHold(OwnerHold&& other) noexcept : life_(std::exchange(other.life_, nullptr)) {}
    OwnerHold& operator=(OwnerHold other) noexcept {
      std::swap(life_, other.life_);
      return *this;
    }
    ~OwnerHold() {
      if (life_ != nullptr) life_->Release();
    }
    /// Unowned subscriptions are always alive.
    bool Alive() const { return life_ == nullptr || life_->alive; }

   private:
    LifeBlock* life_;
  };

  struct Entry {
    explicit Entry(LifeBlock* ownerLife) : owner(ownerLife), token(NextToken()) {}
    OwnerHold owner;
    const void* target = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};
    EventToken token;
    std::function<void(Args...)> call;
  };
  using List = std::vector<Entry>;

  static EventToken NextToken() {
    static EventToken next = 0;
    return ++next;
  }

  template <class T>
  static LifeBlock* OwnerLife(T* target) {
    if constexpr (std::is_base_of_v<Object, T>) {
      return static_cast<const Object*>(target)->Life();
    } else {
      return nullptr;
    }
  }

  template <class M>
  static std::array<unsigned char, 2 * sizeof(void*)> MethodKey(M method) {
    static_assert(sizeof(M) <= 2 * sizeof(void*), "member pointer too large for a key");
    std::array<unsigned char, 2 * sizeof(void*)> key{};
    std::memcpy(key.data(), &method, sizeof(M));
    return key;
  }

  // Lists are copied on write, so a running Invoke keeps its own snapshot.
  void Add(Entry entry) {
    auto next = entries_ ? std::make_shared<List>(*entries_) : std::make_shared<List>();
    next->push_back(std::move(entry));
    entries_ = std::move(next);
  }

  template <class Match>
  void RemoveLastMatching(Match match) {
    if (Empty()) return;
    for (size_t i = entries_->size(); i-- > 0;) {
      if (!match((*entries_)[i])) continue;
      auto next = std::make_shared<List>(*entries_);
      next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
      entries_ = std::move(next);
      return;
    }
  }

  void DropDeadOwners() {
    auto next = std::make_shared<List>();
    for (const Entry& entry : *entries_) {
      if (entry.owner.Alive()) next->push_back(entry);
    }
    entries_ = std::move(next);
  }

  std::shared_ptr<const List> entries_;
};

template <class... Args>
class StaticEvent : public Event<Args...> {
 public:
  StaticEvent() {
    Statics::Register([this] { this->Clear(); });
  }
};

}  // namespace Engine
