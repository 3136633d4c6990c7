// Content costs: decoding a terrain diagram, copying a template whose described references
// point into itself (every pooled block is such a copy), and loading a scene with its dry pass.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/content/component_registry.h"
#include "engine/content/content_library.h"
#include "engine/content/png_reader.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace {

class Block : public Engine::Behaviour {
 public:
  struct Top {
    Engine::Ref<Engine::Transform> part;
    float height = 0.0f;
    static void Describe(Engine::Describer<Top>& d) {
      d.Field("part", &Top::part);
      d.Field("height", &Top::height);
    }
  };
  double startingHP = 1.0;
  int oreWorth = 1;
  Engine::Ref<Engine::Transform> blockObject;
  Engine::Ref<Engine::Transform> topObject;
  std::vector<Top> tops;

  // These names are the keys ContentFolder writes into its JSON, so renaming one here means
  // changing the text there too.
  static void Describe(Engine::Describer<Block>& d) {
    d.Field("startingHP", &Block::startingHP);
    d.Field("oreWorth", &Block::oreWorth);
    d.Field("blockObject", &Block::blockObject);
    d.Field("topObject", &Block::topObject);
    d.Field("tops", &Block::tops);
  }
};

// A diagram-like picture: a few palette colours in runs, some cells empty.
std::string DiagramPng(int side) {
  std::vector<unsigned char> rgba(static_cast<size_t>(side) * static_cast<size_t>(side) * 4);
  for (size_t i = 0; i < rgba.size() / 4; ++i) {
    // Runs of seven pixels share one of five shades from 0 to 240, and the second term shifts the
    // pattern every 1031 pixels. Pixel 14 gives 2 + 0, so shade 120 and green 135.
    const unsigned char shade = static_cast<unsigned char>((i / 7 + i / 1031) % 5 * 60);
    rgba[i * 4] = shade;
    rgba[i * 4 + 1] = static_cast<unsigned char>(255 - shade);
    rgba[i * 4 + 2] = 40;
    // Every thirteenth pixel, starting with the first, is fully transparent and stands for an
    // empty cell.
    rgba[i * 4 + 3] = i % 13 == 0 ? 0 : 255;
  }
  std::string bytes;
  // The writer hands its output to the callback, which appends it to `bytes`, so the picture never
  // touches the disk. The last argument is the row length in bytes, four per pixel.
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<size_t>(size));
      },
      &bytes, side, side, 4, rgba.data(), side * 4);
  return bytes;
}

void BM_DecodeDiagram(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  // Encoded before the loop, so only decoding is timed.
  const std::string png = DiagramPng(side);
  for (auto _ : state) {
    Engine::PngReader::Result read = Engine::PngReader::Decode(png);
    benchmark::DoNotOptimize(read.image->pixels.data());
  }
  // Items are pixels: a side of 256 makes 65,536 per iteration, which lets the two sizes be
  // compared by rate.
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_DecodeDiagram)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

// Builds a template of six objects whose five references all lead to objects below its own root,
// then times making and destroying batches of copies.
void BM_CopyTemplateWithReferences(benchmark::State& state) {
  Engine::Log::SetEcho(false);
  Engine::ComponentRegistry::Register<Block>("BenchBlock");
  Engine::Scene templates{"Templates", Engine::Scene::Mode::Dormant};
  Engine::SceneObject& root = templates.CreateObject("MiningBlockBase");
  Engine::SceneObject& body = templates.CreateObject("Block", &root.GetTransform());
  Engine::SceneObject& top = templates.CreateObject("Top", &root.GetTransform());
  Block& block = root.AddComponent<Block>();
  block.blockObject = &body.GetTransform();
  block.topObject = &top.GetTransform();
  for (int i = 0; i < 3; ++i) {
    Engine::SceneObject& part =
        templates.CreateObject("Top" + std::to_string(i), &top.GetTransform());
    block.tops.push_back({&part.GetTransform(), 0.1f * i});
  }
  const int batch = static_cast<int>(state.range(0));
  Engine::Scene scene{"Mine"};
  // Sized once before the loop and refilled in each iteration, so its allocation is not timed.
  std::vector<Engine::SceneObject*> copies(static_cast<size_t>(batch));
  for (auto _ : state) {
    for (auto& copy : copies) copy = &scene.Instantiate(root);
    for (Engine::SceneObject* copy : copies) scene.Destroy(*copy);
    // The frame runs inside the timed loop after the whole batch is destroyed, so its fixed cost
    // is spread over the copies: a hundredth each at 100, a thousandth at 1000.
    scene.Frame(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_CopyTemplateWithReferences)->Arg(100)->Arg(1000);

// Owns a temporary content folder with one generated scene: the constructor writes it and the
// destructor removes it with everything inside.
class ContentFolder {
 public:
  explicit ContentFolder(int objects) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "lodestride-bench-XXXXXX").string();
    // `mkdtemp` replaces the X characters in place, so it needs the string's own writable buffer,
    // and `pattern` then holds the real folder name.
    path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    std::filesystem::create_directories(path_ + "/scenes");
    // The stream is local to the constructor, so the file is flushed and closed before a caller
    // can load it.
    std::ofstream scene(path_ + "/scenes/Mine.json");
    scene << "{\"name\": \"Mine\", \"objects\": [";
    for (int i = 0; i < objects; ++i) {
      // A comma goes before each object except the first to keep the JSON valid. Each block
      // carries one component and a child named Body that its references name, so 1000 blocks make
      // 2000 objects in the scene.
      scene
          << (i == 0 ? "" : ",") << "{\"name\": \"Block " << i << "\", \"position\": [" << i
          << ", 0, 0], \"components\": [{\"type\": \"BenchBlock\", \"startingHP\": 10, "
          << "\"blockObject\": \"./Body\", \"tops\": [{\"part\": \"./Body\", \"height\": 0.5}]}], "
          << "\"children\": [{\"name\": \"Body\"}]}";
    }
    scene << "]}";
  }
  ~ContentFolder() { std::filesystem::remove_all(path_); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

void BM_LoadScene(benchmark::State& state) {
  Engine::Log::SetEcho(false);
  // The name must match the "type" written by ContentFolder, and it is registered before the
  // library loads that content.
  Engine::ComponentRegistry::Register<Block>("BenchBlock");
  const int objects = static_cast<int>(state.range(0));
  const ContentFolder folder(objects);
  Engine::ContentLibrary library;
  // An empty result means success. An error reported here, before the loop, keeps the timed
  // iterations from running.
  if (!library.Load(folder.Path()).empty()) state.SkipWithError("the bench content does not load");
  for (auto _ : state) {
    // A new scene for each iteration keeps loads from piling up in one scene; its construction and
    // destruction are part of the measured time.
    Engine::Scene scene{"Mine"};
    if (!library.LoadScene("Mine", scene).empty())
      state.SkipWithError("the bench scene does not load");
  }
  // Items are top-level blocks; their Body children are not counted separately.
  state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_LoadScene)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
