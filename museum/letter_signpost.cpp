/*
 * Passes the player's entry into the trigger on to the letter, which decides itself whether to
 * show; other colliders are ignored.
 */
#include "museum/letter_signpost.h"

#include "engine/content/describe.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "museum/letter_popup.h"

namespace Lodestride {

void LetterSignpost::Describe(Engine::Describer<LetterSignpost>& d) { d.Field("letter", &LetterSignpost::letter); }

void LetterSignpost::OnTriggerEnter(Engine::Collider& other) {
  if (letter && other.Owner().CompareTag(kPlayerTag)) letter->Activate();
}

}  // namespace Lodestride
