/*
 * Turns two sorted pair lists into trigger callbacks. Each step, Deliver compares `current_` with
 * `previous_`, queues what it finds in `events_`, sends that through DeliverPair and DeliverSide,
 * then makes this step's list the previous one. FrameEnd uses the same path for exits owed because
 * of colliders in `destroyed_`. Queued events point into the pair lists, so neither list may
 * change until delivery is over.
 */
#include "engine/physics/trigger_contacts.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace Engine {

namespace {

/// Sorted, and no pair twice: what the merge walk of Deliver relies on.
[[maybe_unused]] bool StrictlyAscending(const std::vector<TriggerPair>& pairs) {
  // Equal neighbours count as out of order too, so a duplicate pair fails the check just as a
  // wrong order does.
  const auto outOfOrder = [](const TriggerPair& a, const TriggerPair& b) { return !(a < b); };
  return std::adjacent_find(pairs.begin(), pairs.end(), outOfOrder) == pairs.end();
}

}  // namespace

void TriggerContacts::Deliver() {
  std::sort(current_.begin(), current_.end());
  LODESTRIDE_ASSERT(StrictlyAscending(current_), "each trigger pair is found once per step");
  LODESTRIDE_ASSERT(StrictlyAscending(previous_), "last step's trigger pairs stay sorted");
  events_.clear();
  // Merge walk over both sorted lists: pairs only in `previous_` are exits, only in `current_`
  // enters.
  for (size_t i = 0, j = 0; i < previous_.size(); ++i) {
    while (j < current_.size() && current_[j] < previous_[i]) ++j;
    // With previous (1,2), (1,5) and current (1,5), (2,3), written as registration orders, this
    // loop queues an exit for (1,2); the next queues an enter for (2,3), and (1,5) gets only a
    // stay.
    if (j == current_.size() || !current_[j].SameAs(previous_[i])) {
      events_.push_back({Kind::Exit, &previous_[i]});
    }
  }
  for (size_t i = 0, j = 0; i < current_.size(); ++i) {
    while (j < previous_.size() && previous_[j] < current_[i]) ++j;
    if (j == previous_.size() || !previous_[j].SameAs(current_[i])) {
      events_.push_back({Kind::Enter, &current_[i]});
    }
  }
  for (const TriggerPair& pair : current_) events_.push_back({Kind::Stay, &pair});
  for (const Event& event : events_) DeliverPair(event.kind, *event.pair);
  std::swap(previous_, current_);
  current_.clear();
}

void TriggerContacts::FrameEnd() {
  // Exits may destroy further colliders: their pairs are handled in the next round.
  while (!destroyed_.empty()) {
    // Callbacks below may append to `destroyed_`, so a round handles just the entries present at
    // its start. With two entries and a third added meanwhile, the first two are erased and the
    // third begins the next round.
    const size_t handled = destroyed_.size();
    auto destroyedSide = [&](const TriggerPair& pair) {
      // Taken afresh on each call, since an append may have reallocated the vector.
      const auto first = destroyed_.begin();
      const auto last = first + static_cast<std::ptrdiff_t>(handled);
      return (!pair.a && std::find(first, last, pair.a.RawPointer()) != last) ||
             (!pair.b && std::find(first, last, pair.b.RawPointer()) != last);
    };
    events_.clear();
    for (const TriggerPair& pair : previous_) {
      if (destroyedSide(pair)) events_.push_back({Kind::Exit, &pair});
    }
    for (const Event& event : events_) DeliverPair(Kind::Exit, *event.pair);
    // Must come before the handled entries are erased, because the predicate still searches them.
    std::erase_if(previous_, destroyedSide);
    destroyed_.erase(destroyed_.begin(), destroyed_.begin() + static_cast<std::ptrdiff_t>(handled));
  }
}

void TriggerContacts::ColliderDestroyed(Collider& collider) { destroyed_.push_back(&collider); }

void TriggerContacts::DeliverPair(Kind kind, const TriggerPair& pair) {
  // Looked up again before each side: the first side's callbacks may remove the other.
  if (Collider* b = Reachable(pair.b, pair.proxyB, pair.orderB, kind)) {
    DeliverSide(kind, pair.proxyA, pair.orderA, *b);
  }
  if (Collider* a = Reachable(pair.a, pair.proxyA, pair.orderA, kind)) {
    DeliverSide(kind, pair.proxyB, pair.orderB, *a);
  }
}

void TriggerContacts::DeliverSide(Kind kind, int proxy, uint64_t order, Collider& other) {
  if (!world_.IsRegistered(proxy, order)) return;
  const Collider& self = world_.ColliderAt(proxy);
  const Rigidbody* body = world_.BodyAt(proxy);
  // `receivers_` works as a stack: this call owns the slots from `first` to `end` and trims them
  // afterwards. Indices, unlike iterators, stay valid if a nested delivery grows the vector.
  const size_t first = receivers_.size();
  CollectReceivers(self.Owner());
  if (body != nullptr && &body->Owner() != &self.Owner()) CollectReceivers(body->Owner());
  const size_t end = receivers_.size();
  for (size_t i = first; i < end; ++i) {
    // An earlier receiver may have removed this collider from the world; the remaining ones then
    // hear nothing.
    if (!world_.IsRegistered(proxy, order)) break;
    Behaviour* receiver = receivers_[i].Get();
    if (receiver != nullptr && receiver->IsActiveAndEnabled()) Call(*receiver, kind, other);
  }
  receivers_.resize(first);
}

Collider* TriggerContacts::Reachable(const Ref<Collider>& collider, int proxy, uint64_t order,
                                     Kind kind) const {
  if (kind != Kind::Exit) return world_.IsRegistered(proxy, order) ? collider.Get() : nullptr;
  if (Collider* alive = collider.Get()) return alive;
  // A dead collider's raw pointer is handed out only while `destroyed_` lists it, as its memory is
  // still there until then.
  return RecentlyDestroyed(collider.RawPointer()) ? collider.RawPointer() : nullptr;
}

bool TriggerContacts::RecentlyDestroyed(const Collider* collider) const {
  return std::find(destroyed_.begin(), destroyed_.end(), collider) != destroyed_.end();
}

void TriggerContacts::CollectReceivers(const SceneObject& object) {
  for (const auto& component : object.Components()) {
    if (!component->IsAlive()) continue;
    if (Behaviour* behaviour = component->As<Behaviour>()) receivers_.emplace_back(behaviour);
  }
}

void TriggerContacts::Call(Behaviour& receiver, Kind kind, Collider& other) {
  switch (kind) {
    case Kind::Enter: receiver.OnTriggerEnter(other); break;
    case Kind::Stay: receiver.OnTriggerStay(other); break;
    case Kind::Exit: receiver.OnTriggerExit(other); break;
  }
}

}  // namespace Engine
