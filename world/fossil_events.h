// `FossilEvents`: what the collectable fossils announce, held at the world's layer so the zones,
// which count the fossils found in them, hear it without knowing the museum above. The
// collectable fossil names these as its own (`CollectableFossil::OnFossilFound`).
#pragma once

#include "engine/core/event.h"

namespace Engine {
class Transform;
}  // namespace Engine

namespace Lodestride {

class FossilDefinition;

class FossilEvents {
 public:
  /// A fossil popped out of the rock and was saved as found.
  static inline Engine::StaticEvent<const FossilDefinition&> OnFossilFound;
  /// The player picked a landed fossil up; the transform is its visual.
  static inline Engine::StaticEvent<const FossilDefinition&, Engine::Transform*> OnFossilCollected;
  /// The found count of the fossil's collection reached the collection's total.
  static inline Engine::StaticEvent<const FossilDefinition&> OnFossilCollectionCompleted;
};

}  // namespace Lodestride
