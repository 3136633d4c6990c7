/*
 * Gathers the sound player's clips, the lists' first and then the button click, and writes each as
 * a small JSON object, with the music loop and its volume beside them.
 */
#include "app/web_sounds.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "feedback/audio/lodestride_audios.h"

namespace Lodestride {
namespace {

using nlohmann::json;

json ClipJson(const Engine::AudioClip& clip) {
  return {{"name", clip.Name()}, {"file", clip.file}, {"length", clip.length}};
}

/// The lists' clips, then the click, each once.
std::vector<const Engine::AudioClip*> EffectClips(const Quillon::Audio::AudioManager& manager) {
  std::vector<const Engine::AudioClip*> clips;
  // Repeats are found by pointer, not by name. Nulls are dropped here, so the caller may
  // dereference every entry.
  const auto add = [&clips](const Engine::AudioClip* clip) {
    if (clip != nullptr && std::find(clips.begin(), clips.end(), clip) == clips.end()) clips.push_back(clip);
  };
  for (const Engine::Ref<Quillon::Audio::AudioData>& list : manager.audioDatas) {
    if (!list) continue;
    for (const Engine::Ref<Engine::AudioClip>& clip : list->clips) add(clip.Get());
  }
  add(manager.buttonSound.Get());
  return clips;
}

}  // namespace

std::string WebSoundsJson() {
  // Both keys are set up front, so the early return without a manager still gives the page the
  // full shape.
  json sounds{{"clips", json::array()}, {"music", nullptr}};
  const Audio::LodestrideAudios* player = Audio::LodestrideAudios::Instance();
  const Quillon::Audio::AudioManager* manager = player != nullptr ? player->AudioManager() : nullptr;
  if (manager == nullptr) return sounds.dump();
  for (const Engine::AudioClip* clip : EffectClips(*manager)) sounds["clips"].push_back(ClipJson(*clip));
  if (const Engine::AudioClip* music = manager->music.Get()) {
    json loop = ClipJson(*music);
    loop["volume"] = manager->musicVolume;
    sounds["music"] = std::move(loop);
  }
  // By default dump throws on invalid UTF-8 in a name or path; replace substitutes the bad bytes
  // instead.
  return sounds.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace Lodestride
