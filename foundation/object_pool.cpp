/*
 * Hands out and takes back copies of the templates in `objects`, by name. OnCreate has to run
 * first: it registers the single instance, through which the static entry points find the pool,
 * and fills one idle list per accepted definition. GetObject leads to Take, which reuses the
 * oldest idle copy or makes a new one. PoolObject leads to Return, which lists the object again
 * and queues its move under the pool for OnUpdate. The companion's flags and the object's serial
 * keep one object from being handled twice.
 */
#include "foundation/object_pool.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "foundation/pool_object_deactivation_caller.h"

namespace QuilResources::QuilUtils {

using Engine::Log;
using Engine::Ref;
using Engine::SceneObject;

namespace {

constexpr Engine::OwnerLog kLog{"ObjectPool"};

}  // namespace

void ObjectPool::Describe(Engine::Describer<ObjectPool>& d) {
  d.Record("objects", &ObjectPool::objects, [](Engine::Describer<ObjectDefinition>& r) {
    r.Field("id", &ObjectDefinition::id);
    r.Field("go", &ObjectDefinition::go);
    r.Field("qty", &ObjectDefinition::qty);
  });
}

Engine::SceneObject* ObjectPool::GetObject(const std::string& name, Engine::Vector3 position,
                                           Engine::Quaternion rotation, bool activate) {
  ObjectPool* current = Instance();
  // Checking the name here lets Take index its maps with operator[]: an unknown name would
  // otherwise add an empty list and fall on definition 0.
  if (current == nullptr || current->definitionsById_.count(name) == 0) {
    Log::Error("There is not an Object of name " + (name.empty() ? std::string("<empty>") : name) +
               " in pool.");
    return nullptr;
  }
  return current->Take(name, position, rotation, activate);
}

// Reached in two ways, with at most one Return. Called directly, it clears `activated`, so the
// companion's OnDisable does nothing during SetActive(false). When something else deactivates the
// object, OnDisable clears the flag and calls this, and the object is already switched off.
void ObjectPool::PoolObject(Engine::SceneObject& go) {
  ObjectPool* current = Instance();
  auto* companion = go.GetComponent<PoolObjectDeactivationCaller>();
  // Already in an idle list (a holder with an old reference may have switched it on again):
  // listing it twice would hand it to two takers.
  if (companion != nullptr && companion->idle) {
    kLog.Warning(go.Name() + " is already back in the pool; not taken back twice");
    companion->activated = false;
    go.SetActive(false);
    return;
  }
  // Cleared first, so the deactivation below cannot return the object a second time.
  if (companion != nullptr) companion->activated = false;
  go.SetActive(false);
  // With no pool, or one that is inactive in the scene, the object is only switched off and joins
  // no list.
  if (current == nullptr || !current->Owner().ActiveInHierarchy()) return;
  current->Return(go);
}

size_t ObjectPool::IdleCount(const std::string& name) const {
  const auto it = pool_.find(name);
  if (it == pool_.end()) return 0;
  return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(),
                                           [](const Ref<SceneObject>& o) { return bool(o); }));
}

const ObjectPool::ObjectDefinition* ObjectPool::Definition(const std::string& name) const {
  const auto it = definitionsById_.find(name);
  return it != definitionsById_.end() ? &objects[it->second] : nullptr;
}

void ObjectPool::OnCreate() {
  // A second pool removes its own owner and stays unregistered, so its OnDestroy reports nothing.
  if (Instance() != nullptr && Instance() != this) {
    Engine::Destroy(Owner());
    return;
  }
  instance_ = Ref<ObjectPool>(this);
  registered_ = true;
  for (size_t i = 0; i < objects.size(); ++i) {
    ObjectDefinition& definition = objects[i];
    if (definitionsById_.count(definition.id) != 0) {
      kLog.Error("Duplicate definition " + definition.id + " skipped");
      continue;
    }
    if (!definition.go) {
      kLog.Error("Definition " + definition.id + " has no template; skipped");
      continue;
    }
    // Makes the list even when qty is 0, since ListsAgree expects one per definition.
    pool_[definition.id];
    // The index counts skipped entries too: with a duplicate at index 1, the third definition
    // keeps index 2. Reordering `objects` later would break the lookup.
    definitionsById_[definition.id] = i;
    definitionOrder_.push_back(definition.id);
    Prepare(definition);
  }
  LODESTRIDE_ASSERT(ListsAgree(), "one idle list and one place in the order per definition");
}

bool ObjectPool::ListsAgree() const {
  return pool_.size() == definitionsById_.size() && definitionOrder_.size() == definitionsById_.size();
}

