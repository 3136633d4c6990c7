// The PNG reader's memory: no file of at most 1 KB makes it hold more than 64 MB at once,
// whatever its header claims, the largest true image of that size included.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/content/png_reader.h"
#include "tests/support/allocation_counter.h"

namespace {

constexpr size_t kOneKilobyte = 1024;
constexpr size_t kMostBytes = size_t{64} << 20;

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PngAllocationTest, NoFileOfOneKilobyteHoldsMoreThan64Megabytes) {
  for (const char* file : {"idat_claims_2_gib.png", "empty_idat.png", "no_idat.png",
                           "largest_header_tiny_data.png", "chunk_longer_than_png_allows.png",
                           "cut_inside_the_checksum.png", "idat_checksum_wrong.png",
                           "no_end_chunk.png", "palette_bomb_8192x900.png", "one_red_pixel.png"}) {
    const std::string bytes = Bytes(std::string(LODESTRIDE_SOURCE_DIR "/tests/engine/data/png/") + file);
    ASSERT_GT(bytes.size(), 8u) << file << " is missing";
    ASSERT_LE(bytes.size(), kOneKilobyte) << file;
    size_t peak = 0;
    {
      TestSupport::AllocationCounter counter;
      const Engine::PngReader::Result read = Engine::PngReader::Decode(bytes);
      peak = counter.PeakBytes();
    }
    EXPECT_LE(peak, kMostBytes) << file;
  }
}

}  // namespace
