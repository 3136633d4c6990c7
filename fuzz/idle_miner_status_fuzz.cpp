// The idle miner's saved status ("IdleMiner;level;ores;timer;ticks" under IdleMinerStatus), read
// by an idle-miner building of the shipped economy in a scene of its own, on a clock that stands
// still. Whatever the text, the generator runs a few frames at a level of its table, holding from
// none to its capacity of ores, with a timer that is a number; the status it then saves (its own,
// or a damaged text kept as it was) loads in a second run, whose frames take no time, to a
// generator that saves the same text again.
#include <cmath>
#include <string>

#include "data/economy_sheets.h"
#include "economy/building_idle_miner.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/platform/application.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "fuzz/fuzz_support.h"

namespace {

using Lodestride::Building_IdleMiner;
using Lodestride::SaveSystem;
namespace SaveKeys = Lodestride::SaveKeys;

/// Some afternoon in 2024, in ticks since year 1.
constexpr int64_t kNow = 638500000000000000;
constexpr int kFrames = 3;
constexpr float kFrame = 1.0f / 60;

Lodestride::DataHolder& ShippedEconomy() {
  static Lodestride::DataHolder economy = [] {
    Lodestride::EconomySheets::Result loaded = Lodestride::EconomySheets::Load(Fuzz::ContentFolder());
    if (!loaded.dataHolder) Fuzz::Fail(__FILE__, __LINE__, "the shipped economy does not load");
    return std::move(*loaded.dataHolder);
  }();
  return economy;
}

struct Generator {
  int level = 0;
  int ores = 0;
  float timer = 0;
  int capacity = 0;
  std::string saved;
};

// A level "Mine" holding one idle-miner building past the tutorial step that shows it; frames of
// `frame` seconds pass, then the level is paused as a phone sent to the background.
Generator LoadAndSave(const std::string& status, float frame) {
  Fuzz::FreshGame();
  Engine::Time::SetUtcClock([] { return kNow; });
  Engine::Scene scene{"Mine"};
  scene.MakeActive();
  SaveSystem::SetInt(SaveKeys::Tutorial5Shown, 1);
  SaveSystem::SetString(SaveKeys::IdleMinerStatus, status);
  scene.BeginLoad();
  Building_IdleMiner& building = scene.CreateObject("IdleMiner").AddComponent<Building_IdleMiner>();
  building.oreTable = &ShippedEconomy().oreTable;
  building.idleMinerTable = &ShippedEconomy().idleMinerTable;
  scene.FinishLoad();
  for (int i = 0; i < kFrames; ++i) scene.Frame(frame);
  Engine::Application::Pause(scene, true);
  return {building.currentLevel, Building_IdleMiner::numberOfOres, Building_IdleMiner::oreTimer,
          Building_IdleMiner::maxCapacity, SaveSystem::GetString(SaveKeys::IdleMinerStatus)};
}

void ExpectAGeneratorOfTheTable(const Generator& generator) {
  const size_t levels = ShippedEconomy().idleMinerTable.idleMinerDefinitions.size();
  FUZZ_EXPECT(generator.level >= 0 && static_cast<size_t>(generator.level) <= levels,
              "the generator is at level " + std::to_string(generator.level));
  FUZZ_EXPECT(generator.capacity > 0, "the generator holds nothing");
  FUZZ_EXPECT(generator.ores >= 0 && generator.ores <= generator.capacity,
              std::to_string(generator.ores) + " ores in a generator of " + std::to_string(generator.capacity));
  FUZZ_EXPECT(std::isfinite(generator.timer) && generator.timer >= 0,
              "the ore timer stands at " + std::to_string(generator.timer));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Generator first = LoadAndSave(std::string(Fuzz::Text(data, size)), kFrame);
  ExpectAGeneratorOfTheTable(first);
  const Generator second = LoadAndSave(first.saved, 0.0f);
  ExpectAGeneratorOfTheTable(second);
  FUZZ_EXPECT(second.saved == first.saved, "saved \"" + first.saved + "\", then \"" + second.saved + "\"");
  Engine::Log::Clear();
  return 0;
}
