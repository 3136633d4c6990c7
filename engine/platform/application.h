// The application around the running scene: pause, resume and quit as the platform reports
// them. Every pause handler runs before the store is written, so what components save when
// the phone sends the game to the background reaches the disk even if the app is then killed.
#pragma once

namespace Engine {

class Scene;

class Application {
 public:
  /// Sends OnApplicationPause(paused) to the scene; on pause, then saves the store once.
  static void Pause(Scene& scene, bool paused);
  /// Sends OnApplicationQuit, destroys every object of the scene (components that save when
  /// destroyed do so), then saves the store.
  static void Quit(Scene& scene);
};

}  // namespace Engine
