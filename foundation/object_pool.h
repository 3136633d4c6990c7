// The scene-wide pool that recycles blocks, ore pieces, coins and effects by name.
//
// Idle objects wait, inactive, in first-in first-out lists. Taking an object gives it a new
// serial (what it stands for changes), returning it happens by deactivating it. A returned
// object moves under the pool 0.1 s later, and only if it is still idle then: a block re-taken
// at once by the streaming window stays where its new user put it. A pool that runs dry grows
// by one copy per request and reports how often at its destruction.
#pragma once

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/describe.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/statics.h"

namespace QuilResources::QuilUtils {

class ObjectPool : public Engine::Behaviour {
 public:
  struct ObjectDefinition {
    /// The pool name; also the name of every copy.
    std::string id;
    /// What is copied.
    Engine::Ref<Engine::SceneObject> go;
    /// Copies made in advance.
    int qty = 0;
    /// Copies made later because the pool ran dry.
    int instantiations = 0;
  };

  static constexpr float kReparentDelay = 0.1f;

  std::vector<ObjectDefinition> objects;

  static void Describe(Engine::Describer<ObjectPool>& d);

  static ObjectPool* Instance() { return instance_.Get().Get(); }

  /// An object named `name` placed at `position`, or nullptr (with a log error) when no
  /// definition has that name. A dry pool makes a new copy, which keeps its template's own
  /// active state; an idle object is set to `activate`.
  static Engine::SceneObject* GetObject(const std::string& name, Engine::Vector3 position,
                                        Engine::Quaternion rotation = Engine::Quaternion::Identity(),
                                        bool activate = true);
  /// Puts `go` back: deactivates it and appends it to its idle list once.
  static void PoolObject(Engine::SceneObject& go);

  /// Idle objects waiting under `name`.
  size_t IdleCount(const std::string& name) const;
  const ObjectDefinition* Definition(const std::string& name) const;

  void OnCreate() override;
  void OnUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct PendingReparent {
    Engine::Ref<Engine::SceneObject> go;
    uint64_t serial;
    double due;
  };

  Engine::SceneObject* Take(const std::string& name, Engine::Vector3 position,
                            Engine::Quaternion rotation, bool activate);
  void Return(Engine::SceneObject& go);
  static bool IsIdle(const Engine::SceneObject& go);
  /// Each accepted definition has its idle list and its place in the order, and nothing else has.
  bool ListsAgree() const;
  void Prepare(ObjectDefinition& definition);
  void ReparentDue();

  std::unordered_map<std::string, std::deque<Engine::Ref<Engine::SceneObject>>> pool_;
  /// Definitions by name; `definitionOrder` keeps the order they were added in.
  std::unordered_map<std::string, size_t> definitionsById_;
  std::vector<std::string> definitionOrder_;
  std::deque<PendingReparent> pendingReparents_;
  bool registered_ = false;

  static inline Engine::StaticValue<Engine::Ref<ObjectPool>> instance_{Engine::Ref<ObjectPool>()};
};

}  // namespace QuilResources::QuilUtils
