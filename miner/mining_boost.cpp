// The mining gauge: filled by the swings, drained when they stop, and the boost's time.
#include "miner/mining_boost.h"

#include <algorithm>

#include "engine/content/describe.h"
#include "engine/core/time.h"
#include "world/miner_events.h"

namespace Lodestride {

void MiningBoost::Describe(Engine::Describer<MiningBoost>& d) {
  d.Field("numberOfHitsToActivate", &MiningBoost::numberOfHitsToActivate);
  d.Field("decaySpeed", &MiningBoost::decaySpeed);
  d.Field("maxTimeBetweenHits", &MiningBoost::maxTimeBetweenHits);
  d.Field("boostTime", &MiningBoost::boostTime);
  // Registered as flags because one value can combine several powers, as the default does with
  // Reach and Speed.
  d.Flags("boostPowers", &MiningBoost::boostPowers,
          {{"Strength", SpecialEffectType::Strength},
           {"Reach", SpecialEffectType::Reach},
           {"DoubleOres", SpecialEffectType::DoubleOres},
           {"Speed", SpecialEffectType::Speed},
           {"Magnet", SpecialEffectType::Magnet}});
}

void MiningBoost::OnCreate() { MinerEvents::OnMine.Subscribe(this, &MiningBoost::MinerHit); }

void MiningBoost::OnDestroy() { MinerEvents::OnMine.Unsubscribe(this, &MiningBoost::MinerHit); }

// Swings during the boost neither fill the gauge nor lengthen the boost.
void MiningBoost::MinerHit() {
  if (state == BoostState::Active) return;
  // A swing also stops a drain: the gauge leaves Decaying with whatever fill remains and builds on
  // it.
  state = BoostState::FillingUp;
  // Draining leaves fractional fills, hence the cap: with 100 swings needed, 99.4 plus one swing
  // gives 100, not 100.4, so the announced fill does not pass 1.
  currentHits = std::min(currentHits + 1.0f, static_cast<float>(numberOfHitsToActivate));
  hitTimer = maxTimeBetweenHits;
  AnnounceFill();
  if (currentHits < static_cast<float>(numberOfHitsToActivate)) return;
  // State and timer are set before the event, so a listener already finds the boost running.
  state = BoostState::Active;
  boostTimer = static_cast<float>(boostTime);
  OnBoostChanged.Invoke(true, boostPowers);
}

void MiningBoost::OnUpdate() {
  const float deltaTime = Engine::Time::DeltaTime();
  switch (state) {
    case BoostState::FillingUp:
      WaitForHits(deltaTime);
      break;
    case BoostState::Decaying:
      Decay(deltaTime);
      break;
    case BoostState::Active:
      RunDown(deltaTime);
      break;
  }
}

void MiningBoost::WaitForHits(float deltaTime) {
  // The timer starts at zero, so a gauge that has had no swing yet stays in FillingUp.
  if (hitTimer <= 0.0f) return;
  hitTimer = std::max(0.0f, hitTimer - deltaTime);
  if (hitTimer <= 0.0f) state = BoostState::Decaying;
}

void MiningBoost::Decay(float deltaTime) {
  // An empty gauge stays in Decaying but announces nothing more until the next swing.
  if (currentHits <= 0.0f) return;
  // Scaled by frame time: at 20 per second, a fill of 50 swings is gone after 2.5 seconds.
  currentHits = std::max(0.0f, currentHits - deltaTime * static_cast<float>(decaySpeed));
  AnnounceFill();
}

// The emptied gauge is announced by the next swing, not here.
void MiningBoost::RunDown(float deltaTime) {
  boostTimer = std::max(0.0f, boostTimer - deltaTime);
  if (boostTimer > 0.0f) return;
  // Reset before the event, so a swing made by a listener already counts toward the next boost.
  state = BoostState::FillingUp;
  currentHits = 0.0f;
  OnBoostChanged.Invoke(false, boostPowers);
}

void MiningBoost::AnnounceFill() {
  OnBoostFillChange.Invoke(currentHits / static_cast<float>(numberOfHitsToActivate));
}

}  // namespace Lodestride
