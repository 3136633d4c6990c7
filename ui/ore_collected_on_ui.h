// `OreCollectedOnUI`: the HUD's per-kind ore list. One row per ore kind in the
// backpack, made from a row template under a start point, showing the kind's
// icon and count; a kind's row goes when its last ore leaves the stack, and the
// rows below it close up, so the list never has a gap or two rows in one place.
// The counts are rebuilt from the saved stack at every load.
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine {
class RectTransform;
class SceneObject;
template <class T> class Describer;
} // namespace Engine

namespace Lodestride {

class OreCollectedView;
class OreTable;

class OreCollectedOnUI : public Engine::Behaviour {
public:
  /// Gives each kind's icon (`hudSprite`); also which names a saved stack may
  /// hold.
  Engine::Ref<OreTable> oreTable;
  /// One row, carrying an OreCollectedView.
  Engine::Ref<Engine::SceneObject> oreCountHudTemplate;
  /// Canvas units from one row down to the next.
  float distance = 0.0f;
  /// The first row's place; rows are made as its children.
  Engine::Ref<Engine::RectTransform> startPosition;
  bool initialized = false;

  struct TrackedOre {
    std::string name;
    int count = 0;
    /// Absent when there was no template or start point to make it from.
    Engine::Ref<Engine::SceneObject> row;
  };

  /// Follows the stack and rebuilds the list from the saved stack, once.
  void OnCreate() override;
  void OnDestroy() override;

  void OreCollected(const std::string &oreName);
  /// An ore kind the list does not show changes nothing.
  void OreRemoved(const std::string &oreName);
  /// Ores of the saved stack the miner dropped at load; like `count` removals
  /// at once.
  void LoadedOresDropped(const std::string &oreName, int count);

  /// The kinds shown, top row first.
  const std::vector<TrackedOre> &Tracked() const { return tracked_; }

  static void Describe(Engine::Describer<OreCollectedOnUI> &d);

private:
  TrackedOre *Find(const std::string &oreName);
  Engine::SceneObject *MakeRow(const std::string &oreName);
  static void ShowCount(const TrackedOre &ore);
  /// Row i sits i rows below the start.
  void PlaceRows();
  void Remove(const std::string &oreName, int count);

  std::vector<TrackedOre> tracked_;
};

} // namespace Lodestride
