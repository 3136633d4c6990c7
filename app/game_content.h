// `GameContent`: the game's content folder read as one whole. The economy (sheets and
// data/economy.json) comes first; its tables join the folder's assets, so templates and scenes
// name them ("@economy/OreTable"); then the folder itself; then the asset names of the ore table
// are looked up among the folder's assets, and its materials made findable by blocks and ore
// pieces (world/ore_materials.h). Every problem of all three steps is reported at once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/data_holder.h"
#include "engine/content/content_library.h"
#include "engine/core/scene.h"
#include "museum/fossil_content_check.h"

namespace Lodestride {

class GameContent {
 public:
  /// The file a root object comes from, and whether the root is the file's own object (a
  /// template) or one of the objects the file lists (a scene).
  struct RootFile {
    std::string file;
    bool rootIsTheFile = false;
  };
  using FileOfRoot = std::function<RootFile(const Engine::SceneObject& root)>;

  /// Asset names of the economy, as content writes them after "@".
  static constexpr const char* kDataHolderAsset = "economy/DataHolder";
  static constexpr const char* kOreTableAsset = "economy/OreTable";
  static constexpr const char* kPickaxeTableAsset = "economy/PickaxeTable";
  static constexpr const char* kStackCapacityTableAsset = "economy/StackCapacityTable";
  static constexpr const char* kIdleMinerTableAsset = "economy/IdleMinerTable";

  GameContent();
  ~GameContent();
  GameContent(const GameContent&) = delete;
  GameContent& operator=(const GameContent&) = delete;

  /// Reads `folder`: economy, assets, images, texts, templates, the scene list, and the ore
  /// table's asset names. Answers every problem (none: ready to load scenes). Loading again
  /// replaces everything read before.
  std::vector<std::string> Load(const std::string& folder);
  /// Load, then the assets' own checks, the fossil definitions' and a dry pass of every scene
  /// of the build, even when the folder has problems, and once all that is clean every
  /// terrain's diagram (see MiningTerrain::DiagramProblem) and the fossils placed in the
  /// scenes (museum/fossil_content_check.h), and what every component of the templates and the
  /// scenes says of its own settings (Component::Problems): what `lodestride check` lists.
  std::vector<std::string> Check(const std::string& folder);
  /// The problems of the last Load.
  const std::vector<std::string>& Errors() const { return errors_; }

  /// The economy of the last Load; empty tables when its economy did not read.
  DataHolder& Economy() { return *economy_; }
  const DataHolder& Economy() const { return *economy_; }
  Engine::ContentLibrary& Library() { return *library_; }

  /// Builds scene `name` into the running `scene` (see ContentLibrary::LoadScene); refused,
  /// with the problems, while the last Load had any.
  std::vector<std::string> LoadScene(const std::string& name, Engine::Scene& scene);

 private:
  void AddEconomyAssets();
  void ResolveOreAssets(const std::string& folder);
  std::vector<std::string> SceneProblems(const std::vector<FossilDefinitionFile>& fossils);
  /// What every component of `scene` says is wrong with its settings, naming the file (found
  /// from the object's root) and the object.
  static std::vector<std::string> ComponentProblems(const Engine::Scene& scene, const FileOfRoot& fileOf);
  std::vector<FossilDefinitionFile> FossilDefinitions(const std::string& folder) const;

  // Declared first so it outlives the library, which refers to its tables.
  std::unique_ptr<DataHolder> economy_;
  std::unique_ptr<Engine::ContentLibrary> library_;
  std::vector<std::string> errors_;
};

}  // namespace Lodestride
