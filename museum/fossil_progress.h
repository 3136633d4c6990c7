// What the saves say of a level's fossils: each collection its fossils name, how many of its
// pieces were found, whether it counts as found, and the museum rewards still waiting. Read off
// the level's fossils (picked up and put away ones included) and the saved keys alone, so the
// museum and the sim's report agree with what a restart would show.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Scene;
}  // namespace Engine

namespace Lodestride {

struct CollectionProgress {
  std::string collection;
  /// Collectable pieces found ("FossilCollection-" + collection).
  int found = 0;
  /// Pieces in the collection, as its fossil definitions say (0 when no piece of it lies here).
  int total = 0;
};

/// Found once its ground fossil was revealed or any of its pieces was found.
bool CollectionFound(std::string_view collection);

/// Every collection of the level's fossils, in the order the level first names it.
std::vector<CollectionProgress> CollectionsOf(const Engine::Scene& level);

/// Collectable fossils found ("FossilCollected-" + id) plus collections whose ground fossil was
/// revealed ("GroundFossil_" + collection).
int FossilsFound(const Engine::Scene& level);

/// The HUD's count of rewards waiting ("FossilRewards") once it keeps one; until then the
/// collections whose reward waits (collection + "_Reward").
int MuseumRewardsPending(const Engine::Scene& level);

}  // namespace Lodestride
