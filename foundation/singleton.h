// Ways a scene-wide service is reached from anywhere.
//
// `Singleton<T>`: lazily found in the active scene, or made on an object of its own that survives
// scene loads; once the application quits or the instance is destroyed it answers nothing for
// the rest of the run. T names itself for that object through `static const char* FullTypeName()`.
// `BaseInstance<T>`: lazily found, never made. `SingletonClaim<T>`: the class registers itself at
// creation through ClaimSingleton; a newcomer loses its component. A destroyed instance reads as
// absent through `Ref`, so a new scene's service replaces it without anyone clearing the field.
#pragma once

#include <mutex>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/statics.h"

namespace QuilResources::QuilUtils {

template <class T>
class Singleton : public Engine::Behaviour {
 public:
  static T* Instance() {
    if (shuttingDown.Get()) return nullptr;
    std::lock_guard<std::mutex> guard(m_Lock);
    if (!instance.Get()) instance = FindInActiveScene();
    if (!instance.Get()) instance = CreateInActiveScene();
    return instance.Get().Get();
  }

  void OnApplicationQuit() override { shuttingDown = true; }
  void OnDestroy() override { shuttingDown = true; }

 protected:
  static inline Engine::StaticValue<bool> shuttingDown{false};
  static inline std::mutex m_Lock;
  static inline Engine::StaticValue<Engine::Ref<T>> instance{Engine::Ref<T>()};

 private:
  static Engine::Ref<T> FindInActiveScene() {
    Engine::Scene* scene = Engine::Scene::Active();
    return scene != nullptr ? Engine::Ref<T>(scene->FindObjectOfType<T>()) : Engine::Ref<T>();
  }

  static Engine::Ref<T> CreateInActiveScene() {
    Engine::Scene* scene = Engine::Scene::Active();
    if (scene == nullptr) {
      Engine::Log::Error(std::string(T::FullTypeName()) + " asked for with no active scene");
      return {};
    }
    Engine::SceneObject& holder = scene->CreateObject(std::string(T::FullTypeName()) + " (Singleton)");
    holder.SetKeepAcrossLoads(true);
    return Engine::Ref<T>(&holder.AddComponent<T>());
  }
};

}  // namespace QuilResources::QuilUtils

namespace Lodestride {

template <class T>
class BaseInstance : public Engine::Behaviour {
 public:
  /// The cached instance, looked up in the active scene when absent; never made.
  static T* Instance() {
    if (!instance.Get()) {
      Engine::Scene* scene = Engine::Scene::Active();
      if (scene != nullptr) instance = Engine::Ref<T>(scene->FindObjectOfType<T>());
    }
    return instance.Get().Get();
  }
  /// True for the one instance the accessor answers; only that one may load and save.
  bool IsTheInstance() const { return Instance() == static_cast<const T*>(this); }

 protected:
  static inline Engine::StaticValue<Engine::Ref<T>> instance{Engine::Ref<T>()};
};

/// Base of the classes that register themselves at creation; `Base` lets a class keep another
/// behaviour base.
template <class T, class Base = Engine::Behaviour>
class SingletonClaim : public Base {
 public:
  static T* Instance() { return instance.Get().Get(); }

 protected:
  /// Registers this component, or destroys it (only the component) when an instance is
  /// already present and answers false; the caller then skips the rest of its creation.
  bool ClaimSingleton() {
    if (instance.Get()) {
      Engine::Destroy(*this);
      return false;
    }
    instance = Engine::Ref<T>(static_cast<T*>(this));
    return true;
  }

  static inline Engine::StaticValue<Engine::Ref<T>> instance{Engine::Ref<T>()};
};

}  // namespace Lodestride
