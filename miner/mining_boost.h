// `MiningBoost`: the mining gauge. Every swing fills it a little; swings that stop for a while
// let it drain. Full, it grants its powers to the miner for a few seconds, then starts empty.
#pragma once

#include "data/special_effect_type.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"

namespace Engine {
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class MiningBoost : public Engine::Behaviour {
 public:
  enum class BoostState { FillingUp = 0, Active = 1, Decaying = 2 };

  /// Swings that fill the gauge.
  int numberOfHitsToActivate = 100;
  /// Swings' worth of fill lost per second while draining.
  int decaySpeed = 20;
  /// Seconds without a swing before the gauge drains.
  float maxTimeBetweenHits = 2.0f;
  /// Seconds the powers stay on.
  int boostTime = 10;
  SpecialEffectType boostPowers = static_cast<SpecialEffectType>(
      static_cast<int>(SpecialEffectType::Reach) | static_cast<int>(SpecialEffectType::Speed));
  BoostState state = BoostState::FillingUp;
  float currentHits = 0.0f;
  float hitTimer = 0.0f;
  float boostTimer = 0.0f;

  /// The fill, 0..1.
  static inline Engine::StaticEvent<float> OnBoostFillChange;
  /// The powers switched on (true) or off (false).
  static inline Engine::StaticEvent<bool, SpecialEffectType> OnBoostChanged;

  /// One swing of the miner.
  void MinerHit();

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<MiningBoost>& d);

 private:
  void WaitForHits(float deltaTime);
  void Decay(float deltaTime);
  void RunDown(float deltaTime);
  void AnnounceFill();
};

}  // namespace Lodestride
