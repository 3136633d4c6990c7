// The economy as a content folder holds it (data/economy_sheets.h): data/economy.json and the
// four sheets. The first byte of an input picks the file ('0' economy.json, '1' to '4' the ore,
// pickaxe, stack and idle-miner sheets), the rest replaces it in a copy of the shipped economy.
// The economy is handed out exactly when no problem is reported, every problem names a file of
// the folder, and a handed-out economy has only numbers play can use.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "data/economy_sheets.h"
#include "engine/core/log.h"
#include "fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using Lodestride::DataHolder;
using Lodestride::EconomySheets;

const char* const kFiles[] = {"data/economy.json", "sheets/Ore Table.csv", "sheets/Pickaxe Upgrade.csv",
                              "sheets/Stack Upgrade.csv", "sheets/Idle Miner Upgrade.csv"};

void Write(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) Fuzz::Fail(__FILE__, __LINE__, "cannot write " + path.string());
}

// The shipped economy's files, copied once into the scratch folder.
const fs::path& EconomyFolder() {
  static const fs::path folder = [] {
    const fs::path made = fs::path(Fuzz::ScratchFolder()) / "economy";
    fs::create_directories(made / "data");
    fs::create_directories(made / "sheets");
    for (const char* file : kFiles) fs::copy_file(fs::path(Fuzz::ContentFolder()) / file, made / file);
    return made;
  }();
  return folder;
}

const std::string& ShippedText(const char* file) {
  static std::map<std::string, std::string> texts;
  std::string& text = texts[file];
  if (text.empty()) {
    std::ifstream in(fs::path(Fuzz::ContentFolder()) / file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return text;
}

void ExpectPlayableNumbers(const DataHolder& economy) {
  FUZZ_EXPECT(!economy.oreTable.definitionsDictionary.empty(), "an economy without ores");
  for (const auto& [name, ore] : economy.oreTable.definitionsDictionary) {
    FUZZ_EXPECT(std::isfinite(ore.blockHp) && ore.blockHp > 0, name + " has a block health play cannot use");
    FUZZ_EXPECT(ore.blockOreWorth > 0 && std::isfinite(ore.price) && ore.price >= 0, name + " has no worth");
  }
  const int levels = static_cast<int>(economy.pickaxeTable.upgrades.size() + economy.stackCapacityTable.upgrades.size() +
                                      economy.idleMinerTable.idleMinerDefinitions.size()) + 3;
  for (int level = 0; level < levels; ++level) {
    const std::string at = " at level " + std::to_string(level);
    FUZZ_EXPECT(!std::isnan(economy.pickaxeTable.GetLevelPrice(level)), "a pickaxe price is NaN" + at);
    FUZZ_EXPECT(economy.pickaxeTable.GetLevelDamage(level) > 0, "a pickaxe does no damage" + at);
    FUZZ_EXPECT(!std::isnan(economy.stackCapacityTable.GetLevelPrice(level)), "a backpack price is NaN" + at);
    FUZZ_EXPECT(economy.stackCapacityTable.GetLevelCapacity(level) > 0, "a backpack holds nothing" + at);
    const std::string ore = economy.idleMinerTable.GetLevelMiningOre(level);
    FUZZ_EXPECT(economy.oreTable.definitionsDictionary.count(ore) == 1, "the idle miner mines \"" + ore + "\"" + at);
    FUZZ_EXPECT(economy.idleMinerTable.GetLevelMaxCapacity(level) > 0, "the idle miner holds nothing" + at);
    FUZZ_EXPECT(economy.idleMinerTable.GetLevelTimeToFillUp(level) > 0, "the idle miner never fills" + at);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Engine::Log::SetEcho(false);
  const char* file = kFiles[data[0] % std::size(kFiles)];
  const fs::path& folder = EconomyFolder();
  Write(folder / file, Fuzz::Text(data + 1, size - 1));
  const EconomySheets::Result result = EconomySheets::Load(folder.string());
  Write(folder / file, ShippedText(file));
  Engine::Log::Clear();

  FUZZ_EXPECT(result.dataHolder.has_value() == result.errors.empty(), "an economy handed out with problems, or none without");
  for (const std::string& error : result.errors) {
    FUZZ_EXPECT(error.rfind(folder.string() + "/", 0) == 0, "a problem names no file of the folder: " + error);
  }
  if (result.dataHolder) ExpectPlayableNumbers(*result.dataHolder);
  return 0;
}
