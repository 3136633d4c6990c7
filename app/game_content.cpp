/*
 * Reads the economy and the content folder into a table holder and an asset library, and collects
 * what went wrong on the way. Load fills errors_, and LoadScene builds nothing while that list has
 * entries. Check runs Load first and then adds its own passes over fossils, templates and scenes,
 * whose findings go only into the list it returns. The material and sprite lookups at the end pass
 * what they find to OreMaterials and OreSprites, outside this class.
 */
#include "app/game_content.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <utility>

#include "app/game_components.h"
#include "data/economy_sheets.h"
#include "data/fossil_definition.h"
#include "engine/view/render_assets.h"
#include "museum/fossil_content_check.h"
#include "world/mining_terrain.h"
#include "world/ore_materials.h"
#include "world/ore_sprites.h"

namespace Lodestride {
namespace {

void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

/// Where content errors name `object`: its file (from its root) and its path in that file,
/// "/Model/Pickaxe" below a template's root or "/Miner/Model" in a scene ("/" for a root that is
/// the file's own object).
std::pair<std::string, std::string> PlaceOf(const Engine::SceneObject& object, const GameContent::FileOfRoot& fileOf) {
  // Climbs to the root, putting each name in front of the path, and leaves the root's own name for
  // later, since fileOf decides whether it belongs. A "Pickaxe" under "Model" under the root
  // "Miner" gives "/Model/Pickaxe" in a template and "/Miner/Model/Pickaxe" in a scene.
  const Engine::SceneObject* root = &object;
  std::string path;
  for (; root->ParentObject() != nullptr; root = root->ParentObject()) path = "/" + root->Name() + path;
  const GameContent::RootFile place = fileOf(*root);
  if (!place.rootIsTheFile) path = "/" + root->Name() + path;
  return {place.file, path.empty() ? "/" : path};
}

/// Looks up the asset names of one ore of economy.json, reporting each name that finds nothing.
struct OreAssets {
  // The members are references: an OreAssets lives for one turn of the loop in ResolveOreAssets
  // and writes straight into that object's errors_.
  const Engine::ContentLibrary& library;
  const std::string& economyFile;
  const std::string& ore;
  std::vector<std::string>& errors;

