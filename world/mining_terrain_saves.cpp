// MiningTerrain: saving and loading block stages, and the developer's pile maps.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/scene.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "world/mining_block.h"
#include "world/mining_terrain.h"
#include "world/terrain_save_text.h"

namespace Lodestride {
namespace {

constexpr Engine::OwnerLog kLog{"MiningTerrain"};

constexpr float kRowGap = 0.45f;

void AppendInt(std::string& text, int value) {
  // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out of room.
  // to_chars writes no terminator, hence the append up to `end`.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, end);
}

// Whole stages (intact, mined) are by far the most common and need no float formatting.
void AppendStage(std::string& text, float stage) {
  if (stage == 0.0f) {
    text += '0';
  } else if (stage == MiningBlock::kMinedStage) {
    // This digit stands for MiningBlock::kMinedStage and must change with it, or mined blocks
    // would be saved with the wrong stage.
    text += '4';
  } else {
    text += Engine::NumberText::FormatPersisted(stage);
  }
}

bool IsPlainFileName(const std::string& name) {
  // Refusing both kinds of slash and the two dot names keeps the file inside the pile map folder
  // on every platform.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos;
}

// A text cut short leaves the blocks it lacks as the diagram has them (intact): nothing says
// how far they were mined. The text itself is kept under a side key, so the next save, which
// writes every block, does not silently replace it.
void KeepIncompleteSave(const std::string& name, size_t records, const std::string& saved, int missing) {
  const std::string key = SaveKeys::TerrainStates(name);
  const std::string base = key + "Incomplete";
  std::string side = base;
  // Looks for a side key that is free or already holds this same text. If "Incomplete" holds a
  // different text, "Incomplete2" is tried next; loading the same short save again reuses its key,
  // so copies do not pile up.
  for (int n = 2; SaveSystem::HasKey(side) && SaveSystem::GetString(side) != saved; ++n) {
    side = base + std::to_string(n);
  }
  SaveSystem::SetString(side, saved);
  Engine::Log::Warning("[MiningTerrain] " + name + ": the saved \"" + SaveSystem::StoreKey(key) +
                       "\" lacks " + std::to_string(missing) + " of the terrain's " +
                       std::to_string(records) +
                       " blocks; those stand intact, and the text is kept under \"" +
                       SaveSystem::StoreKey(side) + "\"");
}

}  // namespace

// ---- Saving ----------------------------------------------------------------------------------

void MiningTerrain::SaveBlocks() {
  // A terrain refused for sharing its name never sets loaded_, so it cannot write over the other
  // one's save either.
  if (!loaded_) return;
  // The grid records are what the player mines: they are saved whichever format is asked for.
  SaveSystem::SetString(SaveKeys::TerrainStates(Name()), GridSaveText());
  if (forceOldSavingSystem) {
    SaveSystem::SetString(SaveKeys::TerrainStatesOlderFormat(Name()), OlderSaveText());
  }
}

std::string MiningTerrain::GridSaveText() const {
  std::string text;
  text.reserve(recordCount_ * 16);  // "[x;y;stage]" with room for long stages: grown at most once
  for (const TerrainRow& row : statesByZ_) {
    for (const BlockState& record : row.states) {
      // A mined block in column 3 of row 0 becomes "[3;0;4]".
      text += '[';
      AppendInt(text, record.gridPositionX);
      text += ';';
      AppendInt(text, record.gridPositionY);
      text += ';';
      AppendStage(text, record.state);
      text += ']';
    }
  }
  return text;
}

std::string MiningTerrain::OlderSaveText() const {
  std::string text;
  for (const Engine::Ref<MiningBlock>& block : blocks) {
    // References to destroyed blocks stay in the list, so they are skipped here and leave no entry
    // in the text.
    if (!block) continue;
    text += block->ToString();
    text += '|';
  }
  return text;
}

// ---- Loading ---------------------------------------------------------------------------------

void MiningTerrain::LoadMiningTerrain() {
  if (SharesItsNameWithALoadedTerrain()) {
    // Listeners still get a count, the full one, since no stages were read.
    OnStartingActiveBlocksDefined.Invoke(numberOfBlocks);
    return;
  }
  // Starts from the full count and takes off what each restore reports as mined: 120 blocks with
  // 15 mined are reported as 105. The restores write grid stages to records, not to live blocks,
  // so loading belongs before the first rows are shown; a row already live would copy its old
  // stage back when hidden.
  int standing = numberOfBlocks;
  const std::string saved = SaveSystem::GetString(SaveKeys::TerrainStates(Name()));
  if (!saved.empty()) {
    standing -= LoadGridSave(saved);
  } else if (!savingTexts.empty()) {
    standing -= ConvertOlderSaves();
  }
  if (forceOldSavingSystem) {
    const int minedByHand = RestoreHandPlacedBlocks();
    // Hand-placed blocks are the terrain's count only when it has no diagram records.
    if (!HasRecords()) standing -= minedByHand;
  }
  // Set before the event, so a save requested by one of its listeners is already carried out.
  loaded_ = true;
  OnStartingActiveBlocksDefined.Invoke(standing);
}

bool MiningTerrain::SharesItsNameWithALoadedTerrain() {
  auto& terrains = loadedTerrains.Get();
  // Terrains destroyed since the last load must go first, because the loop below dereferences each
  // entry.
  std::erase_if(terrains, [](const Engine::Ref<MiningTerrain>& t) { return !t; });
  for (const Engine::Ref<MiningTerrain>& other : terrains) {
    // A terrain that loads again finds itself in the list and is neither refused nor added twice.
    if (other.Get() == this) return false;
    // The scene is compared too, so terrains of the same name in different scenes do not block
    // each other.
    if (other->Name() == Name() && &other->Owner().GetScene() == &Owner().GetScene()) {
      kLog.Error("Two terrains are named " + Name() +
                 " and would share one save: this one neither loads nor saves its blocks;"
                 " give it a name of its own");
      return true;
    }
  }
  // The check also registers: passing it claims the name for this terrain, so it must run before
  // anything is loaded.
  terrains.emplace_back(this);
  return false;
}

int MiningTerrain::LoadGridSave(const std::string& saved) {
  int width = 0;
  int height = 0;
  for (const TerrainRow& row : statesByZ_) {
    for (const BlockState& record : row.states) {
      // Positions count from zero, so the size is the highest position plus one: columns 0 to 9
      // give a width of 10.
      width = std::max(width, record.gridPositionX + 1);
      height = std::max(height, record.gridPositionY + 1);
    }
  }
  const GridSaveIndex index(saved, width, height, recordCount_);
  int mined = 0;
  int missing = 0;
  for (TerrainRow& row : statesByZ_) {
    for (BlockState& record : row.states) {
      // Two failures are told apart. A cell with no entry counts as missing and leads to the side
      // copy, while an entry whose stage is not a number only adds to the warning. In both cases
      // the record keeps the stage it had.
      if (!index.HasEntry(record.gridPositionX, record.gridPositionY)) ++missing;
      const auto stage = index.StageAt(record.gridPositionX, record.gridPositionY);
      if (!stage) continue;
      record.state = *stage;
      if (*stage >= MiningBlock::kMinedStage) ++mined;
    }
  }
  if (index.UnreadableEntries() > 0) {
    kLog.Warning(SaveSystem::StoreKey(SaveKeys::TerrainStates(Name())) +
                 ": " + std::to_string(index.UnreadableEntries()) +
                 " saved block stages are not numbers; those blocks keep their stage");
  }
  if (missing > 0) KeepIncompleteSave(Name(), recordCount_, saved, missing);
  return mined;
}

int MiningTerrain::ConvertOlderSaves() {
  // A record two maps both convert counts once, by the stage it ends with.
  std::vector<BlockState*> converted;
  for (const RowToSavingText& entry : savingTexts) {
    if (!entry.savingText) continue;
    const PositionMapIndex map(entry.savingText->text);
    if (!map.HasName()) {
      kLog.Warning(Name() + ": the position map " +
                   entry.savingText->Name() + " names no terrain (no \"=\"); skipped");
      continue;
    }
    // The name inside the map is used as the save key as it stands, so a map can bring over a save
    // stored under a name other than this terrain's.
    const std::string older = SaveSystem::GetString(std::string(map.Name()));
    if (older.empty()) continue;
    const OlderSaveIndex save(older, map.LongestPosition());
    for (TerrainRow& row : statesByZ_) {
      for (BlockState& record : row.states) {
        // The entry's column and row say where the map's first cell lies on this grid. With column
        // 10 and row 0, the record at 12,3 looks up cell 2,3 of the map; records the map does not
        // cover are left alone.
        const auto position = map.PositionOf(record.gridPositionX - entry.column, record.gridPositionY - entry.row);
        if (!position) continue;
        const auto stage = save.StageOf(*position);
        if (!stage) continue;
        // If several maps cover one record, the last one that has a stage for it decides.
        record.state = *stage;
        converted.push_back(&record);
      }
    }
  }
  // Sorting the pointers puts duplicates side by side, which std::unique needs. Counting only
  // afterwards makes sure the final stage is the one judged.
  std::sort(converted.begin(), converted.end());
  converted.erase(std::unique(converted.begin(), converted.end()), converted.end());
  return static_cast<int>(std::count_if(converted.begin(), converted.end(), [](const BlockState* record) {
    return record->state >= MiningBlock::kMinedStage;
  }));
}

int MiningTerrain::RestoreHandPlacedBlocks() {
  const std::string older = SaveSystem::GetString(SaveKeys::TerrainStatesOlderFormat(Name()));
  if (older.empty()) return 0;
  std::vector<std::pair<MiningBlock*, std::string>> placed;
  size_t longest = 0;
  for (const Engine::Ref<MiningBlock>& block : blocks) {
    if (!block) continue;
    // Blocks are matched by the text of their local position, so a block moved since the save
    // finds no stage and is left as placed. The longest text is measured first because the index
    // needs it.
    placed.emplace_back(block.Get(), MiningBlock::PositionText(block->GetTransform().LocalPosition()));
    longest = std::max(longest, placed.back().second.size());
  }
  const OlderSaveIndex save(older, longest);
  int mined = 0;
  for (const auto& [block, position] : placed) {
    const auto stage = save.StageOf(position);
    if (!stage) continue;
    block->SetState(*stage);
    if (!block->IsMined()) continue;
    // A mined block is switched off but stays in `blocks`, so later older-format saves still write
    // its stage.
    block->Owner().SetActive(false);
    ++mined;
  }
  return mined;
}

void MiningTerrain::UpdateNumberOfBlocks() {
  blocks.clear();
  int pileBlocks = 0;
  for (MiningBlock* block : Owner().GetComponentsInChildren<MiningBlock>()) {
    // Live pool blocks hang under the container, which is itself a child of the terrain, so they
    // turn up here as well. Listing them would store them a second time as hand-placed blocks.
    if (IsStreamed(*block)) continue;
    blocks.emplace_back(block);
    if (block->IsPileBlock()) ++pileBlocks;
  }
  // A barrel or a fossil block placed on a diagram terrain must not stand in for its records.
  if (HasRecords()) {
    numberOfBlocks = static_cast<int>(recordCount_);
  } else if (pileBlocks > 0) {
    numberOfBlocks = pileBlocks;
  }
}

// ---- Developer pile maps ---------------------------------------------------------------------

void MiningTerrain::SortBlocks(std::vector<MiningBlock*>& pile) {
  // Rows first (north to south, a new row wherever the gap in z passes 0.45), then west to east
  // within a row: a true ordering, unlike comparing pairs by "close in z".
  std::stable_sort(pile.begin(), pile.end(), [](const MiningBlock* a, const MiningBlock* b) {
    return a->GetTransform().Position().z > b->GetTransform().Position().z;
  });
  std::vector<std::pair<int, MiningBlock*>> byRow;
  byRow.reserve(pile.size());
  int row = 0;
  for (size_t i = 0; i < pile.size(); ++i) {
    // Each block is compared with its neighbour in z order, not with the first of its row. Blocks
    // at z 5.0, 4.8 and 4.2 have gaps of 0.2 and 0.6, so the first two share row 0 and the third
    // opens row 1.
    if (i > 0 && pile[i - 1]->GetTransform().Position().z - pile[i]->GetTransform().Position().z > kRowGap) ++row;
    byRow.emplace_back(row, pile[i]);
  }
  std::stable_sort(byRow.begin(), byRow.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return a.second->GetTransform().Position().x < b.second->GetTransform().Position().x;
  });
  for (size_t i = 0; i < pile.size(); ++i) pile[i] = byRow[i].second;
}

