// `Scene`: owns the scene objects of one level and drives their lifecycle, frame by frame.
//
// A running scene delivers every lifecycle call described in behaviour.h; a dormant scene (the
// template store) holds objects that never receive any. Loading brackets the creation of a whole
// scene: between BeginLoad and FinishLoad objects are made silently, then FinishLoad runs every
// OnCreate before any OnEnable. Everything is single-threaded and deterministic for a given
// frame-time sequence.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"

namespace Engine {

/// A world-wide service stepped by the scene (physics is one).
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  /// Runs in every physics step, after the behaviours' OnPhysicsStep.
  virtual void PhysicsStep(float step) { (void)step; }
  /// Runs once at the end of every frame, before memory of destroyed objects is freed.
  virtual void FrameEnd() {}
};

class Scene {
 public:
  enum class Mode { Running, Dormant };

  explicit Scene(std::string name, Mode mode = Mode::Running);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  /// Destroys every object (OnDisable and OnDestroy run, so saving components save).
  ~Scene();

  const std::string& Name() const { return name_; }
  bool IsDormant() const { return mode_ == Mode::Dormant; }
  /// The active scene names the level keys; a running scene is made active by the runner.
  void MakeActive();
  static Scene* Active();

  /// A new empty object, active, under `parent` (world origin when none).
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  /// Copies a whole object tree (from this or any other scene, templates included). The copy's
  /// local placement is the original's, under `parent`.
  SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
  /// As above, placed at a world position and rotation.
  SceneObject& Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                           Transform* parent = nullptr);
  /// Destroys an object and its children at once; memory goes at frame end.
  void Destroy(SceneObject& object);
  /// Destroys one component (never the transform) at once.
  void Destroy(Component& component);
  /// Destroys every object, as quitting does (OnDisable and OnDestroy run).
  void DestroyAllObjects();

  void BeginLoad();
  void FinishLoad();
  bool IsLoading() const { return loading_; }

  /// One frame of `unscaledDelta` seconds (see behaviour.h for the order).
  void Frame(float unscaledDelta);
  /// Sends OnApplicationPause to every created behaviour on an active object.
  void SendApplicationPause(bool paused);
  void SendApplicationQuit();

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& object : objects_) {
      if (!Findable(object.get(), includeInactive)) continue;
      if (T* found = object->GetComponent<T>()) return found;
    }
    return nullptr;
  }

  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> found;
    for (const auto& object : objects_) {
      if (!Findable(object.get(), includeInactive)) continue;
      for (const auto& c : object->Components()) {
        T* match = c->template As<T>();
        if (match != nullptr && c->IsAlive()) found.push_back(match);
      }
    }
    return found;
  }

  /// First active object with that tag, in creation order.
  SceneObject* FindWithTag(const std::string& tag) const;
  /// First active object with that name, in creation order.
  SceneObject* Find(const std::string& name) const;
  /// Top-level objects, in creation order.
  std::vector<SceneObject*> Roots() const;
  size_t ObjectCount() const;
  /// Changes whenever any scene's tree may have changed: an object made, destroyed, switched on
  /// or off, or moved under another parent; a component added or destroyed. A reader that walked
  /// the tree keeps what it found and looks again only when this moved on.
  static uint64_t StructureStamp() { return structureStamp_; }
  /// The same but for objects switched on or off or moved under another parent
  /// (SceneObject::TreeStamp says where): while it stands, every tree holds the objects and
  /// components it held, only some branches switched or moved.
  static uint64_t ShapeStamp() { return shapeStamp_; }
  /// Behaviours called in that phase each frame (diagnostics and benchmarks).
  size_t TickedCount(TickPhase phase) const;

  RoutineScheduler& Routines() { return routines_; }

  /// The scene's one system of type T (made on first use with `T(Scene&)`, stepped with the
  /// scene, destroyed after every object of the scene).
  template <class T>
  T& System() {
    const void* key = ComponentTypeKey<T>();
    for (auto& [owned, system] : ownedSystems_) {
      if (owned == key) return static_cast<T&>(*system);
    }
    auto made = std::make_unique<T>(*this);
    T& result = *made;
    AddSystem(result);
    ownedSystems_.emplace_back(key, std::move(made));
    return result;
  }
  void AddSystem(SceneSystem& system);
  void RemoveSystem(SceneSystem& system);

 private:
  friend class SceneObject;
  friend class Behaviour;
  friend class Transform;

  /// A reusable list of objects, so activation changes allocate nothing in steady state; nested
  /// activations (from callbacks) each take their own.
  class ScratchList {
   public:
    explicit ScratchList(Scene& scene);
    ~ScratchList();
    std::vector<SceneObject*>& Items() { return *items_; }

   private:
    Scene& scene_;
    std::unique_ptr<std::vector<SceneObject*>> items_;
  };

  bool LifecycleLive() const { return mode_ == Mode::Running && !loading_; }
  static bool Findable(const SceneObject* object, bool includeInactive);
  SceneObject& Adopt(std::unique_ptr<SceneObject> object);

  // Activation and lifecycle delivery.
  void OnHierarchyActivityChanged(SceneObject& root);
  void OnActiveSelfChanged(SceneObject& object);
  static void MarkBranchChanged(SceneObject* object, uint64_t stamp);
  void DeliverActivityChanges(SceneObject& root);
  void CollectActivityChanges(SceneObject& object, std::vector<SceneObject*>& changed);
  void DeliverCreateAndEnable(const std::vector<SceneObject*>& objects);
  /// Calls deliver(behaviour) for each live behaviour of `object`, in component order. By
  /// index: a callback may add components, which are then reached too.
  template <class Deliver>
  static void ForEachLiveBehaviour(SceneObject& object, Deliver&& deliver);
  void DeliverCreate(Behaviour& behaviour);
  void DeliverEnable(Behaviour& behaviour);
  void DeliverDisable(Behaviour& behaviour, bool objectDeactivated);
  void DeliverDestroy(Behaviour& behaviour);
  void OnBehaviourEnabledChanged(Behaviour& behaviour);
  void OnComponentAdded(SceneObject& object, Component& component);

  // Ticking.
  /// Receivers of pause and quit, taken before any of them runs.
  std::vector<Ref<Behaviour>> CreatedBehavioursOnActiveObjects() const;
  void RunPendingStarts();
  void RunTicks(TickPhase phase);
  void RegisterTicks(Behaviour& behaviour);
  void UnregisterTick(Behaviour& behaviour, TickPhase phase);
  void CompactTicks(TickPhase phase);
  void RunPhysicsSteps();
  void Cleanup();

  SceneObject& CopyAndRemap(const SceneObject& original, Transform* parent,
                            std::vector<SceneObject*>& made);
  void CopyTree(const SceneObject& original, Transform* parent, ObjectRemap& remap,
                std::vector<SceneObject*>& made);
  static void PreOrder(SceneObject& root, std::vector<SceneObject*>& out);
  static void ShapeChanged() { shapeStamp_ = ++structureStamp_; }
  static inline uint64_t structureStamp_ = 0;
  static inline uint64_t shapeStamp_ = 0;

  std::string name_;
  Mode mode_;
  bool loading_ = false;
  double physicsAccumulator_ = 0.0;
  // Systems outlive the memory of the objects that use them.
  std::vector<std::pair<const void*, std::unique_ptr<SceneSystem>>> ownedSystems_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  bool hasDeadObjects_ = false;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  std::vector<Ref<SceneObject>> objectsWithDeadComponents_;
  std::vector<Ref<Behaviour>> pendingStarts_;
  std::array<std::vector<Behaviour*>, kTickPhaseCount> ticks_;
  std::array<bool, kTickPhaseCount> ticksDirty_{};
  std::vector<SceneSystem*> systems_;
  std::vector<std::unique_ptr<std::vector<SceneObject*>>> scratchFree_;
  RoutineScheduler routines_;
};

inline void Destroy(SceneObject& object) { object.GetScene().Destroy(object); }
inline void Destroy(Component& component) { component.Owner().GetScene().Destroy(component); }

}  // namespace Engine
