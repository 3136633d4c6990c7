// PNG files as content holds them (engine/content/png_reader.h), then, as a terrain does, the
// picture read as a diagram of blocks (world/terrain_diagram.h). A file is an image or a reason,
// never both; an image is within the size limit and holds every pixel it claims; a diagram a
// terrain accepts keeps within the block limit and lays each block on a cell of the picture.
// A mutated file seldom keeps its chunk checksums, so each input is also read with them made
// right, which takes the mutations past the framing into the image data.
#include <cstdint>
#include <string>

#include "engine/content/png_reader.h"
#include "fuzz/fuzz_support.h"
#include "world/terrain_diagram.h"

namespace {

using Engine::Image;
using Engine::PngReader;

void ExpectWholeImage(const Image& image) {
  FUZZ_EXPECT(image.width > 0 && image.height > 0 && image.width <= PngReader::kMaxSide &&
                  image.height <= PngReader::kMaxSide,
              "an image of " + std::to_string(image.width) + " x " + std::to_string(image.height));
  FUZZ_EXPECT(image.pixels.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height),
              "an image holds " + std::to_string(image.pixels.size()) + " pixels");
}

void ExpectBlocksOnTheirCells(const Image& image, const Lodestride::TerrainDiagram& diagram) {
  FUZZ_EXPECT(diagram.rows.size() == static_cast<size_t>(image.height), "a row of the picture has no diagram row");
  FUZZ_EXPECT(diagram.reference.size() == static_cast<size_t>(image.height), "the palette is not one colour a row");
  size_t blocks = 0;
  for (size_t r = 0; r < diagram.rows.size(); ++r) {
    for (const Lodestride::BlockState& record : diagram.rows[r].states) {
      FUZZ_EXPECT(record.gridPositionY == static_cast<int>(r) && record.gridPositionX >= 0 &&
                      record.gridPositionX < image.width - 1,
                  "a block off its cell: " + record.ToString());
      FUZZ_EXPECT(record.orePaletteIndex >= 1 && record.orePaletteIndex < diagram.reference.size(),
                  "a block of palette entry " + std::to_string(record.orePaletteIndex));
      ++blocks;
    }
  }
  FUZZ_EXPECT(blocks == static_cast<size_t>(diagram.numberOfBlocks), "the diagram miscounts its blocks");
  FUZZ_EXPECT(diagram.numberOfBlocks <= Lodestride::kMaxDiagramBlocks, "a diagram beyond the block limit");
  FUZZ_EXPECT(diagram.southLimit.has_value() == (blocks > 0), "a south limit without blocks, or none with");
}

uint32_t Crc32(const char* bytes, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      const bool low = ((crc ^ (static_cast<unsigned char>(bytes[i]) >> bit)) & 1u) != 0;
      crc = (crc >> 1) ^ (low ? 0xEDB88320u : 0u);
    }
  }
  return ~crc;
}

uint32_t BigEndian(const char* at) {
  const auto byte = [at](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(at[i])); };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// The file with the checksum of every whole chunk after the signature made right.
std::string WithChecksumsMadeRight(std::string file) {
  constexpr size_t kSignature = 8;
  for (size_t at = kSignature; at + 12 <= file.size();) {
    const uint64_t length = BigEndian(&file[at]);
    if (length > file.size() - at - 12) break;
    const uint32_t crc = Crc32(&file[at + 4], static_cast<size_t>(length) + 4);
    for (int i = 0; i < 4; ++i) file[at + 8 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
    at += 12 + length;
  }
  return file;
}

void ExpectImageOrReason(std::string_view file) {
  const PngReader::Result read = PngReader::Decode(file);
  FUZZ_EXPECT(read.image.has_value() == read.error.empty(), "an image with a reason, or none without: " + read.error);
  if (!read.image) return;
  ExpectWholeImage(*read.image);
  if (Lodestride::DiagramImageProblem(*read.image)) return;
  ExpectBlocksOnTheirCells(*read.image, Lodestride::ReadTerrainDiagram(*read.image, 0.0f, 0.0f, 0.0f));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file = Fuzz::Text(data, size);
  ExpectImageOrReason(file);
  const std::string mended = WithChecksumsMadeRight(std::string(file));
  if (mended != file) ExpectImageOrReason(mended);
  return 0;
}
