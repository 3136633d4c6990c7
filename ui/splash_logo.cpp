#include "ui/splash_logo.h"

#include <cmath>

#include "engine/content/describe.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"

namespace Quillon {
namespace {

constexpr Engine::OwnerLog kLog{"SplashLogo"};
/// The loading screen comes a little after the pause asked for.
constexpr float kLoaderDelay = 0.1f;

}  // namespace

void SplashLogo::OnCreate() { SetAlpha(0.0f); }

void SplashLogo::SetAlpha(float alpha) {
  if (canvas) canvas->SetAlpha(alpha);
}

bool SplashLogo::FadeHasLength() const { return std::isfinite(fadeDuration) && fadeDuration > 0.0f; }

Engine::Routine SplashLogo::Fade(bool in) {
  // The alpha is set before t moves on, so the fade in ends one step short of 1 and the logo
  // holds at that value.
  for (float t = 0.0f; t < 1.0f; t += Engine::Time::DeltaTime() / fadeDuration) {
    SetAlpha(in ? t : 1.0f - t);
    co_await Engine::NextFrame{};
  }
}

Engine::Routine SplashLogo::Run() {
  if (!FadeHasLength()) {
    // A fade of no length would never end, or end at once after a division by zero.
    kLog.Warning("fadeDuration is " + std::to_string(fadeDuration) + " on " + Owner().Name() +
                 ": the logo shows and goes without fading");
    SetAlpha(1.0f);
    co_await Engine::WaitSeconds{duration};
    SetAlpha(0.0f);
    co_return;
  }
  co_await Fade(true);
  co_await Engine::WaitSeconds{duration};
  co_await Fade(false);
  SetAlpha(0.0f);
}

std::vector<std::string> SplashLogo::Problems() const {
  if (FadeHasLength()) return {};
  return {"SplashLogo.fadeDuration: a fade needs a length above 0 seconds, not " +
          std::to_string(fadeDuration)};
}

void SplashLogo::Describe(Engine::Describer<SplashLogo>& d) {
  d.Field("canvas", &SplashLogo::canvas);
  d.Field("fadeDuration", &SplashLogo::fadeDuration);
  d.Field("duration", &SplashLogo::duration);
}

void SplashScreenController::OnStart() {
  OnSplashScreenStarted.Invoke();
  StartRoutine(ShowLogos());
}

Engine::Routine SplashScreenController::ShowLogos() {
  for (const Engine::Ref<SplashLogo>& logo : splashLogos) {
    if (logo) co_await logo->Run();
  }
  OnAllLogosShowed.Invoke();
  co_await Engine::WaitSeconds{secondsAfterLogosToLoad + kLoaderDelay};
  if (screenLoader) screenLoader->SetActive(true);
}

void SplashScreenController::Describe(Engine::Describer<SplashScreenController>& d) {
  d.Field("splashLogos", &SplashScreenController::splashLogos);
  d.Field("secondsAfterLogosToLoad", &SplashScreenController::secondsAfterLogosToLoad);
  d.Field("startingSceneIndex", &SplashScreenController::startingSceneIndex);
  d.Field("screenLoader", &SplashScreenController::screenLoader);
}

}  // namespace Quillon