void MiningTerrain::SaveTXT() {
  // Lists the blocks afresh, so the map shows the pile as it stands now.
  UpdateNumberOfBlocks();
  std::vector<MiningBlock*> pile;
  for (const Engine::Ref<MiningBlock>& block : blocks) {
    if (block && block->IsPileBlock()) pile.push_back(block.Get());
  }
  SortBlocks(pile);
  // ConvertOlderSaves skips a map without this "=", and takes the name as the key of the save to
  // convert.
  std::string text = Name() + "=";
  if (!pile.empty()) {
    // Cells from the place itself, so a row starting east of the pile's west edge, or a row
    // missing from the pile, still lands on its own grid cell.
    float westX = pile.front()->GetTransform().LocalPosition().x;
    for (const MiningBlock* block : pile) westX = std::min(westX, block->GetTransform().LocalPosition().x);
    // After sorting, the front block is the westmost of the northmost row. A neighbour lying 0.3
    // further north gives -0.3, which still rounds to row 0.
    const float northZ = pile.front()->GetTransform().LocalPosition().z;
    for (const MiningBlock* block : pile) {
      const Engine::Vector3 p = block->GetTransform().LocalPosition();
      // With the west edge at x -2 and the north edge at z 5, a block at x -1, z 3 gets cell "1,2"
      // after its position text.
      text += MiningBlock::PositionText(p) + ";";
      AppendInt(text, Engine::NumberText::RoundHalfToEvenToInt(p.x - westX));
      text += ',';
      AppendInt(text, Engine::NumberText::RoundHalfToEvenToInt(northZ - p.z));
      text += '|';
    }
  }
  WriteFile(Name(), text);
}

