// The miner's whole frame on the shipped level, made heavier: a filled pile of about 2 000 live
// blocks beside it and, side by side, no loose ore piece or 500 of them on open ground behind
// it, the miner walking under a fed joystick. One iteration is one Scene::Frame(1/60): sensor
// scan, walk event, streaming and physics step. The pieces are dropped as a broken block drops
// them; BM_MinerFrame measures the walk once they lie still and collectable (a game second
// later), BM_MinerFrameAfterADrop from the frame after the drop, while they come to rest, fall
// asleep and turn collectable.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/game_content.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/joystick.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"
#include "engine/view/renderers.h"
#include "miner/miner.h"
#include "world/collectable_ore.h"
#include "world/mining_terrain.h"

namespace {

using Engine::Vector3;
using Lodestride::MiningTerrain;

const std::string kContent = LODESTRIDE_SOURCE_DIR "/content";
constexpr float kFrame = 1.0f / 60.0f;
// 21 rows fit the miner's window of ten units either way; 96 columns make 2 016 blocks.
constexpr int kColumns = 96;
constexpr int kRows = 21;
constexpr int kLoosePieces = 500;
// Two game seconds: the live set is still near 2 000 at the end.
constexpr int kMeasuredFrames = 120;
// A dropped piece lies collectable after 0.7 game seconds.
constexpr int kFramesToLieStill = 60;
const Engine::Color32 kRed{255, 0, 0, 255};
const Engine::Color32 kBlue{0, 0, 255, 255};

/// A filled field of kColumns x kRows blocks, red and blue, palette on the right.
Engine::Image FilledPile() {
  const int rows = kRows + 1;
  Engine::Image image;
  image.width = kColumns + 1;
  image.height = rows;
  image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(rows), Engine::Color32{});
  auto set = [&](int x, int rowFromTop, Engine::Color32 c) {
    image.pixels[static_cast<size_t>(rows - 1 - rowFromTop) * static_cast<size_t>(image.width) +
                 static_cast<size_t>(x)] = c;
  };
  set(kColumns, 1, kRed);
  set(kColumns, 2, kBlue);
  for (int i = 0; i < kColumns * kRows; ++i) set(i % kColumns, i / kColumns, i % 7 == 0 ? kBlue : kRed);
  return image;
}

class HeavyLevel {
 public:
  explicit HeavyLevel(int loosePieces) {
    Engine::Log::SetEcho(false);
    Engine::Random::InitState(Engine::Random::kDefaultSeed);
    Engine::Prefs::UseBackend(std::make_unique<Engine::MemoryPrefsBackend>());
    if (!content.Load(kContent).empty()) return;
    scene.MakeActive();
    if (!content.LoadScene("Mine", scene).empty()) return;
    miner = scene.FindObjectOfType<Lodestride::Miner>();
    stick = scene.FindObjectOfType<Engine::Joystick>();
    if (miner == nullptr || stick == nullptr) return;
    AddFilledPile(miner->GetTransform().Position() + Vector3{3.0f, 0.0f, 0.0f});
    for (MiningTerrain* terrain : scene.FindObjectsOfType<MiningTerrain>()) terrain->LoadMiningTerrain();
    ScatterPieces(miner->GetTransform().Position() + Vector3{-20.0f, 0.0f, -22.0f}, loosePieces);
    ready = true;
  }

  size_t LiveBlocks() const {
    size_t live = 0;
    for (const MiningTerrain* terrain : scene.FindObjectsOfType<MiningTerrain>()) {
      live += terrain->LiveBlockCount();
    }
    return live;
  }

  Lodestride::GameContent content;
  Engine::Texture texture{"Filled Pile"};
  Engine::Sprite sprite{"Filled Pile"};
  Engine::Scene scene{"Mine"};
  Lodestride::Miner* miner = nullptr;
  Engine::Joystick* stick = nullptr;
  bool ready = false;

 private:
  void AddFilledPile(Vector3 at) {
    texture.image = FilledPile();
    sprite.texture = &texture;
    // Held in loading so the terrain reads its diagram once the diagram is wired.
    scene.BeginLoad();
    Engine::SceneObject& object = scene.CreateObject("Filled Pile");
    object.GetTransform().SetLocalPosition(at);
    Engine::SceneObject& diagram = scene.CreateObject("Diagram", &object.GetTransform());
    diagram.AddComponent<Engine::SpriteRenderer>().sprite = &sprite;
    MiningTerrain& terrain = object.AddComponent<MiningTerrain>();
    terrain.diagram = diagram.GetComponent<Engine::SpriteRenderer>();
    terrain.oreTable = &content.Economy().oreTable;
    scene.FinishLoad();
  }

  /// Loose pieces lying on the ground out of the miner's reach, clear of every pile, in a
  /// patch 25 pieces wide.
  static void ScatterPieces(Vector3 corner, int count) {
    for (int i = 0; i < count; ++i) {
      const Vector3 at =
          corner + Vector3{static_cast<float>(i % 25) * 0.5f, 0.2f, static_cast<float>(i / 25) * 0.5f};
      if (auto* piece = Lodestride::CollectableOre::GetOre("Ore01", at, Engine::Quaternion{}, false)) {
        piece->SetAsGround();
      }
    }
  }
};

/// Runs `settling` frames with the stick released, then the measured frames walking along the
/// pile rather than into it: rows stream in and out, the live set stays near 2 000.
void MeasureWalk(benchmark::State& state, int settling) {
  HeavyLevel level(static_cast<int>(state.range(0)));
  if (!level.ready) {
    state.SkipWithError("the shipped level did not load");
    return;
  }
  for (int i = 0; i < settling; ++i) level.scene.Frame(kFrame);
  const size_t live = level.LiveBlocks();
  const size_t pieces = level.scene.FindObjectsOfType<Lodestride::CollectableOre>().size();
  const Engine::PhysicsWorld& world = level.scene.System<Engine::PhysicsWorld>();
  size_t mostAsleep = 0;
  level.stick->SetDirectFeed(Engine::Vector2{0.0f, 1.0f});
  for (auto _ : state) {
    level.scene.Frame(kFrame);
    mostAsleep = std::max(mostAsleep, world.SleepingBodyCount());
  }
  state.counters["live_blocks"] = static_cast<double>(live);
  state.counters["ore_pieces"] = static_cast<double>(pieces);
  state.counters["live_blocks_at_end"] = static_cast<double>(level.LiveBlocks());
  state.counters["asleep_at_most"] = static_cast<double>(mostAsleep);
}

void BM_MinerFrame(benchmark::State& state) { MeasureWalk(state, kFramesToLieStill); }
void BM_MinerFrameAfterADrop(benchmark::State& state) { MeasureWalk(state, 1); }

// A fixed count: the miner walks on, and after a few seconds it has left the pile behind.
BENCHMARK(BM_MinerFrame)
    ->Arg(0)
    ->Arg(kLoosePieces)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kMeasuredFrames);
BENCHMARK(BM_MinerFrameAfterADrop)
    ->Arg(kLoosePieces)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kMeasuredFrames);

}  // namespace
