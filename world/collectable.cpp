#include "world/collectable.h"

#include "engine/content/describe.h"
#include "engine/physics/collider.h"

namespace Lodestride {

void Collectable::OnTriggerEnter(Engine::Collider& other) {
  if (!other.Owner().CompareTag(kPlayerTag)) return;
  ShowCollectEffect();
  OnCollectableCollected.Invoke(value);
  OnCollectableInstanceCollected.Invoke(value);
}

void Collectable::ShowCollectEffect() {
  Engine::SceneObject* effect = collectFX.Get();
  if (effect == nullptr) return;
  // After the first pick-up the effect no longer follows the pooled piece: bring it here.
  Engine::Transform& place = effect->GetTransform();
  place.SetParent(nullptr);
  place.SetPosition(GetTransform().Position());
  effect->SetActive(true);
}

void Collectable::Describe(Engine::Describer<Collectable>& d) {
  d.Field("value", &Collectable::value);
  d.Field("collectFX", &Collectable::collectFX);
}

}  // namespace Lodestride
