// `CoinCollectedOnUI`: the "+39" that punches over the coin counter when coins arrive in a lump
// (a sale at the ore buyer). Callers credit the coins first, then ask for the punch, either here
// or through `CoinPunchCalls` when they sit below the HUD; the scene's first pop-up shows it.
#pragma once

#include <string>

#include "engine/core/ref.h"
#include "foundation/singleton.h"

namespace Engine {
class Animator;
class Label;
class SceneObject;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class CoinCollectedOnUI : public BaseInstance<CoinCollectedOnUI> {
 public:
  static constexpr const char* kPunchTrigger = "punch";
  static constexpr const char* kInactiveTrigger = "inactive";

  /// The pop-up's visible part; hidden at creation.
  Engine::Ref<Engine::SceneObject> holder;
  Engine::Ref<Engine::Label> valueText;
  bool initialized = false;
  /// The animator on the pop-up's own object, taken at creation.
  Engine::Ref<Engine::Animator> anim;

  /// Shows `additionalChar` and `value` as amount text ("+1.5K") with a punch, on the scene's
  /// pop-up; nothing happens without one.
  static void ShowWithPunchAnimation(double value, const std::string& additionalChar);
  /// Lets the animation take the pop-up away.
  void Hide();

  /// Takes the animator, hides the holder and answers the calls from below the HUD, once.
  void OnCreate() override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<CoinCollectedOnUI>& d);

 private:
  void Punch(double value, const std::string& additionalChar);
  /// Only the pop-up the calls reach answers, however many the scene holds.
  void PunchAsked(double value, const std::string& additionalChar);
};

}  // namespace Lodestride
