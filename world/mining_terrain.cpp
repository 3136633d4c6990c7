/*
 * Turns a diagram image into rows of block records and keeps pooled blocks standing only for the
 * rows inside the miner's walk window. The records hold the damage stage between visits: showing a
 * row passes each unmined record's stage to a block, and hits and hiding copy the block's stage
 * back. Two links tie a record to its live block, the record's blockObj and the blockToState_ map,
 * and a lookup by block counts only when both agree. The map points into statesByZ_, so the rows
 * must not be resized or reordered while blocks are live.
 */
#include "world/mining_terrain.h"

#include <algorithm>

#include "engine/content/describe.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/scene.h"
#include "world/miner_events.h"
#include "world/mining_block.h"
#include "world/mining_block_settings.h"

namespace Lodestride {
namespace {

constexpr Engine::OwnerLog kLog{"MiningTerrain"};

}  // namespace

void MiningTerrain::Describe(Engine::Describer<MiningTerrain>& d) {
  d.Field("oreTable", &MiningTerrain::oreTable);
  d.Field("diagram", &MiningTerrain::diagram);
  d.Field("savingTexts", &MiningTerrain::savingTexts);
  d.Field("blocks", &MiningTerrain::blocks);
  d.Field("blocksContainer", &MiningTerrain::blocksContainer);
  d.Field("forceOldSavingSystem", &MiningTerrain::forceOldSavingSystem);
  d.Field("southLimit", &MiningTerrain::southLimit);
}

// ---- Lifecycle -------------------------------------------------------------------------------

void MiningTerrain::OnCreate() {
  MinerEvents::OnMinerWalk.Subscribe(this, &MiningTerrain::MinerWalk);
  MiningBlock::OnBlockHit.Subscribe(this, &MiningTerrain::BlockHit);
  ReadDiagram();
}

void MiningTerrain::OnStart() {
  OnMiningTerrainCreated.Invoke(*this);
  MiningBlockSettings::OnCreatedNewBlocks.Subscribe(this, &MiningTerrain::GetNewBlocks);
  MiningBlockSettings::OnRemovedOldBlocks.Subscribe(this, &MiningTerrain::RemoveBlocks);
}

void MiningTerrain::OnDisable() {
  // The live blocks go back first, so the stages saved are theirs and no record keeps pointing
  // at a block the pool may hand to another terrain.
  ReleaseVisibleRows();
  SaveBlocks();
}

void MiningTerrain::OnApplicationPause(bool paused) {
  if (paused) SaveBlocks();
}

void MiningTerrain::OnDestroy() {
  SaveBlocks();
  OnMiningTerrainDestroyed.Invoke(*this);
  MinerEvents::OnMinerWalk.Unsubscribe(this, &MiningTerrain::MinerWalk);
  MiningBlock::OnBlockHit.Unsubscribe(this, &MiningTerrain::BlockHit);
  MiningBlockSettings::OnCreatedNewBlocks.Unsubscribe(this, &MiningTerrain::GetNewBlocks);
  MiningBlockSettings::OnRemovedOldBlocks.Unsubscribe(this, &MiningTerrain::RemoveBlocks);
}

// ---- Diagram ---------------------------------------------------------------------------------

std::optional<std::string> MiningTerrain::DiagramProblem() const {
  const Engine::SpriteRenderer* renderer = diagram.Get();
  const Engine::Sprite* sprite = renderer != nullptr ? renderer->sprite.Get() : nullptr;
  if (sprite == nullptr) return std::nullopt;
  const Engine::Texture* texture = sprite->texture.Get();
  if (texture == nullptr) return "the diagram sprite " + sprite->Name() + " has no texture";
  if (auto problem = DiagramImageProblem(texture->image)) {
    return "the diagram " + texture->Name() + " cannot be read, " + *problem;
  }
  return std::nullopt;
}

void MiningTerrain::ReadDiagram() {
  const Engine::SpriteRenderer* renderer = diagram.Get();
  const Engine::Sprite* sprite = renderer != nullptr ? renderer->sprite.Get() : nullptr;
  // A null renderer also ends here, because it gives a null sprite; the code below can then use
  // both pointers without further checks.
  if (sprite == nullptr) return;
  if (auto problem = DiagramProblem()) {
    // Returning here leaves statesByZ_ empty and recordCount_ at zero, so walks find no rows and
    // HasRecords stays false.
    kLog.Error(Name() + ": " + *problem + "; the terrain has no blocks");
    return;
  }
  const Engine::Texture* texture = sprite->texture.Get();
  const Engine::Vector3 at = renderer->GetTransform().Position();
  const Engine::Vector3 extents = sprite->Extents();
  // Half a unit in from the sprite's edge is the centre of the outermost cell. A diagram at z 10
  // with extents.y 4 ends at 14, so northLimit is 13.5. Both limits must be set before the reader
  // and PlaceBlocksContainer use them.
  northLimit = at.z + extents.y - 0.5f;
  westLimit = at.x - extents.x + 0.5f;
  numberOfBlocks = 0;
  TerrainDiagram read =
      ReadTerrainDiagram(texture->image, westLimit, northLimit, GetTransform().Position().y);
  reference = std::move(read.reference);
  PlaceBlocksContainer();
  statesByZ_ = std::move(read.rows);
  numberOfBlocks = read.numberOfBlocks;
  // Kept apart from numberOfBlocks, which UpdateNumberOfBlocks can replace with a count of
  // hand-placed blocks; HasRecords needs the diagram's own count.
  recordCount_ = static_cast<size_t>(read.numberOfBlocks);
  // When the reader gives no southern limit, the value set in content stays.
  if (read.southLimit) southLimit = *read.southLimit;
}

void MiningTerrain::PlaceBlocksContainer() {
  if (!blocksContainer) {
    blocksContainer = &Owner().GetScene().CreateObject("BlocksContainer").GetTransform();
  }
  blocksContainer->SetPosition({westLimit, GetTransform().Position().y, northLimit});
  blocksContainer->SetParent(&GetTransform(), true);
}

// ---- Streaming -------------------------------------------------------------------------------

void MiningTerrain::MinerWalk(float north, float south) {
  if (!IsActiveAndEnabled()) return;
  // Tests the whole field before touching rows. With northLimit 13.5, a window from 14 to 20 lies
  // wholly north of the field, so whatever is live goes back.
  if (northLimit < south || north < southLimit) {
    ReleaseVisibleRows();
    return;
  }
  // Rows leaving go back before rows entering take blocks, so the pool never holds more blocks
  // than are live at one time.
  bool anyEntering = false;
  for (TerrainRow& row : statesByZ_) {
    const bool inside = south <= row.z && row.z <= north;
    if (inside == row.visible) continue;
    if (inside) {
      anyEntering = true;
    } else {
      HideRow(row);
    }
  }
  if (!anyEntering) return;
  for (TerrainRow& row : statesByZ_) {
    // The window test is repeated because the first pass only noted that some row enters. Checking
    // visible keeps a row that already stands from taking a second set of blocks.
    if (!row.visible && south <= row.z && row.z <= north) ShowRow(row);
  }
}

void MiningTerrain::ShowRow(TerrainRow& row) {
  // Set even if the pool yields no block for some records, so the row is not tried again until it
  // has left the window and come back.
  row.visible = true;
  visibleRows_.push_back(row.z);
  for (BlockState& record : row.states) {
    if (record.state >= MiningBlock::kMinedStage) continue;
    MiningBlock* block = MiningBlock::GetMiningBlock(record.OreType(), record.worldPosition, record.state);
    if (block == nullptr) continue;
    block->GetTransform().SetParent(blocksContainer.Get());
    record.blockObj = block;
    // Assignment replaces a stale entry that an earlier use of the same pooled block may have
    // left, so the map names the newest record.
    blockToState_[block] = &record;
  }
}

void MiningTerrain::HideRow(TerrainRow& row) {
  row.visible = false;
  const auto listed = std::find(visibleRows_.begin(), visibleRows_.end(), row.z);
  if (listed != visibleRows_.end()) visibleRows_.erase(listed);
  for (BlockState& record : row.states) DeactivateBlock(record);
  // Blocks destroyed by someone else leave entries no record can name; none is live now.
  if (visibleRows_.empty()) blockToState_.clear();
}

void MiningTerrain::ReleaseVisibleRows() {
  if (visibleRows_.empty()) return;
  for (TerrainRow& row : statesByZ_) {
    if (row.visible) HideRow(row);
  }
}

void MiningTerrain::DeactivateBlock(BlockState& state) {
  MiningBlock* block = state.blockObj.Get();
  // The link is cleared even when the block has been destroyed; the record then keeps the stage it
  // last held.
  state.blockObj.Reset();
  if (block == nullptr) return;
  blockToState_.erase(block);
  // The stage must be read before the block is switched off, because from then on the pool may
  // give it to someone else.
  state.state = block->CurrentState();
  block->Owner().SetActive(false);
}

void MiningTerrain::BlockHit(MiningBlock& block) {
  if (!IsActiveAndEnabled()) return;
  const auto found = blockToState_.find(&block);
  // The hit event is shared by all blocks, so hits on blocks of other terrains and on hand-placed
  // ones end here.
  if (found == blockToState_.end()) return;
  BlockState& record = *found->second;
  // A pooled block given back and taken again by someone else is not this record's any more.
  if (record.blockObj.Get() != &block) {
    blockToState_.erase(found);
    return;
  }
  record.state = block.CurrentState();
  // Giving the block back erases the map entry behind `found`, but `record` lives in statesByZ_
  // and stays valid.
  if (record.state >= MiningBlock::kMinedStage) DeactivateBlock(record);
}

const BlockState* MiningTerrain::RecordOf(const MiningBlock& block) const {
  const auto found = blockToState_.find(&block);
  if (found == blockToState_.end() || found->second->blockObj.Get() != &block) return nullptr;
  return found->second;
}

const BlockState* MiningTerrain::RecordAt(Engine::Vector3 worldPosition) const {
  using Engine::NumberText::RoundHalfToEvenToInt;
  // Cells are one unit apart, counted from the north-west cell's centre. With northLimit 13.5, z
  // 11.4 gives 2.1 and so row 2. The result can index statesByZ_ directly because empty diagram
  // rows are kept there too.
  const int row = RoundHalfToEvenToInt(northLimit - worldPosition.z);
  if (row < 0 || row >= static_cast<int>(statesByZ_.size())) return nullptr;
  const int column = RoundHalfToEvenToInt(worldPosition.x - westLimit);
  const std::vector<BlockState>& states = statesByZ_[static_cast<size_t>(row)].states;
  // Cells without a block have no record, so the column is searched for, not used as an index. The
  // search relies on the west-to-east order; a column off either side is simply not found.
  const auto found = std::lower_bound(states.begin(), states.end(), column, [](const BlockState& record, int x) {
    return record.gridPositionX < x;
  });
  return found != states.end() && found->gridPositionX == column ? &*found : nullptr;
}

size_t MiningTerrain::LiveBlockCount() const {
  return static_cast<size_t>(std::count_if(blockToState_.begin(), blockToState_.end(), [](const auto& entry) {
    return entry.second->blockObj.Get() == entry.first;
  }));
}

bool MiningTerrain::IsStreamed(const MiningBlock& block) const { return RecordOf(block) != nullptr; }

// ---- Developer block tool --------------------------------------------------------------------

void MiningTerrain::GetNewBlocks(const std::vector<MiningBlock*>& newBlocks) {
  for (MiningBlock* block : newBlocks) blocks.emplace_back(block);
}

void MiningTerrain::RemoveBlocks(const std::vector<MiningBlock*>& blocksToRemove) {
  for (MiningBlock* block : blocksToRemove) {
    const auto found = std::find_if(blocks.begin(), blocks.end(), [block](const Engine::Ref<MiningBlock>& kept) {
      // Compares the stored pointer itself and drops the first match only; a block that is not
      // listed is ignored.
      return kept.RawPointer() == block;
    });
    if (found != blocks.end()) blocks.erase(found);
  }
}

}  // namespace Lodestride
