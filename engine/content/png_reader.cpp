/*
 * Checks PNG bytes in stages, cheapest first (signature, length, header size, full decode), then
 * flips the rows while copying them into an Image. ReadFile loads the whole file into memory and
 * hands it to Decode, so both give the same errors for bad content. stb_image is compiled in here
 * with internal linkage, for PNG alone and without its file functions, so it works on memory.
 */
#include "engine/content/png_reader.h"

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace Engine {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

PngReader::Result Failed(std::string error) { return {std::nullopt, std::move(error)}; }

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
  // stb takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return Failed("file too large to be an image");
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channels = 0;
  if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
    return Failed(std::string("damaged PNG (") + stbi_failure_reason() + ")");
  }
  if (width > kMaxSide || height > kMaxSide) {
    return Failed("image is " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels, larger than the limit of 8192 x 8192");
  }
  // The final 4 asks for RGBA whatever the file holds; `channels` receives the file's own count.
  stbi_uc* rgba = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
  if (rgba == nullptr) return Failed(std::string("damaged PNG (") + stbi_failure_reason() + ")");
  // The pixels are copied into the Image before stb's buffer is freed.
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
