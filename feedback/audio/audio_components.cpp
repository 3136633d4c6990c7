/*
 * Ties the type names that content uses to the C++ classes behind them, assets in one registry and
 * components in another.
 */
#include "feedback/audio/audio_components.h"

#include "engine/content/asset_registry.h"
#include "engine/content/component_registry.h"
#include "feedback/audio/audio_data.h"
#include "feedback/audio/audio_list_player.h"
#include "feedback/audio/audio_manager.h"
#include "feedback/audio/button_click_sound.h"
#include "feedback/audio/lodestride_audios.h"
#include "feedback/audio/sound_button.h"

namespace Lodestride::Audio {

// Content finds a type by the string given here, so a class can be renamed or moved to another
// namespace while its string stays as it is.
void RegisterAudioComponents() {
  Engine::AssetRegistry::Register<Quillon::Audio::AudioData>("AudioData");
  Engine::AssetRegistry::Register<Quillon::Audio::AudioManager>("AudioManager");
  Engine::ComponentRegistry::Register<Quillon::Audio::AudioListPlayer>("AudioListPlayer");
  Engine::ComponentRegistry::Register<LodestrideAudios>("LodestrideAudios");
  Engine::ComponentRegistry::Register<SoundButton>("SoundButton");
  Engine::ComponentRegistry::Register<ButtonClickSound>("ButtonClickSound");
}

}  // namespace Lodestride::Audio