bool MiningTerrain::WriteFile(const std::string& name, const std::string& value) {
  namespace fs = std::filesystem;
  const std::string& folder = developerFilesFolder.Get();
  if (folder.empty()) {
    kLog.Error("No developer files folder is set; the pile map " + name +
               " was not written");
    return false;
  }
  if (!IsPlainFileName(name)) {
    kLog.Error("\"" + name + "\" cannot name a pile map file; nothing written");
    return false;
  }
  const fs::path target = fs::path(folder) / "Other" / "MinePilesTxt" / (name + ".txt");
  // Made in the same folder as the target, so the final step is a plain rename, not a copy between
  // disks.
  const fs::path partial = fs::path(target).concat(".partial");
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  if (!error) {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << value << '\n';
    // Closing flushes the last buffered bytes, so the stream is tested only afterwards. The same
    // test catches a file that could not be opened.
    out.close();
    if (!out) error = std::make_error_code(std::errc::io_error);
  }
  if (!error) fs::rename(partial, target, error);
  if (error) {
    // A separate code keeps a failed cleanup from replacing the error that the log line reports.
    std::error_code ignored;
    fs::remove(partial, ignored);
    kLog.Error("The pile map " + target.string() + " could not be written: " +
               error.message() + "; an earlier file is left as it was");
    return false;
  }
  kLog.Info("Pile map written to " + target.string());
  return true;
}

}  // namespace Lodestride
