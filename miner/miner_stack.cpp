// The ore stack on the miner's back: carried ores, the pile of visible pieces, flights onto it,
// the sell balloon, and the stack's saving and loading.
#include <algorithm>
#include <climits>
#include <string_view>

#include "data/ore_table.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "feedback/quil_haptics_vibrator.h"
#include "foundation/generic_coroutines.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "foundation/string_extensions.h"
#include "miner/miner.h"
#include "world/collectable_ore.h"

namespace Lodestride {

using Engine::Vector3;
using QuilResources::QuilUtils::GenericCoroutines;

namespace {

int CeilDiv(int value, int divisor) { return divisor <= 0 ? value : (value + divisor - 1) / divisor; }

bool IsSavableName(std::string_view name) {
  return !name.empty() && name.find_first_of(",;") == std::string_view::npos;
}

void WarnSaved(std::string_view key, const std::string& what) {
  Engine::Log::Warning("[Miner] Saved \"" + std::string(key) + "\": " + what + "; skipped");
}

}  // namespace

// ---- Lifecycle -------------------------------------------------------------------------------

void Miner::StartStack() {
  CollectableOre::OnBlockCollected.Subscribe(
      this, static_cast<void (Miner::*)(CollectableOre&)>(&Miner::CollectBlock));
  LoadStack();
}

void Miner::EndStack() {
  CollectableOre::OnBlockCollected.Unsubscribe(
      this, static_cast<void (Miner::*)(CollectableOre&)>(&Miner::CollectBlock));
  SaveMiner();
}

// ---- Collecting ------------------------------------------------------------------------------

void Miner::CollectBlock(CollectableOre& newBlock) {
  CollectBlock(&newBlock, IsMagnetActive() ? magnetCollectOreTime : collectOreTime, newBlock.id);
}

void Miner::CollectBlock(CollectableOre* newBlock, float time, const std::string& ore) {
  if (currentCapacity < carriedCount_ + 1 && !IsMagnetActive()) {
    if (newBlock != nullptr) newBlock->BeNotCollected();
    return;
  }
  const std::string name = newBlock != nullptr ? newBlock->id : ore;
  AddCarried(name, 1);
  OnOreCollected.Invoke(name);
  QuilHaptics::QuilHapticsVibrator::VibrateWithDB(kCollectVibration, this, false);
  NoteOreType(name);
  if (newBlock == nullptr) return;
  newBlock->SetAsBackpack();
  // Out of the ore container: clearing a zone must not take back a piece the stack owns.
  newBlock->GetTransform().SetParent(nullptr, true);
  const bool needsSlot = CeilDiv(carriedCount_, blocksForEachBackpackSlot) !=
                         static_cast<int>(blocksInBackpack.size());
  if (needsSlot) blocksInBackpack.emplace_back(newBlock);
  FlyToBackpack(*newBlock, time, static_cast<int>(blocksInBackpack.size()), !needsSlot);
  UpdateStackSize();
  if (IsFullCapacity() && !IsMagnetActive()) OnMaxCapacityReached.Invoke();
  if (sellOresBalloon && !sellOresBalloon->ActiveSelf() && carriedCount_ >= oresForSellOresBalloon) {
    ActivateSellOresBalloon();
  }
}

void Miner::CollectBlock(const std::string& oreName, float time) {
  if (!IsSavableName(oreName)) {
    Engine::Log::Error("[Miner] Refused to carry an ore named \"" + oreName + "\": it cannot be saved");
    return;
  }
  if (time <= 0.0f) time = IsMagnetActive() ? magnetCollectOreTime : collectOreTime;
  const int slotsNeeded = CeilDiv(carriedCount_ + 1, blocksForEachBackpackSlot);
  CollectableOre* piece = nullptr;
  if (static_cast<int>(blocksInBackpack.size()) < slotsNeeded) {
    piece = CollectableOre::GetOre(oreName, GetTransform().Position(), Engine::Quaternion::Identity(), true);
  }
  CollectBlock(piece, time, oreName);
}

void Miner::AddCarried(const std::string& name, int count) {
  if (blocksCollected_.empty() || blocksCollected_.back().name != name) {
    blocksCollected_.push_back({name, 0});
  }
  blocksCollected_.back().count += count;
  carriedCount_ += count;
}

std::string Miner::RemoveTopCarried() {
  OreRun& top = blocksCollected_.back();
  std::string name = top.name;
  if (--top.count == 0) blocksCollected_.pop_back();
  --carriedCount_;
  return name;
}

// Whole entries only: "Ore10" is not already listed because "Ore100" is.
void Miner::NoteOreType(const std::string& name) {
  for (std::string_view listed : StringExtensions::Split(typeOfMinedOres, ',')) {
    if (listed == name) return;
  }
  if (!typeOfMinedOres.empty()) typeOfMinedOres += ",";
  typeOfMinedOres += name;
  OnNewTypeOfOreCollected.Invoke(name);
}

// ---- Flight and pile -------------------------------------------------------------------------

// Runs on the piece itself: a piece switched off on the way stops flying. The miner may be gone
// by the second half, and the backpack may have been swapped meanwhile.
void Miner::FlyToBackpack(CollectableOre& piece, float time, int slot, bool hideOnArrival) {
  const Engine::Ref<CollectableOre> flying(&piece);
  const Engine::Ref<Miner> self(this);
  const Vector3 top = backpackTopObj ? backpackTopObj->Position() : GetTransform().Position();
  auto secondHalf = [self, flying, time, slot, hideOnArrival] {
    if (!flying || !self || !self->backpackRootObj) return;
    Engine::Transform& root = *self->backpackRootObj;
    Engine::Transform& moved = flying->GetTransform();
    moved.SetParent(&root, true);
    moved.SetRotation(root.Rotation());
    const Vector3 place = self->GetOreBackpackPosition(slot);
    auto land = [flying, place, hideOnArrival] {
      if (!flying) return;
      flying->GetTransform().SetLocalPosition(place);
      if (hideOnArrival) flying->Owner().SetActive(false);
    };
    GenericCoroutines::Interpolate(&moved, time / 2.0f, land, flying.Get(),
                                   std::vector<Vector3>{root.Position() + place});
  };
  GenericCoroutines::Interpolate(&piece.GetTransform(), time / 2.0f, secondHalf, &piece,
                                 std::vector<Vector3>{top});
}

void Miner::PlaceOnBackpack(CollectableOre& piece, int slot) {
  Engine::Transform& placed = piece.GetTransform();
  placed.SetParent(backpackRootObj.Get(), true);
  if (backpackRootObj) placed.SetRotation(backpackRootObj->Rotation());
  placed.SetLocalPosition(GetOreBackpackPosition(slot));
}

Vector3 Miner::GetOreBackpackPosition(int numberOfVisualBlocks) const {
  const int width = std::max(1, backpackWidth);
  const int height = std::max(1, minHeight);
  const int length = std::max(1, backpackLength);
  const int i = std::max(0, numberOfVisualBlocks - 1);
  const int column = i % width;
  const float side = column % 2 == 1 ? 1.0f : -1.0f;
  const float x = width % 2 == 1 ? side * static_cast<float>((column + 1) / 2)
                                 : side * (static_cast<float>(column / 2) + 0.5f);
  int level = 0;
  int wall = 0;
  if (numberOfVisualBlocks <= width * height * length) {
    level = (i % (width * height)) / width;
    wall = i / (width * height);
  } else {
    level = i / (width * length);
    wall = (i % (width * length)) / width;
  }
  return {blockDistanceOffset.x * x, blockDistanceOffset.y * static_cast<float>(level),
          blockDistanceOffset.z * static_cast<float>(wall)};
}

void Miner::UpdateStackSize() {
  const int w = std::max(1, backpackWidth);
  const int h = std::max(1, minHeight);
  const int l = std::max(1, backpackLength);
  const int v = static_cast<int>(blocksInBackpack.size());
  const int walls = std::clamp(v / (h * w) + 1, 1, l);
  int levels = h;
  if (v > h * w * l) {
    levels = h + (v - h * w * l) / (w * l) + 1;
  } else if (v < h * w) {
    levels = v / w + 1;
  }
  const int columns = std::min(v, w);
  OnStackSizeChanged.Invoke(
      Vector3{static_cast<float>(walls), static_cast<float>(levels), static_cast<float>(columns)});
}

void Miner::SetBackpack(Engine::Ref<Engine::Transform> top, Engine::Ref<Engine::Transform> root) {
  backpackTopObj = top;
  backpackRootObj = root;
  for (size_t index = 0; index < blocksInBackpack.size(); ++index) {
    if (blocksInBackpack[index]) PlaceOnBackpack(*blocksInBackpack[index].Get(), static_cast<int>(index) + 1);
  }
}

// ---- Taking off ------------------------------------------------------------------------------

// The visible pieces can be fewer than the carried ores ask for (partial takes, a piece that
// failed to load): never take more than there are.
std::vector<Engine::Transform*> Miner::GetOres(int quantity) {
  quantity = std::clamp(quantity, 0, carriedCount_);
  const int pieces = std::min(CeilDiv(quantity, blocksForEachBackpackSlot),
                              static_cast<int>(blocksInBackpack.size()));
  if (quantity > 0 && carriedCount_ - quantity < currentCapacity) OnMaxCapacityLiberated.Invoke();
  for (int taken = 0; taken < quantity; ++taken) OnOreRemoved.Invoke(RemoveTopCarried());
  std::vector<Engine::Transform*> handed;
  for (int taken = 0; taken < pieces; ++taken) {
    CollectableOre* piece = blocksInBackpack.back().Get();
    blocksInBackpack.pop_back();
    if (piece == nullptr) continue;
    piece->StopAllRoutines();  // a flight still on its way would fight the new owner
    handed.push_back(&piece->GetTransform());
  }
  HideSellOresBalloon();
  return handed;
}

void Miner::DecreaseOreQuantity(int quantity) {
  for (Engine::Transform* piece : GetOres(quantity)) piece->Owner().SetActive(false);
}

void Miner::CapacityChanged(int newCapacity) {
  if (stackSizeInitialized && carriedCount_ >= currentCapacity && carriedCount_ < newCapacity &&
      !IsMagnetActive()) {
    OnMaxCapacityLiberated.Invoke();
  }
  currentCapacity = newCapacity;
}

// ---- Sell balloon ----------------------------------------------------------------------------

// Once per filling: only taking ores off lets it show again.
void Miner::ActivateSellOresBalloon() {
  if (sellOresBalloonShown) return;
  StopRoutine(sellOresBalloonCoroutine);
  if (sellOresBalloon) sellOresBalloon->SetActive(true);
  sellOresBalloonCoroutine = StartRoutine(HideSellOresBalloonAfter(static_cast<float>(balloonTime)));
  sellOresBalloonShown = true;
}

Engine::Routine Miner::HideSellOresBalloonAfter(float seconds) {
  co_await Engine::WaitSeconds{seconds};
  if (sellOresBalloon) sellOresBalloon->SetActive(false);
  sellOresBalloonCoroutine = {};
}

void Miner::HideSellOresBalloon() {
  sellOresBalloonShown = false;
  if (sellOresBalloon) sellOresBalloon->SetActive(false);
}

// ---- Saving and loading ----------------------------------------------------------------------

void Miner::SaveMiner() {
  if (!stackLoaded_) return;  // an unread save must not be overwritten by an empty stack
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
  for (const Engine::SerialRef<CollectableOre>& piece : blocksInBackpack) {
    if (!piece) continue;
    if (!shown.empty()) shown += ",";
    shown += piece->id;
  }
  SaveSystem::SetString(SaveKeys::OresMined, mined);
  SaveSystem::SetString(SaveKeys::TypesOfOresMined, typeOfMinedOres);
  SaveSystem::SetString(SaveKeys::OresInBackpack, shown);
}

void Miner::LoadStack() {
  typeOfMinedOres = SaveSystem::GetString(SaveKeys::TypesOfOresMined);
  LoadCarriedOres(SaveSystem::GetString(SaveKeys::OresMined));
  LoadBackpackPieces(SaveSystem::GetString(SaveKeys::OresInBackpack));
  stackLoaded_ = true;
  GenericCoroutines::DoAfterTime(kStackReportDelay, [this] { ReportLoadedStack(); }, this);
}

// Each "name,count;" entry stands alone: a damaged one is skipped and the rest still load.
void Miner::LoadCarriedOres(const std::string& saved) {
  const std::string_view key = SaveKeys::OresMined;
  for (std::string_view entry : StringExtensions::Split(saved, ';')) {
    if (entry.empty()) continue;
    const std::vector<std::string_view> pair = StringExtensions::Split(entry, ',');
    if (pair.size() != 2) {
      WarnSaved(key, "entry \"" + std::string(entry) + "\" is not a name and a count");
      continue;
    }
    const std::string name(pair[0]);
    const std::optional<int> count = Engine::NumberText::TryParseInt(pair[1]);
    if (!count || *count < 0 || *count > kMostOresOfAKind || *count > INT_MAX - carriedCount_) {
      WarnSaved(key, "count \"" + std::string(pair[1]) + "\" of " + name + " is not a sane number of ores");
      continue;
    }
    if (!IsKnownOre(name)) {
      WarnSaved(key, "unknown ore \"" + name + "\"");
      continue;
    }
    if (*count > 0) AddCarried(name, *count);
  }
}

// No more pieces than the carried ores need: a piece standing for no ore would never leave.
void Miner::LoadBackpackPieces(const std::string& saved) {
  if (saved.empty()) return;
  const size_t needed = static_cast<size_t>(CeilDiv(carriedCount_, blocksForEachBackpackSlot));
  for (std::string_view id : StringExtensions::Split(saved, ',')) {
    const std::string name(id);
    if (blocksInBackpack.size() == needed) {
      WarnSaved(SaveKeys::OresInBackpack,
                "more pieces than the " + std::to_string(carriedCount_) + " carried ores need");
      return;
    }
    if (!IsKnownOre(name)) {
      WarnSaved(SaveKeys::OresInBackpack, "unknown ore \"" + name + "\"");
      continue;
    }
    const int slot = static_cast<int>(blocksInBackpack.size()) + 1;
    const Vector3 root = backpackRootObj ? backpackRootObj->Position() : GetTransform().Position();
    CollectableOre* piece =
        CollectableOre::GetOre(name, root + GetOreBackpackPosition(slot), Engine::Quaternion::Identity(), true);
    if (piece == nullptr) continue;
    PlaceOnBackpack(*piece, slot);
    blocksInBackpack.emplace_back(piece);
  }
}

bool Miner::IsKnownOre(const std::string& name) const {
  if (!IsSavableName(name)) return false;
  if (!oreTable) return true;
  return oreTable->definitionsDictionary.find(name) != oreTable->definitionsDictionary.end();
}

void Miner::ReportLoadedStack() {
  if (IsFullCapacity()) OnMaxCapacityReached.Invoke();
  UpdateStackSize();
  stackSizeInitialized = true;
}

}  // namespace Lodestride
