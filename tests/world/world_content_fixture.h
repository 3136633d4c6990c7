// The world written as content by a test: a temporary content folder (removed afterwards)
// holding the "MiningBlockBase" block template, a crack material and the diagram "PileA" of
// 8 blocks, and the content library that reads it with the registered components.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/content/content_library.h"
#include "tests/world/world_fixture.h"

namespace TestSupport {

inline constexpr const char* kBlockTemplate = R"({
  "components": [{"type": "MiningBlock", "blockObject": "./Body", "topObject": "./Top",
                  "topObjMeshFilter": "./Top", "topObjRenderer": "./Top", "blockRenderer": "./Body",
                  "topObjectHeight": 1.0,
                  "randomTopObjs": [{"mesh": "@Cube"}, {"mesh": "@Quad", "material0": "@materials/Crack"}]}],
  "children": [
    {"name": "Body", "components": [{"type": "MeshFilter", "mesh": "@Cube"}, {"type": "MeshRenderer"}]},
    {"name": "Top", "position": [0, 1, 0],
     "components": [{"type": "MeshFilter", "mesh": "@Cube"}, {"type": "MeshRenderer"}]}
  ]
})";

/// PNG file bytes of `image`, top row first as the file stores it.
inline std::string Png(const Engine::Image& image) {
  std::vector<Engine::Color32> topRowFirst;
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) topRowFirst.push_back(image.At(x, y));
  }
  std::string bytes;
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  stbi_write_png_to_func(append, &bytes, image.width, image.height, 4, topRowFirst.data(), image.width * 4);
  return bytes;
}

class WorldContentFixture : public WorldFixture {
 protected:
  WorldContentFixture() {
    std::filesystem::remove_all(folder);
    Write("templates/MiningBlockBase.json", kBlockTemplate);
    Write("assets/materials/Crack.json", R"({"type": "Material"})");
    Write("images/PileA.png", Png(Picture({"RB.R", "BRBR", "RRBB"})));
  }
  ~WorldContentFixture() override { std::filesystem::remove_all(folder); }

  void Write(const std::string& file, const std::string& text) const {
    std::filesystem::create_directories((folder / file).parent_path());
    std::ofstream(folder / file, std::ios::binary) << text;
  }

  std::filesystem::path folder =
      std::filesystem::path(testing::TempDir()) / ("lodestride_world_" + std::to_string(::getpid()));
  Engine::ContentLibrary library;
};

}  // namespace TestSupport