void ObjectPool::Prepare(ObjectDefinition& definition) {
  Engine::Transform& home = GetTransform();
  for (int i = 0; i < definition.qty; ++i) {
    SceneObject& copy = Owner().GetScene().Instantiate(*definition.go, home.Position(),
                                                       Engine::Quaternion::Identity(), &home);
    copy.SetName(definition.id);
    if (copy.GetComponent<PoolObjectDeactivationCaller>() == nullptr) {
      copy.AddComponent<PoolObjectDeactivationCaller>();
    }
    // On a fresh copy `activated` is still false, so this deactivation does not go through
    // PoolObject; the copy is listed by hand below.
    copy.SetActive(false);
    copy.GetComponent<PoolObjectDeactivationCaller>()->idle = true;
    pool_[definition.id].emplace_back(&copy);
  }
}

SceneObject* ObjectPool::Take(const std::string& name, Engine::Vector3 position,
                              Engine::Quaternion rotation, bool activate) {
  auto& idle = pool_[name];
  // Entries destroyed meanwhile, or switched on by someone else, are not idle any more.
  while (!idle.empty() && (!idle.front() || idle.front()->ActiveSelf())) {
    // An object switched on by others loses its place here. Clearing `idle` lets a later
    // PoolObject accept it instead of refusing it as already back.
    if (SceneObject* stray = idle.front().Get()) {
      stray->GetComponent<PoolObjectDeactivationCaller>()->idle = false;
    }
    idle.pop_front();
  }
  SceneObject* taken = nullptr;
  if (idle.empty()) {
    ObjectDefinition& definition = objects[definitionsById_[name]];
    taken = &Owner().GetScene().Instantiate(*definition.go, position, rotation);
    taken->SetName(name);
    ++definition.instantiations;
  } else {
    taken = idle.front().Get();
    idle.pop_front();
    LODESTRIDE_ASSERT(!taken->GetComponent<PoolObjectDeactivationCaller>()->activated,
                      "an object waiting in its idle list is not in use");
    taken->GetTransform().SetPositionAndRotation(position, rotation);
    // The new serial comes before activation and makes any queued reparent from the former use
    // stale.
    taken->NextSerial();
    taken->SetActive(activate);
  }
  auto* companion = taken->GetComponent<PoolObjectDeactivationCaller>();
  if (companion == nullptr) companion = &taken->AddComponent<PoolObjectDeactivationCaller>();
  companion->idle = false;
  companion->Activate();
  LODESTRIDE_ASSERT(ListsAgree(), "one idle list and one place in the order per definition");
  return taken;
}

void ObjectPool::Return(SceneObject& go) {
  // The object's name picks its list, so a copy renamed by its user is not recognised and stays
  // switched off outside the pool.
  const auto known = definitionsById_.find(go.Name());
  if (known == definitionsById_.end()) {
    kLog.Error(go.Name() + " is not a pooled name; not taken back");
    return;
  }
  auto* companion = go.GetComponent<PoolObjectDeactivationCaller>();
  if (companion == nullptr) companion = &go.AddComponent<PoolObjectDeactivationCaller>();
  companion->idle = true;
  // The delay is the same for each entry, so the queue stays sorted by due time: a return at 5.0 s
  // is due at 5.1 s, behind one made at 4.95 s. ReparentDue relies on this to stop at the first
  // entry not yet due.
  pendingReparents_.push_back({Ref<SceneObject>(&go), go.Serial(),
                              Engine::Time::GameTime() + kReparentDelay});
  pool_[go.Name()].emplace_back(&go);
}

// An object handed out with `activate` false is inactive as well, so ActiveSelf alone could not
// tell it from an idle one.
bool ObjectPool::IsIdle(const SceneObject& go) {
  const auto* companion = go.GetComponent<PoolObjectDeactivationCaller>();
  return companion != nullptr && companion->idle && !companion->activated && !go.ActiveSelf();
}

void ObjectPool::OnUpdate() { ReparentDue(); }

void ObjectPool::ReparentDue() {
  const double now = Engine::Time::GameTime();
  while (!pendingReparents_.empty() && pendingReparents_.front().due <= now) {
    PendingReparent pending = std::move(pendingReparents_.front());
    pendingReparents_.pop_front();
    SceneObject* go = pending.go.Get();
    // Taken again meanwhile: it belongs to its new user now.
    if (go == nullptr || go->Serial() != pending.serial || !IsIdle(*go)) continue;
    go->GetTransform().SetParent(&GetTransform());
  }
}

// Only the moves are dropped: the objects stay in their idle lists, under the parent they have.
void ObjectPool::OnDisable() { pendingReparents_.clear(); }

void ObjectPool::OnDestroy() {
  pendingReparents_.clear();
  if (!registered_) return;
  std::string line = "Instantiations: ";
  for (size_t i = 0; i < definitionOrder_.size(); ++i) {
    const ObjectDefinition& definition = objects[definitionsById_[definitionOrder_[i]]];
    if (i > 0) line += ", ";
    line += definition.id + " = " + std::to_string(definition.instantiations);
  }
  kLog.Info(line);
}

}  // namespace QuilResources::QuilUtils

