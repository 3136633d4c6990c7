// Reading a terrain's layout image into block records.
//
// One pixel is one block. The rightmost column is the palette: the pixel on the k-th row from the
// top (k >= 1) is the colour of ore k; palette entry 0 is transparent black and the top-right
// pixel belongs to no ore. Every other pixel whose colour (all four channels) is a palette entry
// of index 1 or more, and whose alpha is not zero, is a block of that ore; the first entry with
// the colour wins. Rows run north to south one world unit apart, every row kept even when it
// holds no block, so their z values stay one unit apart; columns run west to east.
//
// Cost: one hash lookup per pixel (a run of equal pixels costs one), records reserved exactly.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/view/render_assets.h"
#include "world/block_state.h"

namespace Lodestride {

/// One diagram row: its world z, whether its blocks are live, and its records west to east.
struct TerrainRow {
  float z = 0.0f;
  bool visible = false;
  std::vector<BlockState> states;
};

struct TerrainDiagram {
  /// The palette: entry 0 transparent black, then one colour per row below the top.
  std::vector<Engine::Color32> reference;
  /// North to south.
  std::vector<TerrainRow> rows;
  int numberOfBlocks = 0;
  /// z of the southmost row that holds a block; absent when no pixel makes a block.
  std::optional<float> southLimit;
};

/// Largest diagram side a terrain reads.
inline constexpr int kMaxDiagramSide = 8192;

/// Most blocks one diagram may hold: 512 x 512. A block record costs 56 bytes (BM_RecordMemory),
/// so 14 MB of records; with the save texts and the store's copies a block costs about 145 bytes
/// in all (16.7 million blocks took 2.4 GB), so about 38 MB, what a phone's game can spare for
/// one terrain. `lodestride check`'s help states it.
inline constexpr int kMaxDiagramBlocks = 262144;

/// What is wrong with `image` as a diagram (no pixels, a side above kMaxDiagramSide, a pixel count
/// that does not match its size, more blocks than kMaxDiagramBlocks), or nothing when it can be
/// read.
std::optional<std::string> DiagramImageProblem(const Engine::Image& image);

/// The records of a readable `image` laid out from the top-left block centre (westLimit,
/// worldY, northLimit). Each row's z is the previous one minus 1, each column's x the previous
/// one plus 1, in single precision.
TerrainDiagram ReadTerrainDiagram(const Engine::Image& image, float westLimit, float northLimit,
                                  float worldY);

}  // namespace Lodestride
