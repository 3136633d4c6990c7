/*
 * Owns a scene's objects and drives their lifecycle callbacks, ticks, physics steps and routines.
 * Creating, copying, reparenting or switching objects changes the tree first and then delivers
 * OnCreate, OnEnable or OnDisable through guarded helpers that check flags on each behaviour. An
 * enabled behaviour waits in pendingStarts_ for OnStart and only then joins the tick lists.
 * Destroyed objects and components are just marked dead; their memory stays until Cleanup at the
 * end of Frame, so raw pointers held by running loops remain valid. Callbacks may re-enter the
 * scene, which is why flags are set before calls and checked again after them.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/active_scene.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"

namespace Engine {
namespace {

StaticValue<std::string>& ActiveName() {
  static StaticValue<std::string> name{std::string()};
  return name;
}

StaticValue<Scene*>& ActiveScene() {
  static StaticValue<Scene*> scene{nullptr};
  return scene;
}

// Physics catches up at most this much game time per frame, so a stall cannot snowball.
constexpr double kMaxPhysicsCatchUp = 1.0 / 3.0;

}  // namespace

const std::string& ActiveSceneName() { return ActiveName().Get(); }
void SetActiveSceneName(std::string name) { ActiveName() = std::move(name); }

Scene::Scene(std::string name, Mode mode) : name_(std::move(name)), mode_(mode) { ShapeChanged(); }

Scene::~Scene() {
  // Runs first, while the members that the OnDisable and OnDestroy callbacks may reach still exist
  // and this scene can still be the active one.
  DestroyAllObjects();
  if (ActiveScene().Get() == this) {
    ActiveScene() = nullptr;
    SetActiveSceneName(std::string());
  }
}

void Scene::DestroyAllObjects() {
  // Roots() returns a list of its own, so detaching objects doesn't disturb the loop. A root
  // already destroyed by an earlier callback is turned away by Destroy.
  for (SceneObject* root : Roots()) Destroy(*root);
}

void Scene::MakeActive() {
  ActiveScene() = this;
  SetActiveSceneName(name_);
}

Scene* Scene::Active() { return ActiveScene().Get(); }

SceneObject& Scene::Adopt(std::unique_ptr<SceneObject> object) {
  ShapeChanged();
  objects_.push_back(std::move(object));
  // Objects are held by pointer, so the reference survives growth of objects_.
  return *objects_.back();
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
  SceneObject& object = Adopt(std::make_unique<SceneObject>(*this, std::move(name)));
  if (parent != nullptr) {
    object.GetTransform().Attach(parent);
    // Remembered so that a later move can still stamp the branch being left.
    object.knownParent_ = &parent->Owner();
    object.RefreshActiveInHierarchy();
  }
  return object;
}

SceneObject& Scene::Instantiate(const SceneObject& original, Transform* parent) {
  std::vector<SceneObject*> made;
  SceneObject& copy = CopyAndRemap(original, parent, made);
  // The whole tree is copied and its references remapped before the first callback runs.
  if (LifecycleLive()) DeliverCreateAndEnable(made);
  return copy;
}

SceneObject& Scene::Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                                Transform* parent) {
  // Placed before the lifecycle runs, so OnCreate and OnEnable see the final position.
  std::vector<SceneObject*> made;
  SceneObject& copy = CopyAndRemap(original, parent, made);
  copy.GetTransform().SetPositionAndRotation(position, rotation);
  if (LifecycleLive()) DeliverCreateAndEnable(made);
  return copy;
}

// Works in two passes: every object and component gets its entry in the remap first, and only then
// are references rewritten. In a single pass, a reference to a later sibling would find no entry
// yet. The root copy is at the front because CopyTree records a parent before its children.
SceneObject& Scene::CopyAndRemap(const SceneObject& original, Transform* parent,
                                 std::vector<SceneObject*>& made) {
  ObjectRemap remap;
  CopyTree(original, parent, remap, made);
  for (SceneObject* object : made) {
    for (auto& component : object->components_) component->RemapReferences(remap);
  }
  return *made.front();
}

void Scene::CopyTree(const SceneObject& original, Transform* parent, ObjectRemap& remap,
                     std::vector<SceneObject*>& made) {
  SceneObject& copy = Adopt(std::make_unique<SceneObject>(*this, original.name_));
  made.push_back(&copy);
  copy.tag_ = original.tag_;
  copy.layer_ = original.layer_;
  copy.activeSelf_ = original.activeSelf_;
  remap.Add(&original, &copy);
  Transform& transform = copy.GetTransform();
  transform.CopyLocalFrom(original.GetTransform());
  remap.Add(&original.GetTransform(), &transform);
  transform.Attach(parent);
  copy.knownParent_ = parent != nullptr ? &parent->Owner() : nullptr;
  copy.RefreshActiveInHierarchy();
  for (const auto& component : original.components_) {
    // The copy already has its own transform, filled above; dead components still waiting for
    // Cleanup are left out.
    if (component.get() == original.transform_ || !component->IsAlive()) continue;
    if (component->cloner_ == nullptr) {
      Log::Error("Component of " + original.name_ + " cannot be copied; skipped");
      continue;
    }
    std::unique_ptr<Component> clone = component->cloner_(*component);
    clone->owner_ = &copy;
    remap.Add(component.get(), clone.get());
    copy.components_.push_back(std::move(clone));
  }
  for (Transform* child : original.GetTransform().Children()) {
    if (child->Owner().IsAlive()) CopyTree(child->Owner(), &transform, remap, made);
  }
}

template <class Deliver>
void Scene::ForEachLiveBehaviour(SceneObject& object, Deliver&& deliver) {
  // Indexed, with the size read anew each time, because a callback may add components and
  // reallocate the vector. The component itself stays in place on the heap.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.IsBehaviour() && c.IsAlive()) deliver(static_cast<Behaviour&>(c));
  }
}

// Lists parents before their children, which sets the order of the callbacks.
void Scene::PreOrder(SceneObject& root, std::vector<SceneObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.GetTransform().Children()) PreOrder(child->Owner(), out);
}

// Runs in passes over the whole tree: mark, disable, destroy, then kill. Every OnDisable pass is
// over before the first OnDestroy, and the objects are marked dead last, so handles to them still
// work inside the callbacks.
void Scene::Destroy(SceneObject& object) {
  if (!object.IsAlive() || object.beingDestroyed_) return;
  ShapeChanged();
  std::vector<SceneObject*> tree;
  PreOrder(object, tree);
  // Marks the whole tree before any callback, so a nested Destroy on a member of it returns at
  // once.
  for (SceneObject* o : tree) o->beingDestroyed_ = true;
  for (SceneObject* o : tree) {
    const bool wasActive = o->activeInHierarchy_;
    // Cleared before OnDisable, so DeliverEnable refuses a behaviour that a callback tries to
    // enable again.
    o->activeInHierarchy_ = false;
    if (!wasActive) continue;
    ForEachLiveBehaviour(*o, [this](Behaviour& b) { DeliverDisable(b, true); });
  }
  for (SceneObject* o : tree) {
    ForEachLiveBehaviour(*o, [this](Behaviour& b) { DeliverDestroy(b); });
  }
  object.GetTransform().Detach();
  for (SceneObject* o : tree) o->MarkDestroyed();
  hasDeadObjects_ = true;
}

void Scene::Destroy(Component& component) {
  if (!component.IsAlive()) return;
  ShapeChanged();
  SceneObject& owner = component.Owner();
  if (&component == owner.transform_) {
    Log::Error("The transform of " + owner.Name() + " cannot be destroyed on its own");
    return;
  }
  if (component.IsBehaviour()) {
    auto& behaviour = static_cast<Behaviour&>(component);
    DeliverDisable(behaviour, true);
    DeliverDestroy(behaviour);
  }
  component.MarkDestroyed();
  // Kept as a Ref: if the owner is destroyed too, Cleanup skips the entry and the components go
  // with the object. An owner listed twice has no dead components left on the second visit.
  objectsWithDeadComponents_.emplace_back(&owner);
}

void Scene::BeginLoad() { loading_ = true; }

void Scene::FinishLoad() {
  // Without a matching BeginLoad this does nothing, so a repeated call delivers no second round.
  if (!loading_) return;
  loading_ = false;
  if (mode_ != Mode::Running) return;
  std::vector<SceneObject*> all;
  for (SceneObject* root : Roots()) PreOrder(*root, all);
  DeliverCreateAndEnable(all);
}

void Scene::DeliverCreateAndEnable(const std::vector<SceneObject*>& objects) {
  // Objects destroyed by an earlier callback keep their memory until frame end; skip them.
  const auto onLiveActiveObjects = [&objects](auto deliver) {
    for (size_t k = 0; k < objects.size(); ++k) {
      SceneObject& o = *objects[k];
      if (o.IsAlive() && o.activeInHierarchy_) ForEachLiveBehaviour(o, deliver);
    }
  };
  // Two sweeps, so that OnCreate has run across the set before the first OnEnable, which may rely
  // on its neighbours being set up. OnCreate also reaches disabled behaviours, OnEnable doesn't.
  onLiveActiveObjects([this](Behaviour& b) { DeliverCreate(b); });
  onLiveActiveObjects([this](Behaviour& b) { DeliverEnable(b); });
}

void Scene::DeliverCreate(Behaviour& b) {
  if (b.created_) return;
  // Set before the call, so an OnCreate that leads back here doesn't run twice.
  b.created_ = true;
  b.OnCreate();
}

void Scene::DeliverEnable(Behaviour& b) {
  if (!b.IsAlive() || !b.enabled_ || b.enableDelivered_ || !b.Owner().activeInHierarchy_) return;
  DeliverCreate(b);
  // OnCreate may have destroyed, disabled or deactivated the behaviour, so the conditions are
  // tested again.
  if (!b.IsAlive() || !b.enabled_ || !b.Owner().activeInHierarchy_) return;
  b.enableDelivered_ = true;
  b.OnEnable();
  // OnEnable may have switched its own behaviour off; registering it now would leave a disabled
  // behaviour ticking.
  if (!b.enableDelivered_) return;
  // A behaviour that has started before ticks again at once; a new one waits for RunPendingStarts,
  // so OnStart comes before its first tick.
  if (b.started_) {
    RegisterTicks(b);
  } else if (!b.startPending_) {
    b.startPending_ = true;
    pendingStarts_.emplace_back(&b);
  }
}

void Scene::DeliverDisable(Behaviour& b, bool objectDeactivated) {
  // Routines outlive their host's disabling, not its object's deactivation: those of a disabled
  // behaviour stop here too.
  if (objectDeactivated) routines_.StopAll(b);
  if (!b.enableDelivered_) return;
  // Flag and tick entries go before the callback, so a nested disable ends at the check above and
  // OnDisable isn't repeated.
  b.enableDelivered_ = false;
  for (int phase = 0; phase < kTickPhaseCount; ++phase) UnregisterTick(b, static_cast<TickPhase>(phase));
  b.OnDisable();
}

void Scene::DeliverDestroy(Behaviour& b) {
  routines_.StopAll(b);
  // A behaviour that never got OnCreate, such as one on an object that was never active, gets no
  // OnDestroy either.
  if (!b.created_ || b.destroyDelivered_) return;
  b.destroyDelivered_ = true;
  b.OnDestroy();
}

void Scene::OnBehaviourEnabledChanged(Behaviour& b) {
  // On an inactive object only the flag changes; it is read when the object becomes active.
  if (!LifecycleLive() || !b.Owner().activeInHierarchy_) return;
  if (b.enabled_) {
    DeliverEnable(b);
  } else {
    DeliverDisable(b, false);
  }
}

void Scene::OnComponentAdded(SceneObject& object, Component& component) {
  ShapeChanged();
  // A behaviour added while disabled gets no OnCreate here. That comes with its first enabling or
  // a later activation of its object.
  if (!LifecycleLive() || !component.IsBehaviour() || !object.activeInHierarchy_) return;
  DeliverEnable(static_cast<Behaviour&>(component));
}

// `root` moved under another parent: the branches it left and joined both changed.
void Scene::OnHierarchyActivityChanged(SceneObject& root) {
  const uint64_t stamp = ++structureStamp_;
  // The transform already has its new parent, so only knownParent_ still leads to the old branch.
  // It must be stamped before knownParent_ is updated below.
  MarkBranchChanged(root.knownParent_, stamp);
  MarkBranchChanged(&root, stamp);
  root.knownParent_ = root.ParentObject();
  DeliverActivityChanges(root);
}

void Scene::OnActiveSelfChanged(SceneObject& object) {
  MarkBranchChanged(&object, ++structureStamp_);
  DeliverActivityChanges(object);
}

// Stamps the object and its ancestors up to the root, so a change deep in the tree shows on each
// object above it.
void Scene::MarkBranchChanged(SceneObject* object, uint64_t stamp) {
  for (SceneObject* o = object; o != nullptr; o = o->ParentObject()) o->treeStamp_ = stamp;
}

// Collects all changes before calling anything, since callbacks may alter the tree. Every
// collected object changed the same way as the root, so the root's state decides between enabling
// and disabling.
void Scene::DeliverActivityChanges(SceneObject& root) {
  ScratchList changed(*this);
  CollectActivityChanges(root, changed.Items());
  if (changed.Items().empty() || !LifecycleLive()) return;
  if (root.activeInHierarchy_) {
    DeliverCreateAndEnable(changed.Items());
    return;
  }
  for (SceneObject* o : changed.Items()) {
    // An earlier callback may have destroyed this object or made it active again.
    if (!o->IsAlive() || o->activeInHierarchy_) continue;
    ForEachLiveBehaviour(*o, [this](Behaviour& b) { DeliverDisable(b, true); });
  }
}

// Borrows a list from the scene's free ones. A change made inside a callback needs a list while
// the outer one is still in use, so each level takes its own.
Scene::ScratchList::ScratchList(Scene& scene) : scene_(scene) {
  if (scene_.scratchFree_.empty()) {
    items_ = std::make_unique<std::vector<SceneObject*>>();
  } else {
    items_ = std::move(scene_.scratchFree_.back());
    scene_.scratchFree_.pop_back();
  }
}

Scene::ScratchList::~ScratchList() {
  // Clearing keeps the capacity, so later changes can reuse the memory.
  items_->clear();
  scene_.scratchFree_.push_back(std::move(items_));
}

void Scene::CollectActivityChanges(SceneObject& object, std::vector<SceneObject*>& changed) {
  const bool before = object.activeInHierarchy_;
  object.RefreshActiveInHierarchy();
  // Where the state stays the same the walk stops: a child switched off by itself stays inactive
  // when its parent is activated, and so does everything below it.
  if (before == object.activeInHierarchy_) return;
  changed.push_back(&object);
  for (Transform* child : object.GetTransform().Children()) {
    CollectActivityChanges(child->Owner(), changed);
  }
}

// The order matters to game code: starts come before any tick, and routines waiting for a frame or
// for time resume between Update and LateUpdate, so OnLateUpdate sees what they moved.
void Scene::Frame(float unscaledDelta) {
  Time::BeginFrame(unscaledDelta);
  RunPendingStarts();
  RunPhysicsSteps();
  RunTicks(TickPhase::Update);
  routines_.RunPhase(RoutineWait::NextFrame);
  RunTicks(TickPhase::LateUpdate);
  routines_.RunPhase(RoutineWait::EndOfFrame);
  Cleanup();
}

void Scene::RunPendingStarts() {
  // Behaviours enabled during a start wait in the same list and start in this pass too.
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Behaviour* b = pendingStarts_[i].Get();
    if (b == nullptr) continue;
    // Cleared before the next check, so a behaviour disabled while waiting can be queued again
    // when it is enabled.
    b->startPending_ = false;
    if (b->started_ || !b->enableDelivered_) continue;
    b->started_ = true;
    b->OnStart();
    // OnStart may have destroyed or disabled the behaviour; then it must not enter the tick lists.
    if (b->IsAlive() && b->enableDelivered_) RegisterTicks(*b);
  }
  pendingStarts_.clear();
}

// Spends saved-up game time in fixed steps and carries the rest over. With a step of 0.02 and a
// frame of 0.05, two steps run and 0.01 stays for the next frame.
void Scene::RunPhysicsSteps() {
  const float step = Time::FixedDeltaTime();
  physicsAccumulator_ += std::min(static_cast<double>(Time::DeltaTime()), kMaxPhysicsCatchUp);
  while (physicsAccumulator_ >= step) {
    physicsAccumulator_ -= step;
    Time::BeginPhysicsStep();
    RunTicks(TickPhase::PhysicsStep);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PhysicsStep(step);
    Time::EndPhysicsStep();
    routines_.RunPhase(RoutineWait::PhysicsStep);
  }
}

void Scene::RunTicks(TickPhase phase) {
  auto& list = ticks_[static_cast<int>(phase)];
  // The count is taken once, so behaviours registered during the phase first tick in its next run.
  // The list is indexed because it may grow meanwhile, and entries removed on the way read as
  // null.
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = list[i];
    if (b == nullptr) continue;
    switch (phase) {
      case TickPhase::PhysicsStep: b->OnPhysicsStep(); break;
      case TickPhase::Update: b->OnUpdate(); break;
      case TickPhase::LateUpdate: b->OnLateUpdate(); break;
    }
  }
  CompactTicks(phase);
}

void Scene::RegisterTicks(Behaviour& b) {
  for (int phase = 0; phase < kTickPhaseCount; ++phase) {
    // An index of 0 or more means already registered, so repeated calls add no second entry.
    if (!b.wantsTick_[phase] || b.tickIndex_[phase] >= 0) continue;
    b.tickIndex_[phase] = static_cast<int>(ticks_[phase].size());
    ticks_[phase].push_back(&b);
  }
}

void Scene::UnregisterTick(Behaviour& b, TickPhase phase) {
  const int p = static_cast<int>(phase);
  const int index = b.tickIndex_[p];
  if (index < 0) return;
  // Empties the slot instead of erasing it, so a running RunTicks loop and the stored indices of
  // other behaviours stay right until CompactTicks.
  ticks_[p][static_cast<size_t>(index)] = nullptr;
  b.tickIndex_[p] = -1;
  ticksDirty_[p] = true;
}

void Scene::CompactTicks(TickPhase phase) {
  const int p = static_cast<int>(phase);
  if (!ticksDirty_[p]) return;
  ticksDirty_[p] = false;
  auto& list = ticks_[p];
  size_t kept = 0;
  for (Behaviour* b : list) {
    if (b == nullptr) continue;
    // Closes the gaps in place and keeps the order. From [A, null, B], B moves from slot 2 to slot
    // 1 and its index must follow, or a later unregister would clear the wrong slot.
    b->tickIndex_[p] = static_cast<int>(kept);
    list[kept++] = b;
  }
  list.resize(kept);
}

// Collects handles before any callback runs, so a behaviour destroyed by an earlier receiver reads
// as absent and is skipped by the senders.
std::vector<Ref<Behaviour>> Scene::CreatedBehavioursOnActiveObjects() const {
  std::vector<Ref<Behaviour>> receivers;
  for (const auto& object : objects_) {
    if (!object->activeInHierarchy_) continue;
    for (Behaviour* b : object->GetComponents<Behaviour>()) {
      if (b->created_) receivers.emplace_back(b);
    }
  }
  return receivers;
}

void Scene::SendApplicationPause(bool paused) {
  for (const Ref<Behaviour>& b : CreatedBehavioursOnActiveObjects()) {
    if (b) b->OnApplicationPause(paused);
  }
}

void Scene::SendApplicationQuit() {
  for (const Ref<Behaviour>& b : CreatedBehavioursOnActiveObjects()) {
    if (b) b->OnApplicationQuit();
  }
}

void Scene::Cleanup() {
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FrameEnd();
  if (!objectsWithDeadComponents_.empty() || hasDeadObjects_) ShapeChanged();
  for (const Ref<SceneObject>& ref : objectsWithDeadComponents_) {
    SceneObject* o = ref.Get();
    if (o == nullptr) continue;
    auto& components = o->components_;
    for (auto& c : components) {
      // Moved aside first, leaving null slots that are erased below. The components are freed only
      // when the graveyard is cleared, after every list is whole again.
      if (!c->IsAlive()) componentGraveyard_.push_back(std::move(c));
    }
    std::erase(components, nullptr);
  }
  objectsWithDeadComponents_.clear();
  componentGraveyard_.clear();
  if (hasDeadObjects_) {
    hasDeadObjects_ = false;
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return !o->IsAlive(); });
  }
  routines_.Collect();
}

bool Scene::Findable(const SceneObject* object, bool includeInactive) {
  // The flag first: it sits in the object, its life in a block of its own.
  return (includeInactive || object->activeInHierarchy_) && object->IsAlive();
}

// Answers the first match in the order the objects were added; inactive objects are not found.
SceneObject* Scene::FindWithTag(const std::string& tag) const {
  for (const auto& object : objects_) {
    if (Findable(object.get(), false) && object->tag_ == tag) return object.get();
  }
  return nullptr;
}

SceneObject* Scene::Find(const std::string& name) const {
  for (const auto& object : objects_) {
    if (Findable(object.get(), false) && object->name_ == name) return object.get();
  }
  return nullptr;
}

std::vector<SceneObject*> Scene::Roots() const {
  std::vector<SceneObject*> roots;
  for (const auto& object : objects_) {
    if (object->IsAlive() && object->GetTransform().Parent() == nullptr) roots.push_back(object.get());
  }
  return roots;
}

// Includes destroyed objects until Cleanup frees them.
size_t Scene::ObjectCount() const { return objects_.size(); }

size_t Scene::TickedCount(TickPhase phase) const {
  const auto& list = ticks_[static_cast<int>(phase)];
  // Skips the null slots that wait for CompactTicks.
  return static_cast<size_t>(std::count_if(list.begin(), list.end(), [](Behaviour* b) { return b != nullptr; }));
}

// Stores a bare pointer without taking ownership, so a system must be removed before it is freed.
// Systems run in the order they were added.
void Scene::AddSystem(SceneSystem& system) { systems_.push_back(&system); }

void Scene::RemoveSystem(SceneSystem& system) { std::erase(systems_, &system); }

}  // namespace Engine
