// Recording probe for lifecycle tests: a behaviour that writes "name.Callback" into a shared
// journal for every lifecycle call it receives, and can run a hook inside any of them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"

namespace TestSupport {

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

class Probe : public Engine::Behaviour {
 public:
  /// Runs inside the callback of that name ("OnCreate", "OnUpdate", ...), after journaling.
  std::map<std::string, std::function<void(Probe&)>> hooks;
  bool ticks = true;

  void OnCreate() override { Note("OnCreate"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnStart() override { Note("OnStart"); }
  void OnPhysicsStep() override {
    if (!ticks) return Behaviour::OnPhysicsStep();
    Note("OnPhysicsStep");
  }
  void OnUpdate() override {
    if (!ticks) return Behaviour::OnUpdate();
    Note("OnUpdate");
  }
  void OnLateUpdate() override {
    if (!ticks) return Behaviour::OnLateUpdate();
    Note("OnLateUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "OnPause" : "OnResume"); }
  void OnApplicationQuit() override { Note("OnQuit"); }

 private:
  void Note(const std::string& callback) {
    Journal().push_back(Owner().Name() + "." + callback);
    auto it = hooks.find(callback);
    if (it != hooks.end()) {
      auto hook = it->second;
      hook(*this);
    }
  }
};

/// Journal entries that end with one of `callbacks` (e.g. {"OnCreate", "OnEnable"}).
inline std::vector<std::string> JournalOf(const std::vector<std::string>& callbacks) {
  std::vector<std::string> picked;
  for (const std::string& entry : Journal()) {
    for (const std::string& callback : callbacks) {
      const std::string suffix = "." + callback;
      if (entry.size() >= suffix.size() &&
          entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0) {
        picked.push_back(entry);
      }
    }
  }
  return picked;
}

}  // namespace TestSupport
