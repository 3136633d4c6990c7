// `SplashLogo` and `SplashScreenController`: the maker's logos at start-up, each faded in, held
// and faded out through its canvas group, one after another, announced at the start and the end
// of the sequence; then, after a pause, the loading screen is switched on.
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace Engine {
class CanvasGroup;
class SceneObject;
template <class T>
class Describer;
}  // namespace Engine

namespace Quillon {

class SplashLogo : public Engine::Behaviour {
 public:
  /// Its alpha is the logo's opacity.
  Engine::Ref<Engine::CanvasGroup> canvas;
  /// Seconds of the fade in, and of the fade out.
  float fadeDuration = 1.0f;
  /// Seconds held between them.
  float duration = 2.0f;

  void OnCreate() override;
  /// Fades in, holds and fades out, on game time. A fade of no length (or not a number) is
  /// skipped with a warning: the logo shows at once, and goes at once.
  Engine::Routine Run();

  std::vector<std::string> Problems() const override;
  static void Describe(Engine::Describer<SplashLogo>& d);

 private:
  bool FadeHasLength() const;
  void SetAlpha(float alpha);
  Engine::Routine Fade(bool in);
};

class SplashScreenController : public Engine::Behaviour {
 public:
  static inline Engine::StaticEvent<> OnSplashScreenStarted;
  static inline Engine::StaticEvent<> OnAllLogosShowed;

  /// Shown in list order.
  std::vector<Engine::Ref<SplashLogo>> splashLogos;
  float secondsAfterLogosToLoad = 0.0f;
  /// Kept for the scene order; the loading screen does not read it.
  int startingSceneIndex = 1;
  /// The loading screen, off until the logos are done.
  Engine::Ref<Engine::SceneObject> screenLoader;

  /// Announces the start and runs the logos.
  void OnStart() override;
  static void Describe(Engine::Describer<SplashScreenController>& d);

 private:
  Engine::Routine ShowLogos();
};

}  // namespace Quillon
