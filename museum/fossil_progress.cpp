/*
 * Joins the fossils placed in a level with the saved keys to work out progress, and writes
 * nothing. CollectionsOf folds the fossils into one entry per collection, and the two counting
 * functions use that list so that a collection shared by several fossils counts once.
 */
#include "museum/fossil_progress.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "museum/collectable_fossil.h"
#include "museum/ground_fossil.h"

namespace Lodestride {
namespace {

bool GroundFossilRevealed(std::string_view collection) {
  return SaveSystem::GetInt(SaveKeys::GroundFossil(collection), 0) == 1;
}

void Note(std::vector<CollectionProgress>& collections, const std::string& collection, int total) {
  const auto known = std::find_if(collections.begin(), collections.end(),
                                  [&](const CollectionProgress& c) { return c.collection == collection; });
  if (known != collections.end()) {
    // Zero means the total is not known yet, so a later piece may fill it in. A known total stays:
    // after a piece gives 5, a ground fossil's 0 changes nothing.
    if (known->total == 0) known->total = total;
    return;
  }
  collections.push_back({collection, SaveSystem::GetInt(SaveKeys::FossilCollection(collection), 0), total});
}

}  // namespace

bool CollectionFound(std::string_view collection) {
  return GroundFossilRevealed(collection) || SaveSystem::GetInt(SaveKeys::FossilCollection(collection), 0) >= 1;
}

std::vector<CollectionProgress> CollectionsOf(const Engine::Scene& level) {
  std::vector<CollectionProgress> collections;
  for (const CollectableFossil* fossil : level.FindObjectsOfType<CollectableFossil>(true)) {
    if (const FossilDefinition* definition = fossil->HeldFossil()) {
      Note(collections, definition->collection, definition->collectionTotal);
    }
  }
  // Ground fossils know no total and pass 0. They come after the collectable pieces, so
  // collections named only by ground fossils stand last.
  for (const GroundFossil* fossil : level.FindObjectsOfType<GroundFossil>(true))
    Note(collections, fossil->collection, 0);
  return collections;
}

int FossilsFound(const Engine::Scene& level) {
  int found = 0;
  for (const CollectableFossil* fossil : level.FindObjectsOfType<CollectableFossil>(true)) {
    const FossilDefinition* definition = fossil->HeldFossil();
    if (definition != nullptr && SaveSystem::GetInt(SaveKeys::FossilCollected(definition->id), 0) == 1) ++found;
  }
  for (const CollectionProgress& collection : CollectionsOf(level))
    found += GroundFossilRevealed(collection.collection);
  return found;
}

int MuseumRewardsPending(const Engine::Scene& level) {
  // Tests for the key, not its value, so a stored count of 0 is returned as 0 and does not fall
  // back to counting collections.
  if (SaveSystem::HasKey(SaveKeys::FossilRewards)) return SaveSystem::GetInt(SaveKeys::FossilRewards, 0);
  const std::vector<CollectionProgress> collections = CollectionsOf(level);
  return static_cast<int>(std::count_if(collections.begin(), collections.end(), [](const CollectionProgress& c) {
    return SaveSystem::HasKey(SaveKeys::CollectionReward(c.collection));
  }));
}

}  // namespace Lodestride
