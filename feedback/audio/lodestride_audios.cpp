/*
 * Turns gameplay events into sounds. OnCreate hooks five handlers to static events of the miner,
 * the buildings and the fossils, and OnDestroy unhooks the same five. Pick-ups, pickaxe upgrades
 * and strikes go through PlayPitched, which adds a random pitch, while sales and fossils call the
 * manager's Play with the key alone. The manager is fetched when an event fires, and without one
 * the event passes in silence.
 */
#include "feedback/audio/lodestride_audios.h"

#include "data/upgrade_data.h"
#include "economy/building_ore_buyer.h"
#include "economy/building_upgradable.h"
#include "feedback/audio/sound_random.h"
#include "miner/miner.h"
#include "museum/ground_fossil.h"

namespace Lodestride::Audio {

void LodestrideAudios::OnCreate() {
  Miner::OnOrePickedUp.Subscribe(this, &LodestrideAudios::OrePickedUp);
  Building_Upgradable::OnUpgrade.Subscribe(this, &LodestrideAudios::Upgraded);
  Miner::OnMine.Subscribe(this, &LodestrideAudios::Mined);
  Building_OreBuyer::OnAnySellOre.Subscribe(this, &LodestrideAudios::SoldOre);
  GroundFossil::OnFossilRevealed.Subscribe(this,
                                           &LodestrideAudios::FossilRevealed);
}

// The events are static members, not tied to this object's lifetime, so a handler added to
// OnCreate needs its matching Unsubscribe here.
void LodestrideAudios::OnDestroy() {
  Miner::OnOrePickedUp.Unsubscribe(this, &LodestrideAudios::OrePickedUp);
  Building_Upgradable::OnUpgrade.Unsubscribe(this, &LodestrideAudios::Upgraded);
  Miner::OnMine.Unsubscribe(this, &LodestrideAudios::Mined);
  Building_OreBuyer::OnAnySellOre.Unsubscribe(this, &LodestrideAudios::SoldOre);
  GroundFossil::OnFossilRevealed.Unsubscribe(this,
                                             &LodestrideAudios::FossilRevealed);
}

void LodestrideAudios::OrePickedUp(const std::string &) {
  PlayPitched("CollectOre", 0.1f, 1.2f, 1.4f);
}

void LodestrideAudios::Upgraded(UpgradeData &data) {
  // The event passes the base type. The cast gives null for anything but a PickaxeUpgradeData, so
  // other upgrades make no sound here.
  if (dynamic_cast<PickaxeUpgradeData *>(&data) != nullptr)
    PlayPitched("UpgradeTool", 1.0f, 0.9f, 1.1f);
}

void LodestrideAudios::Mined() { PlayPitched("Mine", 1.0f, 0.8f, 1.2f); }

void LodestrideAudios::SoldOre() {
  if (Quillon::Audio::AudioManager *manager = AudioManager())
    manager->Play("SellOre");
}

void LodestrideAudios::FossilRevealed(const std::string &, Engine::Sprite *,
                                      Engine::Transform &) {
  if (Quillon::Audio::AudioManager *manager = AudioManager())
    manager->Play("FossilDiscover");
}

void LodestrideAudios::PlayPitched(std::string_view songKey, float volume,
                                   float pitchMin, float pitchMax) {
  Quillon::Audio::AudioManager *manager = AudioManager();
  if (manager == nullptr)
    return;
  // Reached only with a manager, so a sound that can't play draws no number from the sounds'
  // random stream.
  manager->Play(songKey, volume,
                Quillon::Audio::SoundRandom().Range(pitchMin, pitchMax));
}

void LodestrideAudios::Describe(Engine::Describer<LodestrideAudios> &d) {
  d.Field("audioManager", &LodestrideAudios::audioManager);
}

} // namespace Lodestride::Audio