  template <class T>
  T* Find(const char* field, const std::string& name, const char* kind) const {
    T* found = library.Find<T>(name);
    if (found == nullptr) {
      // For a folder "content" and an ore "Coal" without its sprite, the text begins
      // "content/data/economy.json: oreTable.Coal.hudSprite: no Sprite named".
      errors.push_back(economyFile + ": oreTable." + ore + "." + field + ": no " + kind +
                       " named '" + name + "' in the content");
    }
    return found;
  }
};

}  // namespace

GameContent::GameContent()
    : economy_(std::make_unique<DataHolder>()),
      library_(std::make_unique<Engine::ContentLibrary>()) {}

GameContent::~GameContent() = default;

std::vector<std::string> GameContent::Load(const std::string& folder) {
  RegisterGameComponents();
  EconomySheets::Result economy = EconomySheets::Load(folder);
  errors_ = std::move(economy.errors);
  // Without an economy the tables stay empty, so the folder is still read and checked whole.
  economy_ = economy.dataHolder ? std::make_unique<DataHolder>(*economy.dataHolder)
                                : std::make_unique<DataHolder>();
  library_ = std::make_unique<Engine::ContentLibrary>();
  AddEconomyAssets();
  Append(errors_, library_->Load(folder));
  if (economy.dataHolder) ResolveOreAssets(folder);
  return errors_;
}

std::vector<std::string> GameContent::Check(const std::string& folder) {
  // A copy of errors_. What is appended below stays out of errors_, so a finding of Check alone
  // does not make LoadScene refuse.
  std::vector<std::string> problems = Load(folder);
  Append(problems, library_->CheckBuild());
  const std::vector<FossilDefinitionFile> fossils = FossilDefinitions(folder);
  Append(problems, FossilDefinitionProblems(fossils));
  // Settings the game would skip do not stop the scenes from being built and checked too.
  const std::vector<std::string> settings =
      ComponentProblems(library_->Templates(), [](const Engine::SceneObject& root) {
        return GameContent::RootFile{"templates/" + root.Name() + ".json", true};
      });
  // Scenes are built only from a folder without problems so far. The template settings were
  // gathered above but are joined after this test, so they do not count in it.
  if (problems.empty()) Append(problems, SceneProblems(fossils));
  Append(problems, settings);
  return problems;
}

// Each scene is built dormant, so its terrains name their diagrams without reading them.
std::vector<std::string> GameContent::SceneProblems(const std::vector<FossilDefinitionFile>& fossils) {
  std::vector<std::string> problems;
  for (const std::string& name : library_->BuildOrder()) {
    Engine::Scene dormant(name, Engine::Scene::Mode::Dormant);
    if (!library_->LoadScene(name, dormant).empty()) continue;
    for (const MiningTerrain* terrain : dormant.FindObjectsOfType<MiningTerrain>(true)) {
      if (auto problem = terrain->DiagramProblem()) {
        problems.push_back("scene " + name + ": " + terrain->Name() + ": " + *problem);
      }
    }
    Append(problems, PlacedFossilProblems(dormant, "scenes/" + name + ".json", fossils));
    // Every root of a scene comes from the same file, so the root passed in is ignored; false
    // keeps its name in the reported path.
    Append(problems, ComponentProblems(dormant, [&name](const Engine::SceneObject&) {
      return GameContent::RootFile{"scenes/" + name + ".json", false};
    }));
  }
  return problems;
}

std::vector<std::string> GameContent::ComponentProblems(const Engine::Scene& scene, const FileOfRoot& fileOf) {
  std::vector<std::string> problems;
  for (const Engine::Component* component : scene.FindObjectsOfType<Engine::Component>(true)) {
    // Components without problems cost no path: PlaceOf runs only once there is something to
    // report.
    for (const std::string& problem : component->Problems()) {
      const auto [file, path] = PlaceOf(component->Owner(), fileOf);
      problems.push_back(file + ": " + path + ": " + problem);
    }
  }
  return problems;
}

// Definitions are assets like any other: every JSON file under assets/ that made one.
std::vector<FossilDefinitionFile> GameContent::FossilDefinitions(const std::string& folder) const {
  namespace fs = std::filesystem;
  std::vector<FossilDefinitionFile> found;
  const fs::path assets = fs::path(folder) / "assets";
  std::error_code missing;
  std::vector<fs::path> files;
  // With an error code passed in, a missing assets folder gives an empty walk instead of an
  // exception.
  for (const auto& entry : fs::recursive_directory_iterator(assets, missing)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // The order of a directory walk is unspecified; sorting makes the problems come out in the same
  // order on every run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    // An asset's name is its path below assets/ without the extension and with forward slashes:
    // assets/fossils/rex.json is looked up as "fossils/rex". A file that made another kind of
    // asset finds nothing here and is passed over.
    const fs::path name = fs::relative(file, assets).replace_extension();
    if (const auto* fossil = library_->Find<FossilDefinition>(name.generic_string())) {
      found.push_back({fossil, "assets/" + fs::relative(file, assets).generic_string()});
    }
  }
  return found;
}

std::vector<std::string> GameContent::LoadScene(const std::string& name, Engine::Scene& scene) {
  if (!errors_.empty()) return errors_;
  return library_->LoadScene(name, scene);
}

void GameContent::AddEconomyAssets() {
  // The library refers to these tables inside economy_, so they have to be added anew whenever
  // economy_ is replaced; Load makes a fresh library for that each time.
  library_->AddAsset(kDataHolderAsset, *economy_);
  library_->AddAsset(kOreTableAsset, economy_->oreTable);
  library_->AddAsset(kPickaxeTableAsset, economy_->pickaxeTable);
  library_->AddAsset(kStackCapacityTableAsset, economy_->stackCapacityTable);
  library_->AddAsset(kIdleMinerTableAsset, economy_->idleMinerTable);
}

void GameContent::ResolveOreAssets(const std::string& folder) {
  const std::string economyFile = folder + "/data/economy.json";
  for (const auto& [ore, definition] : economy_->oreTable.definitionsDictionary) {
    const OreAssets assets{*library_, economyFile, ore, errors_};
    // The pairs hold pointers into the definition, so the names are not copied while the three
    // fields share one loop.
    for (const auto& [field, name] : {std::pair{"oreMaterial", &definition.oreMaterial},
                                      std::pair{"blockMaterial", &definition.blockMaterial},
                                      std::pair{"rockInsideMaterial", &definition.rockInsideMaterial}}) {
      // A missing material has already been reported by Find. The loop goes on, so one load lists
      // every missing name of every ore.
      if (auto* material = assets.Find<Engine::Material>(field, *name, "Material")) {
        OreMaterials::Add(*name, material);
      }
    }
    if (auto* sprite = assets.Find<Engine::Sprite>("hudSprite", definition.hudSprite, "Sprite")) {
      OreSprites::Add(definition.hudSprite, sprite);
    }
  }
}

}  // namespace Lodestride
