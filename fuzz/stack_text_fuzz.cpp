// The carried ores as the miner saves them ("Ore01,3;Ore02,1;" under OresMined, and the pieces
// shown on its back, "Ore01,Ore02", under OresInBackpack), loaded by a miner in a scene of its
// own as the level's miner loads them when it starts. Whatever the texts, the miner carries only
// ores of the economy, in runs of one or more, within its backpack; what it then saves (one
// count a kind) loads again without a complaint and is saved again as it was.
//
// An input is the OresMined text, then, after its first line break, the OresInBackpack text.
#include <string>
#include <utility>
#include <vector>

#include "data/economy_sheets.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/platform/application.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "fuzz/fuzz_support.h"
#include "miner/miner.h"

namespace {

using Lodestride::Miner;
using Lodestride::SaveSystem;
namespace SaveKeys = Lodestride::SaveKeys;

constexpr int kCapacity = 40;
constexpr float kFrame = 0.02f;
// Past the moment the miner reports its loaded stack.
constexpr int kFramesToSettle = 10;

Lodestride::OreTable& ShippedOres() {
  static Lodestride::DataHolder economy = [] {
    Lodestride::EconomySheets::Result loaded = Lodestride::EconomySheets::Load(Fuzz::ContentFolder());
    if (!loaded.dataHolder) Fuzz::Fail(__FILE__, __LINE__, "the shipped economy does not load");
    return std::move(*loaded.dataHolder);
  }();
  return economy.oreTable;
}

struct Stack {
  std::vector<Miner::OreRun> runs;
  int carried = 0;
  std::string savedMined;
};

// A level "Mine" holding only a miner that loads what the store holds, plays a few frames and
// is paused, as a phone sent to the background, which saves it.
Stack LoadAndSave(const std::string& mined, const std::string& shown) {
  Engine::Scene scene{"Mine"};
  scene.MakeActive();
  SaveSystem::SetString(SaveKeys::OresMined, mined);
  SaveSystem::SetString(SaveKeys::OresInBackpack, shown);
  scene.BeginLoad();
  Engine::SceneObject& root = scene.CreateObject("Miner");
  Engine::SceneObject& pile = scene.CreateObject("BackpackRoot", &root.GetTransform());
  Miner& miner = root.AddComponent<Miner>();
  miner.oreTable = &ShippedOres();
  miner.backpackRootObj = &pile.GetTransform();
  miner.currentCapacity = kCapacity;
  scene.FinishLoad();
  for (int i = 0; i < kFramesToSettle; ++i) scene.Frame(kFrame);
  Engine::Application::Pause(scene, true);
  return {miner.CarriedOres(), miner.BlocksCollected(), SaveSystem::GetString(SaveKeys::OresMined)};
}

std::string Shown(const std::vector<Miner::OreRun>& runs) {
  std::string text;
  for (const Miner::OreRun& run : runs) text += run.name + " x" + std::to_string(run.count) + " ";
  return text;
}

void ExpectCarriedWithinTheBackpack(const Stack& stack) {
  int sum = 0;
  for (const Miner::OreRun& run : stack.runs) {
    FUZZ_EXPECT(run.count > 0, "a run of " + std::to_string(run.count) + " " + run.name);
    FUZZ_EXPECT(ShippedOres().definitionsDictionary.count(run.name) == 1, "the miner carries \"" + run.name + "\"");
    sum += run.count;
  }
  FUZZ_EXPECT(sum == stack.carried, "the runs hold " + std::to_string(sum) + " ores, the miner counts " +
                                        std::to_string(stack.carried));
  FUZZ_EXPECT(stack.carried <= kCapacity, std::to_string(stack.carried) + " ores in a backpack of " +
                                              std::to_string(kCapacity));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = Fuzz::Text(data, size);
  const size_t lineBreak = text.find('\n');
  const std::string mined(text.substr(0, lineBreak));
  const std::string shown(lineBreak == std::string_view::npos ? std::string_view() : text.substr(lineBreak + 1));
  Fuzz::FreshGame();
  Engine::Time::SetFixedDeltaTime(kFrame);
  const Stack loaded = LoadAndSave(mined, shown);
  ExpectCarriedWithinTheBackpack(loaded);

  Fuzz::FreshGame();
  Engine::Time::SetFixedDeltaTime(kFrame);
  const Stack again = LoadAndSave(loaded.savedMined, "");
  FUZZ_EXPECT(!Engine::Log::Contains("OresMined"), "the saved stack \"" + loaded.savedMined + "\" is complained about");
  FUZZ_EXPECT(again.carried == loaded.carried && again.savedMined == loaded.savedMined,
              "saved as \"" + loaded.savedMined + "\" (" + Shown(loaded.runs) + "), then as \"" + again.savedMined +
                  "\" (" + Shown(again.runs) + ")");
  Engine::Log::Clear();
  return 0;
}
