// `MiningTerrain`: one rectangular field of breakable blocks, laid out from a small diagram image
// (terrain_diagram.h) into block records. Only rows near the miner have live blocks, taken from
// the pool as rows enter a window around the miner and given back as they leave it; each
// record carries its block's damage stage across, and across restarts (terrain_save_text.h).
//
// Lifecycle: creation subscribes to the miner's walk and to block hits, then reads the diagram;
// first activity announces the terrain; the owning zone loads the saved stages at level start;
// deactivation gives back every live block and saves; pause saves; destruction saves and
// announces it. A terrain saves only after it has loaded, so a terrain that was never loaded
// cannot overwrite its save, and while inactive it ignores walks and hits.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/ore_table.h"
#include "engine/core/behaviour.h"
#include "engine/core/color.h"
#include "engine/core/event.h"
#include "engine/core/instance_event.h"
#include "engine/core/ref.h"
#include "engine/core/statics.h"
#include "engine/core/transform.h"
#include "engine/view/renderers.h"
#include "world/block_state.h"
#include "world/row_to_saving_text.h"
#include "world/terrain_diagram.h"

namespace Engine {
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class MiningBlock;

class MiningTerrain : public Engine::Behaviour {
 public:
  /// Raised by LoadMiningTerrain with the number of blocks still standing.
  Engine::InstanceEvent<int> OnStartingActiveBlocksDefined;
  /// The level's ore table (content: "@economy/OreTable").
  Engine::Ref<OreTable> oreTable;
  /// The layout image, laid flat: image right is east (+x), image up is north (+z).
  Engine::Ref<Engine::SpriteRenderer> diagram;
  /// Position maps that carry an older per-block save over to the grid records.
  std::vector<RowToSavingText> savingTexts;
  int numberOfBlocks = 0;
  /// Hand-placed blocks below the terrain (older saves and the developer tools).
  std::vector<Engine::Ref<MiningBlock>> blocks;
  /// Parent of the live blocks; made as "BlocksContainer" when not set.
  Engine::Ref<Engine::Transform> blocksContainer;
  /// Also keeps the hand-placed blocks in the older per-block save.
  bool forceOldSavingSystem = false;
  /// World z of the northmost row, z of the southmost row holding a block, x of the westmost
  /// column.
  float northLimit = 0.0f;
  float southLimit = 0.0f;
  float westLimit = 0.0f;
  /// The diagram's palette.
  std::vector<Engine::Color32> reference;

  /// When the terrain first becomes active.
  static inline Engine::StaticEvent<MiningTerrain&> OnMiningTerrainCreated;
  /// When it is destroyed, after its last save.
  static inline Engine::StaticEvent<MiningTerrain&> OnMiningTerrainDestroyed;
  /// Where the developer operation SaveTXT writes pile maps (a project folder); empty refuses.
  static inline Engine::StaticValue<std::string> developerFilesFolder{std::string()};

  /// Why the diagram gives no blocks (a sprite without a texture, an image that cannot be read,
  /// one holding more than kMaxDiagramBlocks), or nothing; no diagram at all is no problem.
  std::optional<std::string> DiagramProblem() const;
  int NumberOfBlocks() const { return numberOfBlocks; }
  const std::vector<Engine::Ref<MiningBlock>>& Blocks() const { return blocks; }
  /// Every diagram row, north to south, each west to east.
  const std::vector<TerrainRow>& StatesByZ() const { return statesByZ_; }
  /// z of the rows whose blocks are live, in the order they became visible.
  const std::vector<float>& VisibleRows() const { return visibleRows_; }
  /// The record of a live block of this terrain, or nullptr.
  const BlockState* RecordOf(const MiningBlock& block) const;
  /// The record of the cell at `worldPosition`, or nullptr where the diagram has no block. Live
  /// blocks come and go with the window; a record stays, so what lies under a block binds to it.
  const BlockState* RecordAt(Engine::Vector3 worldPosition) const;
  /// Live blocks of this terrain (counted: a diagnostic).
  size_t LiveBlockCount() const;
  /// True once the saved stages were read; nothing is saved before.
  bool Loaded() const { return loaded_; }

  // ---- Persistence ----
  /// Stores every record's stage under the terrain's name + "-v2" and, with
  /// forceOldSavingSystem, the hand-placed blocks under the bare name.
  void SaveBlocks();
  /// Restores the saved stages and reports the standing blocks (OnStartingActiveBlocksDefined).
  void LoadMiningTerrain();
  /// Lists the hand-placed blocks below the terrain again; a terrain without diagram records
  /// counts its ordinary ones as its blocks.
  void UpdateNumberOfBlocks();
  /// The grid-format text of every record: "[x;y;stage]" north to south, west to east.
  std::string GridSaveText() const;
  /// The older per-block text of the hand-placed blocks: "(x, y, z);stage;hp;ores|" each.
  std::string OlderSaveText() const;

  // ---- Developer operations ----
  /// Writes the position map of the hand-placed pile (see WriteFile).
  void SaveTXT();
  /// Writes `value` and a line break to <developerFilesFolder>/Other/MinePilesTxt/<name>.txt,
  /// replacing an earlier file only once the new one is complete; false (and a log line) when
  /// no folder is set, the name cannot be a file name, or writing fails.
  static bool WriteFile(const std::string& name, const std::string& value);
  /// Orders blocks into rows north to south (a row being blocks less than 0.45 apart in z from
  /// the next), each row west to east, equal places keeping their order.
  static void SortBlocks(std::vector<MiningBlock*>& pile);

  // ---- Streaming ----
  /// Handler of the miner's walk: rows with z in [south, north] get live blocks, others lose
  /// theirs. A walk that changes nothing costs one pass over the rows.
  void MinerWalk(float north, float south);
  /// Handler of every block hit: copies the stage of a live block of this terrain into its
  /// record, and gives a mined one back.
  void BlockHit(MiningBlock& block);
  /// Gives a record's live block back to the pool, keeping its stage in the record.
  void DeactivateBlock(BlockState& state);
  /// Handlers of the developer block tool.
  void GetNewBlocks(const std::vector<MiningBlock*>& newBlocks);
  void RemoveBlocks(const std::vector<MiningBlock*>& blocksToRemove);

  void OnCreate() override;
  void OnStart() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  static void Describe(Engine::Describer<MiningTerrain>& d);

 private:
  void ReadDiagram();
  void PlaceBlocksContainer();
  bool HasRecords() const { return recordCount_ > 0; }
  bool IsStreamed(const MiningBlock& block) const;

  void ShowRow(TerrainRow& row);
  void HideRow(TerrainRow& row);
  void ReleaseVisibleRows();

  bool SharesItsNameWithALoadedTerrain();
  int LoadGridSave(const std::string& saved);
  int ConvertOlderSaves();
  int RestoreHandPlacedBlocks();

  std::vector<TerrainRow> statesByZ_;
  std::vector<float> visibleRows_;
  std::unordered_map<const MiningBlock*, BlockState*> blockToState_;
  size_t recordCount_ = 0;
  bool loaded_ = false;

  /// Terrains that loaded, to catch two of one name sharing a save.
  static inline Engine::StaticValue<std::vector<Engine::Ref<MiningTerrain>>> loadedTerrains{
      std::vector<Engine::Ref<MiningTerrain>>()};
};

}  // namespace Lodestride
