/*
 * Forwards pause and quit to the scene first and saves the prefs last; a resume saves nothing.
 */
#include "engine/platform/application.h"

#include "engine/core/scene.h"
#include "engine/store/prefs.h"

namespace Engine {

void Application::Pause(Scene& scene, bool paused) {
  scene.SendApplicationPause(paused);
  if (paused) Prefs::Save();
}

void Application::Quit(Scene& scene) {
  scene.SendApplicationQuit();
  scene.DestroyAllObjects();
  Prefs::Save();
}

}  // namespace Engine
