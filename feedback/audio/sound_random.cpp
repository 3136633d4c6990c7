#include "feedback/audio/sound_random.h"

#include <optional>

#include "engine/core/statics.h"

namespace Quillon::Audio {
namespace {

// Any fixed odd constant: a stream apart from the game's even when both start from one seed.
constexpr uint64_t kSoundSalt = 0x5D0B1E55A0D10ull;

}  // namespace

Engine::RandomStream& SoundRandom() {
  static Engine::StaticValue<std::optional<Engine::RandomStream>> stream{std::nullopt};
  if (!stream.Get()) stream = Engine::RandomStream(Engine::Random::Seed() ^ kSoundSalt);
  return *stream.Get();
}

}  // namespace Quillon::Audio
