/*
 * Checks a layout image and turns it into block records. DiagramImageProblem comes first, because
 * ReadTerrainDiagram tests nothing itself and relies on the sizes and pixel count being right.
 * Both classify pixels with a PaletteLookup built from PaletteOf, so the blocks counted against
 * the limit are the same ones later recorded.
 */
#include "world/terrain_diagram.h"

#include <cstdint>
#include <unordered_map>

namespace Lodestride {
namespace {

// Palette index 0 doubles as "no block", which is why ore indices start at 1.
constexpr uint32_t kNoOre = 0;

// Puts all four channels into one key with red lowest: {1, 2, 0, 255} becomes 0xFF000201. Colours
// that differ only in alpha therefore get different keys.
uint32_t Packed(Engine::Color32 c) {
  return static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.g) << 8 |
         static_cast<uint32_t>(c.b) << 16 | static_cast<uint32_t>(c.a) << 24;
}

// Colour -> first palette index of 1 or more that holds it.
class PaletteLookup {
 public:
  explicit PaletteLookup(const std::vector<Engine::Color32>& reference) {
    for (size_t k = 1; k < reference.size(); ++k) {
      // emplace leaves an existing key alone, so a colour at both 2 and 5 stays ore 2.
      indexOf_.emplace(Packed(reference[k]), static_cast<uint32_t>(k));
    }
  }

  uint32_t OreOf(Engine::Color32 pixel) {
    if (pixel.a == 0) return kNoOre;
    const uint32_t packed = Packed(pixel);
    if (packed == lastColour_) return lastOre_;
    const auto found = indexOf_.find(packed);
    // Misses are remembered too, so a run of one unlisted colour also costs a single lookup.
    lastColour_ = packed;
    lastOre_ = found != indexOf_.end() ? found->second : kNoOre;
    return lastOre_;
  }

 private:
  std::unordered_map<uint32_t, uint32_t> indexOf_;
  uint32_t lastColour_ = 0;  // transparent black: never asked for, alpha 0 answers first
  uint32_t lastOre_ = kNoOre;
};

std::vector<Engine::Color32> PaletteOf(const Engine::Image& image) {
  std::vector<Engine::Color32> reference{Engine::Color32{0, 0, 0, 0}};
  const int paletteColumn = image.width - 1;
  for (int k = 1; k < image.height; ++k) {
    // Image rows count from the bottom while k counts from the top: with height 4, k = 1 reads y =
    // 2 and k = 3 reads y = 0.
    reference.push_back(image.At(paletteColumn, image.height - 1 - k));
  }
  return reference;
}

size_t CountBlocks(const Engine::Image& image) {
  PaletteLookup palette(PaletteOf(image));
  size_t count = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width - 1; ++x) count += palette.OreOf(image.At(x, y)) != kNoOre ? 1 : 0;
  }
  return count;
}

}  // namespace

std::optional<std::string> DiagramImageProblem(const Engine::Image& image) {
  if (image.width <= 0 || image.height <= 0) return std::string("the image has no pixels");
  if (image.width > kMaxDiagramSide || image.height > kMaxDiagramSide) {
    return "the image is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
           ", larger than " + std::to_string(kMaxDiagramSide) + " x " +
           std::to_string(kMaxDiagramSide);
  }
  // Must pass before CountBlocks, which visits every x and y the declared size promises.
  const size_t expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  if (image.pixels.size() != expected) {
    return "the image holds " + std::to_string(image.pixels.size()) + " pixels, not " +
           std::to_string(expected) + " for " + std::to_string(image.width) + " x " +
           std::to_string(image.height);
  }
  const size_t blocks = CountBlocks(image);
  if (blocks > static_cast<size_t>(kMaxDiagramBlocks)) {
    return "it holds " + std::to_string(blocks) + " blocks, more than the limit of " +
           std::to_string(kMaxDiagramBlocks);
  }
  return std::nullopt;
}

TerrainDiagram ReadTerrainDiagram(const Engine::Image& image, float westLimit, float northLimit,
                                  float worldY) {
  TerrainDiagram diagram;
  diagram.reference = PaletteOf(image);
  PaletteLookup palette(diagram.reference);
  diagram.rows.reserve(static_cast<size_t>(image.height));
  // An image one pixel wide is all palette: this is 0 and every row comes out empty.
  const int blockColumns = image.width - 1;
  std::vector<uint32_t> ores(static_cast<size_t>(blockColumns));
  float z = northLimit;
  for (int r = 0; r < image.height; ++r) {
    const int yFromBottom = image.height - 1 - r;
    size_t count = 0;
    for (int x = 0; x < blockColumns; ++x) {
      // The first pass stores each pixel's ore in a buffer reused for every row, so the count is
      // known before the row's records are reserved.
      ores[static_cast<size_t>(x)] = palette.OreOf(image.At(x, yFromBottom));
      if (ores[static_cast<size_t>(x)] != kNoOre) ++count;
    }
    TerrainRow& row = diagram.rows.emplace_back();
    row.z = z;
    row.states.reserve(count);
    float x = westLimit;
    // x advances in the loop header so that skipping an empty cell still moves it one unit east.
    for (int column = 0; column < blockColumns; ++column, x += 1.0f) {
      const uint32_t ore = ores[static_cast<size_t>(column)];
      if (ore == kNoOre) continue;
      BlockState& record = row.states.emplace_back();
      record.gridPositionX = column;
      record.gridPositionY = r;
      record.worldPosition = {x, worldY, z};
      record.orePaletteIndex = ore;
    }
    if (count > 0) {
      diagram.numberOfBlocks += static_cast<int>(count);
      // Overwritten by each later row that holds a block, so the southmost one remains: with
      // northLimit 10 and blocks in rows 0 and 2 only, it ends at 8.
      diagram.southLimit = z;
    }
    z -= 1.0f;
  }
  return diagram;
}

}  // namespace Lodestride
