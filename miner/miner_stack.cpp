// The ore-stack part: carried ores, the pile of visible pieces, flights onto it, the sell
// balloon, and the stack's saving and loading.
#include "miner/miner_stack.h"

#include <algorithm>
#include <string_view>

#include "data/ore_table.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "feedback/quil_haptics_vibrator.h"
#include "foundation/generic_coroutines.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "foundation/string_extensions.h"
#include "miner/miner.h"
#include "miner/ores_mined_text.h"
#include "world/collectable_ore.h"

namespace Lodestride {

using Engine::Vector3;
using QuilResources::QuilUtils::GenericCoroutines;

namespace {

constexpr Engine::OwnerLog kLog{"Miner"};

// Rounds up, so a partly filled slot counts as a slot: 7 ores at 3 per slot give (7 + 2) / 3 = 3,
// and 0 ores give 0. A divisor of zero or less gives every ore its own slot instead of dividing by
// zero.
int CeilDiv(int value, int divisor) {
  return divisor <= 0 ? value : (value + divisor - 1) / divisor;
}

void WarnSaved(std::string_view key, const std::string& what) { OresMinedText::WarnSkipped(kLog, key, what); }

bool IsKnownOre(const Miner& miner, const std::string& name) {
  return OresMinedText::IsKnownOre(name, miner.oreTable.Get());
}

float FlightTime(const Miner& miner) {
  return miner.IsMagnetActive() ? miner.magnetCollectOreTime : miner.collectOreTime;
}

}  // namespace

// ---- Collecting ------------------------------------------------------------------------------

bool MinerStack::CollectBlock(Miner& miner, CollectableOre& newBlock) {
  return CollectBlock(miner, &newBlock, FlightTime(miner), newBlock.id);
}

// Both other overloads end here. `newBlock` may be null: the ore is then counted, announced and
// noted under the name `ore`, but nothing joins the pile. With a piece, its own id wins over
// `ore`. False means the stack was full and nothing was counted.
bool MinerStack::CollectBlock(Miner& miner, CollectableOre* newBlock, float time,
                              const std::string& ore) {
  // Tests the count as it would be after this ore: with capacity 10, the tenth ore passes and the
  // eleventh is refused. A running magnet lifts the limit, so the carried count can exceed the
  // capacity.
  if (miner.currentCapacity < carriedCount_ + 1 && !miner.IsMagnetActive()) {
    if (newBlock != nullptr) newBlock->BeNotCollected();
    return false;
  }
  const std::string name = newBlock != nullptr ? newBlock->id : ore;
  AddCarried(name, 1);
  MinerEvents::OnOreCollected.Invoke(name);
  QuilHaptics::QuilHapticsVibrator::VibrateWithDB(Miner::kCollectVibration, &miner, false);
  NoteOreType(name);
  if (newBlock == nullptr) return true;
  newBlock->SetAsBackpack();
  // Out of the ore container: clearing a zone must not take back a piece the stack owns.
  newBlock->GetTransform().SetParent(nullptr, true);
  std::vector<Engine::SerialRef<CollectableOre>>& pile = miner.blocksInBackpack;
  // The count already includes the new ore. At 3 ores per slot, the fourth ore needs 2 slots while
  // the pile has 1, so its piece stays visible in a new slot. The fifth still needs 2, so its
  // piece flies to the top slot and is hidden on landing.
  const bool needsSlot =
      CeilDiv(carriedCount_, miner.blocksForEachBackpackSlot) != static_cast<int>(pile.size());
  // Must come before the flight starts: the pile's size after this line is the one-based slot the
  // piece flies to.
  if (needsSlot) pile.emplace_back(newBlock);
  FlyToBackpack(miner, *newBlock, time, static_cast<int>(pile.size()), !needsSlot);
  UpdateStackSize(miner);
  if (miner.IsFullCapacity() && !miner.IsMagnetActive()) MinerEvents::OnMaxCapacityReached.Invoke();
  const Engine::Ref<Engine::SceneObject>& balloon = miner.sellOresBalloon;
  if (balloon && !balloon->ActiveSelf() && carriedCount_ >= miner.oresForSellOresBalloon) {
    ActivateSellOresBalloon(miner);
  }
  return true;
}

// Carries an ore known only by name. The name is checked before anything is counted, because
// SaveMiner joins names with commas and semicolons. A time of zero or less stands for the usual
// flight time.
void MinerStack::CollectBlock(Miner& miner, const std::string& oreName, float time) {
  if (!OresMinedText::IsSavableName(oreName)) {
    kLog.Error("Refused to carry an ore named \"" + oreName + "\": it cannot be saved");
    return;
  }
  if (time <= 0.0f) time = FlightTime(miner);
  // A piece is fetched only when this ore opens a new slot. At 3 ores per slot, going from 3 to 4
  // carried needs a second piece; going from 4 to 5 does not, and the ore is counted with a null
  // piece.
  const int slotsNeeded = CeilDiv(carriedCount_ + 1, miner.blocksForEachBackpackSlot);
  CollectableOre* piece = nullptr;
  if (static_cast<int>(miner.blocksInBackpack.size()) < slotsNeeded) {
    piece = CollectableOre::GetOre(oreName, miner.GetTransform().Position(),
                                   Engine::Quaternion::Identity(), true);
  }
  CollectBlock(miner, piece, time, oreName);
}

// Keeps the ores as runs in the order they came: two A, one B and one A become A2, B1, A1.
// `carriedCount_` is the sum of the runs, so both must change together. `count` must be above
// zero, since RemoveTopCarried would take an empty top run to -1 and never pop it.
void MinerStack::AddCarried(const std::string& name, int count) {
  if (blocksCollected_.empty() || blocksCollected_.back().name != name) {
    blocksCollected_.push_back({name, 0});
  }
  blocksCollected_.back().count += count;
  carriedCount_ += count;
}

// Takes the ore collected last. At least one ore must be carried, as the last run is read
// unchecked; GetOres ensures this by clamping its quantity. The name is copied first because
// popping the run destroys it.
std::string MinerStack::RemoveTopCarried() {
  OreRun& top = blocksCollected_.back();
  std::string name = top.name;
  if (--top.count == 0) blocksCollected_.pop_back();
  --carriedCount_;
  return name;
}

// Whole entries only: "Ore10" is not already listed because "Ore100" is.
void MinerStack::NoteOreType(const std::string& name) {
  for (std::string_view listed : StringExtensions::Split(typeOfMinedOres_, ',')) {
    if (listed == name) return;
  }
  // The list is saved and loaded with the stack, so a kind already found in an earlier session is
  // not announced as new again.
  if (!typeOfMinedOres_.empty()) typeOfMinedOres_ += ",";
  typeOfMinedOres_ += name;
  MinerEvents::OnNewTypeOfOreCollected.Invoke(name);
}

// ---- Flight and pile -------------------------------------------------------------------------

// Runs on the piece itself: a piece switched off on the way stops flying. The miner may be gone
// by the second half, and the backpack may have been swapped meanwhile.
void MinerStack::FlyToBackpack(Miner& miner, CollectableOre& piece, float time, int slot,
                               bool hideOnArrival) {
  const Engine::Ref<CollectableOre> flying(&piece);
  const Engine::Ref<Miner> self(&miner);
  const Vector3 top =
      miner.backpackTopObj ? miner.backpackTopObj->Position() : miner.GetTransform().Position();
  // The flight has two equal halves, first to the backpack's top, then to the slot; a time of 0.4
  // gives 0.2 each. This half runs after the method has returned, so it holds its values by copy
  // and reads the backpack root only when it starts.
  auto secondHalf = [self, flying, time, slot, hideOnArrival] {
    if (!flying || !self || !self->backpackRootObj) return;
    Engine::Transform& root = *self->backpackRootObj;
    Engine::Transform& moved = flying->GetTransform();
    moved.SetParent(&root, true);
    moved.SetRotation(root.Rotation());
    const Vector3 place = GetOreBackpackPosition(*self, slot);
    auto land = [flying, place, hideOnArrival] {
      if (!flying) return;
      // The flight's end point was fixed when the second half began. Setting the local place on
      // landing puts the piece in its slot even if the backpack has moved since.
      flying->GetTransform().SetLocalPosition(place);
      if (hideOnArrival) flying->Owner().SetActive(false);
    };
    GenericCoroutines::Interpolate(&moved, time / 2.0f, land, flying.Get(),
                                   std::vector<Vector3>{root.Position() + place});
  };
  GenericCoroutines::Interpolate(&piece.GetTransform(), time / 2.0f, secondHalf, &piece,
                                 std::vector<Vector3>{top});
}

// Puts a piece straight into its slot without a flight, for a swapped backpack and for loaded
// pieces. `slot` counts from 1.
void MinerStack::PlaceOnBackpack(const Miner& miner, CollectableOre& piece, int slot) {
  Engine::Transform& placed = piece.GetTransform();
  placed.SetParent(miner.backpackRootObj.Get(), true);
  if (miner.backpackRootObj) placed.SetRotation(miner.backpackRootObj->Rotation());
  placed.SetLocalPosition(GetOreBackpackPosition(miner, slot));
}

// Turns a one-based slot into an offset from the backpack root; 0 is treated as slot 1. Sizes
// below 1 count as 1, which keeps the divisions valid.
Vector3 MinerStack::GetOreBackpackPosition(const Miner& miner, int numberOfVisualBlocks) {
  const int width = std::max(1, miner.backpackWidth);
  const int height = std::max(1, miner.minHeight);
  const int length = std::max(1, miner.backpackLength);
  const int i = std::max(0, numberOfVisualBlocks - 1);
  // Columns spread outward from the middle: width 3 gives x of 0, 1, -1, and width 4 gives -0.5,
  // 0.5, -1.5, 1.5, before spacing.
  const int column = i % width;
  const float side = column % 2 == 1 ? 1.0f : -1.0f;
  const float x = width % 2 == 1 ? side * static_cast<float>((column + 1) / 2)
                                 : side * (static_cast<float>(column / 2) + 0.5f);
  int level = 0;
  int wall = 0;
  // Inside the basic box each wall fills to full height before the next begins; beyond it, whole
  // levels are added over all walls. With width 3, height 2 and length 2, slot 8 is level 0 of
  // wall 1, and slot 13, the first beyond the box's 12, is level 2 of wall 0.
  if (numberOfVisualBlocks <= width * height * length) {
    level = (i % (width * height)) / width;
    wall = i / (width * height);
  } else {
    level = i / (width * length);
    wall = (i % (width * length)) / width;
  }
  const Vector3 spacing = miner.blockDistanceOffset;
  return {spacing.x * x, spacing.y * static_cast<float>(level),
          spacing.z * static_cast<float>(wall)};
}

// Reports walls, levels and columns, in that order, from the number of pieces rather than ores.
// With width 3, height 2 and length 2, 7 pieces give (2, 2, 3) and 13 give (2, 3, 3). The
// divisions round down and add one, so 3 pieces, a full row, already report 2 levels.
void MinerStack::UpdateStackSize(const Miner& miner) {
  const int w = std::max(1, miner.backpackWidth);
  const int h = std::max(1, miner.minHeight);
  const int l = std::max(1, miner.backpackLength);
  const int v = static_cast<int>(miner.blocksInBackpack.size());
  const int walls = std::clamp(v / (h * w) + 1, 1, l);
  int levels = h;
  if (v > h * w * l) {
    levels = h + (v - h * w * l) / (w * l) + 1;
  } else if (v < h * w) {
    levels = v / w + 1;
  }
  const int columns = std::min(v, w);
  MinerEvents::OnStackSizeChanged.Invoke(
      Vector3{static_cast<float>(walls), static_cast<float>(levels), static_cast<float>(columns)});
}

void MinerStack::SetBackpack(Miner& miner, Engine::Ref<Engine::Transform> top,
                             Engine::Ref<Engine::Transform> root) {
  miner.backpackTopObj = top;
  miner.backpackRootObj = root;
  const std::vector<Engine::SerialRef<CollectableOre>>& pile = miner.blocksInBackpack;
  // The slot comes from the index, so a piece that is gone leaves its gap and the others keep
  // their places.
  for (size_t index = 0; index < pile.size(); ++index) {
    if (pile[index]) PlaceOnBackpack(miner, *pile[index].Get(), static_cast<int>(index) + 1);
  }
}

// ---- Taking off ------------------------------------------------------------------------------

// The visible pieces can be fewer than the carried ores ask for (partial takes, a piece that
// failed to load): never take more than there are.
std::vector<Engine::Transform*> MinerStack::GetOres(Miner& miner, int quantity) {
  std::vector<Engine::SerialRef<CollectableOre>>& pile = miner.blocksInBackpack;
  // The clamp keeps RemoveTopCarried from running on an empty stack and turns a negative request
  // into none.
  quantity = std::clamp(quantity, 0, carriedCount_);
  // Taking 4 ores at 3 per slot hands over 2 pieces.
  const int pieces =
      std::min(CeilDiv(quantity, miner.blocksForEachBackpackSlot), static_cast<int>(pile.size()));
  // Judges the count that will be left, since the ores come off only below.
  if (quantity > 0 && carriedCount_ - quantity < miner.currentCapacity)
    MinerEvents::OnMaxCapacityLiberated.Invoke();
  for (int taken = 0; taken < quantity; ++taken)
    MinerEvents::OnOreRemoved.Invoke(RemoveTopCarried());
  std::vector<Engine::Transform*> handed;
  for (int taken = 0; taken < pieces; ++taken) {
    CollectableOre* piece = pile.back().Get();
    pile.pop_back();
    // A piece already gone still uses up one of the pieces to take, so the result can be shorter
    // than `pieces`.
    if (piece == nullptr) continue;
    piece->StopAllRoutines();  // a flight still on its way would fight the new owner
    handed.push_back(&piece->GetTransform());
  }
  HideSellOresBalloon(miner);
  return handed;
}

void MinerStack::CapacityChanged(Miner& miner, int newCapacity) {
  // Compares against the old capacity, so it must run before the assignment below: 10 ores with
  // capacity going from 10 to 15 announce free room. Until ReportLoadedStack has run, nothing is
  // announced here.
  if (stackSizeInitialized_ && carriedCount_ >= miner.currentCapacity &&
      carriedCount_ < newCapacity && !miner.IsMagnetActive()) {
    MinerEvents::OnMaxCapacityLiberated.Invoke();
  }
  miner.currentCapacity = newCapacity;
  // The first capacity the backpack shop announces is the one a loaded stack must fit.
  if (capacityKnown_) return;
  capacityKnown_ = true;
  // If the stack is not loaded yet, LoadStack sees `capacityKnown_` and does the capping itself,
  // so either order of the two calls works.
  if (stackLoaded_) CapLoadedStack(miner);
}

// ---- Sell balloon ----------------------------------------------------------------------------

void MinerStack::ActivateSellOresBalloon(Miner& miner) {
  sellOresBalloonTimer_.Show(miner, miner.sellOresBalloon, static_cast<float>(miner.balloonTime));
}

void MinerStack::HideSellOresBalloon(const Miner& miner) {
  sellOresBalloonTimer_.Rearm();
  if (miner.sellOresBalloon) miner.sellOresBalloon->SetActive(false);
}

// ---- Saving and loading ----------------------------------------------------------------------

void MinerStack::SaveMiner(const Miner& miner) const {
  if (!stackLoaded_) return;  // an unread save must not be overwritten by an empty stack
  // Runs of one kind are merged in order of first appearance: A2, B1, A1 is saved as "A,3;B,1;".
  // The mixed order is lost, so after loading the B comes off first.
  std::vector<OreRun> perKind;
  for (const OreRun& run : blocksCollected_) {
    auto same = std::find_if(perKind.begin(), perKind.end(),
                             [&run](const OreRun& kind) { return kind.name == run.name; });
    if (same == perKind.end()) {
      perKind.push_back(run);
    } else {
      same->count += run.count;
    }
  }
  std::string mined;
  for (const OreRun& kind : perKind) mined += kind.name + "," + std::to_string(kind.count) + ";";
  std::string shown;
  for (const Engine::SerialRef<CollectableOre>& piece : miner.blocksInBackpack) {
    if (!piece) continue;
    if (!shown.empty()) shown += ",";
    shown += piece->id;
  }
  SaveSystem::SetString(SaveKeys::OresMined, mined);
  SaveSystem::SetString(SaveKeys::TypesOfOresMined, typeOfMinedOres_);
  SaveSystem::SetString(SaveKeys::OresInBackpack, shown);
}

// The order matters: the carried ores are read first, then capped if the capacity is known, and
// only then are pieces fetched, because their number follows from the carried count.
// `stackLoaded_` is set after all three reads, which lets SaveMiner write from then on.
void MinerStack::LoadStack(Miner& miner) {
  typeOfMinedOres_ = SaveSystem::GetString(SaveKeys::TypesOfOresMined);
  LoadCarriedOres(miner, SaveSystem::GetString(SaveKeys::OresMined));
  if (capacityKnown_) CapLoadedStack(miner);
  LoadBackpackPieces(miner, SaveSystem::GetString(SaveKeys::OresInBackpack));
  stackLoaded_ = true;
  // Runs on the miner, so it never calls back into a part whose miner is gone.
  GenericCoroutines::DoAfterTime(
      Miner::kStackReportDelay, [this, &miner] { ReportLoadedStack(miner); }, &miner);
}

// A damaged entry is skipped and the rest still load (see OresMinedText).
void MinerStack::LoadCarriedOres(const Miner& miner, const std::string& saved) {
  // Adds to the runs directly, so loaded ores raise no collection events and no vibration.
  for (const OreCount& kind : OresMinedText::Read(saved, miner.oreTable.Get(), kLog)) AddCarried(kind.name, kind.count);
}

// No more pieces than the carried ores need: a piece standing for no ore would never leave.
void MinerStack::LoadBackpackPieces(Miner& miner, const std::string& saved) {
  if (saved.empty()) return;
  std::vector<Engine::SerialRef<CollectableOre>>& pile = miner.blocksInBackpack;
  const size_t needed =
      static_cast<size_t>(CeilDiv(carriedCount_, miner.blocksForEachBackpackSlot));
  for (std::string_view id : StringExtensions::Split(saved, ',')) {
    const std::string name(id);
    if (pile.size() == needed) {
      WarnSaved(SaveKeys::OresInBackpack,
                "more pieces than the " + std::to_string(carriedCount_) + " carried ores need");
      return;
    }
    // An unknown ore, like a piece that cannot be fetched below, takes no slot; the next entry
    // gets it and the pile has no gaps.
    if (!IsKnownOre(miner, name)) {
      WarnSaved(SaveKeys::OresInBackpack, "unknown ore \"" + name + "\"");
      continue;
    }
    const int slot = static_cast<int>(pile.size()) + 1;
    const Vector3 root =
        miner.backpackRootObj ? miner.backpackRootObj->Position() : miner.GetTransform().Position();
    CollectableOre* piece = CollectableOre::GetOre(name, root + GetOreBackpackPosition(miner, slot),
                                                   Engine::Quaternion::Identity(), true);
    if (piece == nullptr) continue;
    PlaceOnBackpack(miner, *piece, slot);
    pile.emplace_back(piece);
  }
}

// Ores beyond the backpack were never carried by play: dropped, so no sale pays for them.
void MinerStack::CapLoadedStack(Miner& miner) {
  // A negative capacity counts as 0; otherwise the loop below would go on after the last run was
  // gone.
  const int capacity = std::max(0, miner.currentCapacity);
  if (carriedCount_ <= capacity) return;
  kLog.Warning("Saved \"" + std::string(SaveKeys::OresMined) + "\": " +
               std::to_string(carriedCount_ - capacity) + " of its " + std::to_string(carriedCount_) +
               " ores are beyond the backpack's capacity of " + std::to_string(capacity) +
               "; dropped");
  // Drops from the top run down: A5, B3 with capacity 4 loses all of B and one A, announced once
  // per run. The event comes before the pop, which would leave `top` dangling.
  while (carriedCount_ > capacity) {
    OreRun& top = blocksCollected_.back();
    const int dropped = std::min(top.count, carriedCount_ - capacity);
    top.count -= dropped;
    carriedCount_ -= dropped;
    MinerEvents::OnLoadedOresDropped.Invoke(top.name, dropped);
    if (top.count == 0) blocksCollected_.pop_back();
  }
  std::vector<Engine::SerialRef<CollectableOre>>& pile = miner.blocksInBackpack;
  const size_t needed = static_cast<size_t>(CeilDiv(carriedCount_, miner.blocksForEachBackpackSlot));
  // Matters when the capacity arrives after the pieces were loaded: surplus pieces are switched
  // off and leave the pile from the top.
  while (pile.size() > needed) {
    if (CollectableOre* piece = pile.back().Get()) piece->Owner().SetActive(false);
    pile.pop_back();
  }
}

// Runs once the delay set by LoadStack is over. Capping comes first, so the full-stack test and
// the reported size describe the final stack. Setting `capacityKnown_` here also means that a
// capacity announced later no longer drops ores.
void MinerStack::ReportLoadedStack(Miner& miner) {
  // No shop announced a capacity: the miner's own is the one the stack must fit.
  if (!capacityKnown_) {
    capacityKnown_ = true;
    CapLoadedStack(miner);
  }
  if (miner.IsFullCapacity()) MinerEvents::OnMaxCapacityReached.Invoke();
  UpdateStackSize(miner);
  stackSizeInitialized_ = true;
}

}  // namespace Lodestride
