// `LodestrideAudios`: the game's sound player. It hears the game's events and
// plays each as a song key of its sound manager, some at a volume and a random
// pitch of their own:
//
//   an ore picked up onto the stack   "CollectOre"   volume 0.1, pitch 1.2..1.4
//   the pickaxe upgraded              "UpgradeTool"  volume 1,   pitch 0.9..1.1
//   a pickaxe strike                  "Mine"         volume 1,   pitch 0.8..1.2
//   a sale at the ore buyer           "SellOre"      the source's volume as it
//   is, its pitch a ground fossil uncovered         "FossilDiscover" the
//   source's volume as it is, its pitch
//
// A pick-up sounds once the stack has taken the piece: a piece a full stack
// refuses makes no sound, nor does each ore a building hands over. Reached
// through its singleton accessor; one made by the accessor (none in the scene)
// has no manager and plays nothing.
#pragma once

#include <string>
#include <string_view>

#include "engine/content/describe.h"
#include "engine/core/ref.h"
#include "feedback/audio/audio_manager.h"
#include "foundation/singleton.h"

namespace Engine {
class Sprite;
class Transform;
} // namespace Engine

namespace Lodestride {
class UpgradeData;
} // namespace Lodestride

namespace Lodestride::Audio {

class LodestrideAudios
    : public QuilResources::QuilUtils::Singleton<LodestrideAudios> {
public:
  static const char *FullTypeName() {
    return "Lodestride.Audio.LodestrideAudios";
  }

  Engine::Ref<Quillon::Audio::AudioManager> audioManager;

  Quillon::Audio::AudioManager *AudioManager() const {
    return audioManager.Get();
  }

  /// Subscribes to the events above.
  void OnCreate() override;
  /// Only removes the subscriptions: unlike other singletons it leaves the
  /// accessor working, which then finds or makes another sound player.
  void OnDestroy() override;

  static void Describe(Engine::Describer<LodestrideAudios> &d);

private:
  void OrePickedUp(const std::string &ore);
  void Upgraded(UpgradeData &data);
  void Mined();
  void SoldOre();
  void FossilRevealed(const std::string &collection, Engine::Sprite *icon,
                      Engine::Transform &fossil);
  /// `songKey` at `volume` and a pitch drawn from pitchMin..pitchMax.
  void PlayPitched(std::string_view songKey, float volume, float pitchMin,
                   float pitchMax);
};

} // namespace Lodestride::Audio
