// A small mining world built in code: a dormant template scene with the "MiningBlockBase" block
// (body and top pieces with mesh renderers, three top variants), the "BaseOre" piece (body,
// collider, pick-up volume) and a hit effect; a running scene with the object pool; an ore
// table with two ores; terrain diagrams drawn as text, top row first.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/ore_table.h"
#include "engine/core/scene.h"
#include "engine/view/render_assets.h"
#include "foundation/object_pool.h"
#include "world/mining_block.h"
#include "world/mining_terrain.h"

namespace Lodestride {
class Miner;
}  // namespace Lodestride

namespace TestSupport {

/// An image from text rows, top row first: '.' transparent, 'R' red, 'B' blue, 'G' green,
/// 'W' white, 'r' red with alpha 0, 'h' half-transparent red.
Engine::Image Picture(const std::vector<std::string>& rows);
/// `height` rows of `width` red blocks (Ore01), then a row that only holds the palette (so a
/// single row of blocks has one).
Engine::Image FilledPicture(int width, int height);

/// Marks the pooled hit effect, so tests can count the ones showing.
class HitEffect : public Engine::Behaviour {};

class WorldFixture : public testing::Test {
 protected:
  static constexpr float kStep = 0.02f;
  static constexpr float kLoadingDistance = 10.0f;

  WorldFixture();

  using TerrainSetup = std::function<void(Lodestride::MiningTerrain&)>;
  /// A terrain whose diagram (centred at `diagramAt`) shows `picture`, created as a loaded
  /// scene creates it; `setup` runs before its creation step.
  Lodestride::MiningTerrain& MakeTerrain(const std::string& name, const Engine::Image& picture,
                                         Engine::Vector3 diagramAt = {}, const TerrainSetup& setup = {});
  /// A terrain with no diagram.
  Lodestride::MiningTerrain& MakeBareTerrain(const std::string& name);
  /// A pooled block of `ore`, intact, at the origin.
  Lodestride::MiningBlock& TakeBlock(const std::string& ore = "Ore01");

  /// The miner walking at world z (the window is z ± 10).
  static void WalkTo(float z);
  void Frames(int count);
  void Seconds(float seconds) { Frames(static_cast<int>(seconds / kStep + 0.5f)); }

  Engine::Material& MaterialNamed(const std::string& name) { return *materials.at(name); }
  int LivePieces() const;
  /// A miner on `root` carrying its stack: the fixture's ore table, the flight point and the
  /// pile root above its back, a pile 3 wide, 2 high and 2 long (0.3 x 0.25 x -0.3 apart).
  Lodestride::Miner& AddStackMiner(Engine::SceneObject& root);
  int ActiveHitEffects() const;
  int PoolInstantiations(const std::string& name) const { return pool->Definition(name)->instantiations; }

  // Assets outlive both scenes.
  std::map<std::string, std::unique_ptr<Engine::Material>> materials;
  std::vector<std::unique_ptr<Engine::Asset>> assets;
  Lodestride::OreTable oreTable;
  Engine::Scene templates{"Templates", Engine::Scene::Mode::Dormant};
  Engine::Scene scene{"Mine"};
  Engine::SceneObject* blockTemplate = nullptr;
  Engine::SceneObject* oreTemplate = nullptr;
  QuilResources::QuilUtils::ObjectPool* pool = nullptr;

 private:
  Engine::Material& AddMaterial(const std::string& name);
  Engine::Mesh& AddMesh(const std::string& name);
  void AddOre(const std::string& name, double hp, int worth);
  void MakeBlockTemplate();
  void MakeOreTemplate();
  void MakePool();
};

}  // namespace TestSupport
