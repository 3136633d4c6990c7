// Fossils on a small mining world built in code (tests/world/world_fixture.h): blocks with a
// unit box collider on layer "Block", ground on layer "Ground" under everything, a terrain in
// one column of 3 x 25 blocks (rows z = 12 north to -12 south, columns x = 0, 1, 2), and makers
// for ground and collectable fossils, their definitions and a player to walk into them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/fossil_definition.h"
#include "engine/core/math.h"
#include "engine/view/render_assets.h"
#include "museum/collectable_fossil.h"
#include "museum/ground_fossil.h"
#include "tests/world/world_fixture.h"

namespace TestSupport {

class FossilFixture : public WorldFixture {
 protected:
  static constexpr int kGroundLayer = 8;
  static constexpr int kBlockLayer = 9;
  static constexpr int kPlayerLayer = 11;
  static constexpr int kPickupLayer = 13;

  FossilFixture();

  /// The column terrain, loaded (with `saved` as its save text when given).
  Lodestride::MiningTerrain& Column(const std::string& name = "Column", const std::string& saved = "");
  /// The live block over the cell at `cell` (its x and z), or nullptr.
  static Lodestride::MiningBlock* LiveBlockAt(const Lodestride::MiningTerrain& terrain, Engine::Vector3 cell);
  /// Breaks `block` in one hit.
  static void Mine(Lodestride::MiningBlock& block);

  Engine::Sprite& Icon(const std::string& name);
  Lodestride::FossilDefinition& Definition(const std::string& id, const std::string& collection, int total = 3);

  /// A ground fossil as the content's template makes it: a kinematic body and a small trigger
  /// inside the block of its cell.
  Lodestride::GroundFossil& AddGroundFossil(Engine::Vector3 at, const std::string& collection);
  /// A collectable fossil buried at `at` (under the block of its cell), with its visual, its
  /// outline and its animator.
  Lodestride::CollectableFossil& AddCollectableFossil(Engine::Vector3 at, Lodestride::FossilDefinition& definition);
  /// An object tagged "Player" with a kinematic body and a capsule, as the miner has.
  Engine::SceneObject& AddPlayer(Engine::Vector3 at);

 private:
  std::vector<std::unique_ptr<Engine::Asset>> fossilAssets_;
};

}  // namespace TestSupport
