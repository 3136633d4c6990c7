// Design note. Before stb sees a file, its chunks are walked: each claimed length must fit in
// what is left of the file with room for its checksum, and the checksum must match; the header
// must come first, image data must be there and not empty, and the pixels the header claims
// must fit in what that data can inflate to (deflate packs at most 1032 bytes into one). Only
// then does stb decode, so its buffers are sized from numbers the file's own size bounds.
#include "engine/content/png_reader.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

// stb's buffers come from operator new like every other allocation of the game, so a failed
// one is a refusal and the allocation tests count them.
namespace {

void* StbAllocate(size_t size) { return ::operator new(size, std::nothrow); }

void StbFree(void* block) { ::operator delete(block); }

void* StbReallocate(void* block, size_t oldSize, size_t newSize) {
  void* moved = StbAllocate(newSize);
  if (moved == nullptr) return nullptr;
  if (block != nullptr) {
    std::memcpy(moved, block, std::min(oldSize, newSize));
    StbFree(block);
  }
  return moved;
}

}  // namespace

#define STBI_MALLOC(size) StbAllocate(size)
#define STBI_FREE(block) StbFree(block)
#define STBI_REALLOC_SIZED(block, oldSize, newSize) StbReallocate(block, oldSize, newSize)
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace Engine {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
/// Length, type and checksum around every chunk's data.
constexpr size_t kChunkFraming = 12;
constexpr uint32_t kLongestChunk = 0x7FFFFFFFu;
constexpr uint64_t kMostInflation = 1032;

PngReader::Result Failed(std::string error) { return {std::nullopt, std::move(error)}; }

std::string Damaged(const std::string& why) { return "damaged PNG (" + why + ")"; }

uint32_t BigEndian(const unsigned char* at) {
  return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
         static_cast<uint32_t>(at[2]) << 8 | static_cast<uint32_t>(at[3]);
}

uint32_t Crc32(const unsigned char* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

/// What the header says and how much image data the chunks carry.
struct Layout {
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t depth = 0;
  uint8_t colour = 0;
  uint64_t imageDataBytes = 0;
};

struct Chunk {
  std::string type;
  const unsigned char* data;
  uint32_t length;
};

// Walks the chunks from the signature to IEND; the first framing fault is the answer.
class ChunkWalk {
 public:
  explicit ChunkWalk(std::string_view bytes)
      : bytes_(reinterpret_cast<const unsigned char*>(bytes.data())), size_(bytes.size()) {}

  std::optional<std::string> Read(Layout& layout) {
    for (bool first = true;; first = false) {
      Chunk chunk{};
      if (auto problem = Next(chunk, first)) return problem;
      if (first && (chunk.type != "IHDR" || chunk.length != 13)) {
        return Damaged("the first chunk is not a 13-byte IHDR");
      }
      if (first) ReadHeader(chunk.data, layout);
      if (chunk.type == "IDAT") {
        if (chunk.length == 0) return Damaged("an IDAT chunk is empty");
        layout.imageDataBytes += chunk.length;
      }
      if (chunk.type == "IEND") return std::nullopt;
    }
  }

 private:
  std::optional<std::string> Next(Chunk& chunk, bool first) {
    const size_t left = size_ - at_;
    if (left < kChunkFraming) {
      return Damaged(first ? "the file ends before its IHDR chunk"
                           : "the file ends before its IEND chunk");
    }
    chunk.length = BigEndian(bytes_ + at_);
    chunk.type.assign(reinterpret_cast<const char*>(bytes_ + at_ + 4), 4);
    if (chunk.length > kLongestChunk) {
      return Damaged("chunk " + chunk.type + " claims " + std::to_string(chunk.length) +
                     " bytes, more than a PNG chunk may hold");
    }
    if (chunk.length > left - kChunkFraming) {
      return Damaged("chunk " + chunk.type + " claims " + std::to_string(chunk.length) +
                     " bytes, the file has " + std::to_string(left - kChunkFraming) + " left");
    }
    chunk.data = bytes_ + at_ + 8;
    const uint32_t stored = BigEndian(chunk.data + chunk.length);
    if (Crc32(bytes_ + at_ + 4, chunk.length + 4u) != stored) {
      return Damaged("chunk " + chunk.type + " fails its checksum");
    }
    at_ += kChunkFraming + chunk.length;
    return std::nullopt;
  }

  static void ReadHeader(const unsigned char* data, Layout& layout) {
    layout.width = BigEndian(data);
    layout.height = BigEndian(data + 4);
    layout.depth = data[8];
    layout.colour = data[9];
  }

  const unsigned char* bytes_;
  size_t size_;
  size_t at_ = sizeof kSignature;
};

/// Samples per pixel of a PNG colour type; 0 for a type PNG does not have.
uint64_t Channels(uint8_t colour) {
  switch (colour) {
    case 0: return 1;  // grey
    case 2: return 3;  // RGB
    case 3: return 1;  // palette index
    case 4: return 2;  // grey and alpha
    case 6: return 4;  // RGBA
    default: return 0;
  }
}

// The sizes the header claims, against the limit and against what the image data can hold.
std::optional<std::string> LayoutProblem(const Layout& layout) {
  if (layout.width == 0 || layout.height == 0) return Damaged("the header claims no pixels");
  if (layout.width > static_cast<uint32_t>(PngReader::kMaxSide) ||
      layout.height > static_cast<uint32_t>(PngReader::kMaxSide)) {
    return "image is " + std::to_string(layout.width) + " x " + std::to_string(layout.height) +
           " pixels, larger than the limit of 8192 x 8192";
  }
  if (layout.imageDataBytes == 0) return Damaged("no IDAT chunk, so no image data");
  const uint64_t channels = Channels(layout.colour);
  if (channels == 0) return Damaged("colour type " + std::to_string(layout.colour) + " is not a PNG one");
  // One filter byte a row, then the row's samples packed to whole bytes.
  const uint64_t rowBytes = 1 + (layout.width * channels * layout.depth + 7) / 8;
  const uint64_t rawBytes = rowBytes * layout.height;
  if (rawBytes > kMostInflation * (layout.imageDataBytes + 1)) {
    return Damaged(std::to_string(layout.imageDataBytes) + " bytes of image data cannot hold " +
                   std::to_string(layout.width) + " x " + std::to_string(layout.height) + " pixels");
  }
  return std::nullopt;
}

// stb gives rows top first; the game reads row 0 as the bottom of the picture.
Image BottomRowFirst(const stbi_uc* rgba, int width, int height) {
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    // With height 3, y = 0 copies source row 2, y = 1 row 1 and y = 2 row 0.
    const stbi_uc* source = rgba + static_cast<size_t>(height - 1 - y) * rowBytes;
    std::memcpy(&image.pixels[static_cast<size_t>(y) * static_cast<size_t>(width)], source,
                rowBytes);
  }
  return image;
}

}  // namespace

PngReader::Result PngReader::Decode(std::string_view bytes) {
  if (bytes.size() < sizeof kSignature ||
      std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) {
    return Failed("not a PNG file");
  }
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return Failed("file too large to be an image");
  Layout layout;
  if (auto problem = ChunkWalk(bytes).Read(layout)) return Failed(*problem);
  if (auto problem = LayoutProblem(layout)) return Failed(*problem);
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  int width = 0;
  int height = 0;
  int channels = 0;
  stbi_uc* rgba = stbi_load_from_memory(data, static_cast<int>(bytes.size()), &width, &height, &channels, 4);
  if (rgba == nullptr) return Failed(std::string("damaged PNG (") + stbi_failure_reason() + ")");
  Result result{BottomRowFirst(rgba, width, height), {}};
  stbi_image_free(rgba);
  return result;
}

PngReader::Result PngReader::ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return Failed("cannot be opened");
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) return Failed("cannot be read");
  return Decode(bytes);
}

}  // namespace Engine
