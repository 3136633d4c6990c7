// `MinerStack`: the miner's ore-stack part. It counts the carried ores by runs of one kind, flies
// collected pieces onto the back and stacks them in a pile of walls, levels and columns, hands
// pieces over when ores are taken off, shows the sell balloon, and saves and loads the stack.
//
// The part keeps the carried ores and its flags; the tuning, the capacity and the visible pile
// (`Miner::blocksInBackpack`, which other code reads) are the miner's fields, so every call gets
// the miner it works for.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "miner/balloon_timer.h"

namespace Engine {
class Transform;
}  // namespace Engine

namespace Lodestride {

class CollectableOre;
class Miner;

class MinerStack {
 public:
  /// Consecutive carried ores of one kind, bottom first; a saved count of any size costs one run.
  struct OreRun {
    std::string name;
    int count = 0;
  };

  /// Carried ores, whatever number of visible pieces stands for them.
  int BlocksCollected() const { return carriedCount_; }
  const std::vector<OreRun>& CarriedOres() const { return blocksCollected_; }
  /// Every ore kind ever taken onto the stack (mined or handed over), comma-separated, first
  /// taken first.
  const std::string& TypeOfMinedOres() const { return typeOfMinedOres_; }
  /// The loaded stack has been reported (size and, when full, capacity reached).
  bool StackSizeInitialized() const { return stackSizeInitialized_; }

  /// Takes `ore` onto the stack, with `newBlock` flying to the back over `time` seconds when
  /// given; a full stack hands the piece back to the ground. True when the stack took it.
  bool CollectBlock(Miner& miner, CollectableOre* newBlock, float time, const std::string& ore);
  /// A piece picked up from the ground, flying at the usual time. True when the stack took it.
  bool CollectBlock(Miner& miner, CollectableOre& newBlock);
  /// An ore by name; a piece is made only when the pile needs a new slot. `time` <= 0 picks the
  /// usual flight time.
  void CollectBlock(Miner& miner, const std::string& oreName, float time);
  /// Takes up to `quantity` ores off the top and hands over the pieces that showed them, topmost
  /// first; the caller owns those pieces.
  std::vector<Engine::Transform*> GetOres(Miner& miner, int quantity);
  /// Local offset in the pile of visible piece `numberOfVisualBlocks` (counted from 1).
  static Engine::Vector3 GetOreBackpackPosition(const Miner& miner, int numberOfVisualBlocks);
  /// Raises OnStackSizeChanged with the pile's (walls, levels, columns).
  static void UpdateStackSize(const Miner& miner);
  void CapacityChanged(Miner& miner, int newCapacity);
  /// A new character model: the pile moves to its root.
  static void SetBackpack(Miner& miner, Engine::Ref<Engine::Transform> top,
                          Engine::Ref<Engine::Transform> root);
  void ActivateSellOresBalloon(Miner& miner);

  /// Reads the saved stack and reports it a moment later. The stack is capped to the first
  /// capacity the backpack shop announces, before or after this load, or to the miner's own
  /// when no shop has spoken by the report.
  void LoadStack(Miner& miner);
  /// Writes the stack; does nothing until the saved stack has been read.
  void SaveMiner(const Miner& miner) const;

 private:
  void LoadCarriedOres(const Miner& miner, const std::string& saved);
  void LoadBackpackPieces(Miner& miner, const std::string& saved);
  void ReportLoadedStack(Miner& miner);
  /// Drops the loaded ores (and their pieces) beyond the capacity, from the top.
  void CapLoadedStack(Miner& miner);
  void AddCarried(const std::string& name, int count);
  std::string RemoveTopCarried();
  void NoteOreType(const std::string& name);
  static void FlyToBackpack(Miner& miner, CollectableOre& piece, float time, int slot,
                            bool hideOnArrival);
  static void PlaceOnBackpack(const Miner& miner, CollectableOre& piece, int slot);
  void HideSellOresBalloon(const Miner& miner);

  /// The carried ores as runs of one kind, bottom first: names and counts, not pieces or blocks.
  std::vector<OreRun> blocksCollected_;
  /// The sum of the runs' counts.
  int carriedCount_ = 0;
  std::string typeOfMinedOres_;
  bool stackLoaded_ = false;
  bool stackSizeInitialized_ = false;
  /// A capacity has been announced (or the report came first): a loaded stack is capped to it.
  bool capacityKnown_ = false;
  /// Shows once per filling: taking ores off re-arms it.
  BalloonTimer sellOresBalloonTimer_;
};

}  // namespace Lodestride
