// `LetterSignpost`: the signpost by the spawn point with the letter pinned to it; walking into
// it opens the letter (which shows only the first time).
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine {
class Collider;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class LetterPopup;

class LetterSignpost : public Engine::Behaviour {
 public:
  static constexpr const char* kPlayerTag = "Player";

  Engine::Ref<LetterPopup> letter;

  void OnTriggerEnter(Engine::Collider& other) override;

  static void Describe(Engine::Describer<LetterSignpost>& d);
};

}  // namespace Lodestride
