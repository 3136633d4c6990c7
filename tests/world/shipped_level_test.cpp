// The shipped level "Mine" loaded from content/ exactly as the game loads it (GameContent): the
// terrains read their diagrams, rows stream in and out with the miner's walk, struck blocks drop
// ore pieces that fall under physics and lie down, and stages survive streaming, saving and a
// fresh start. Expected block counts come from the text drawings the diagrams are made from, so
// a diagram out of step with its drawing fails here too.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game_content.h"
#include "engine/anim/particle_effect.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/application.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"
#include "foundation/object_pool.h"
#include "miner/collectable.h"
#include "miner/collectable_ore.h"
#include "miner/miner.h"
#include "world/mining_block.h"
#include "world/mining_terrain.h"
#include "world/ore_materials.h"

namespace {

namespace fs = std::filesystem;
using Engine::Vector3;
using Lodestride::BlockState;
using Lodestride::CollectableOre;
using Lodestride::MiningBlock;
using Lodestride::MiningTerrain;
using QuilResources::QuilUtils::ObjectPool;
using testing::HasSubstr;
using testing::IsEmpty;

const std::string kContent = LODESTRIDE_SOURCE_DIR "/content";
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLoadingDistance = 10.0f;
constexpr float kPieceRadius = 0.2f;

struct Pile {
  const char* terrain;
  const char* drawing;
};
const Pile kPiles[] = {{"Zone0 Pile A", "zone0_pile_a.txt"}, {"Zone0 Pile B", "zone0_pile_b.txt"}};

/// Blocks per row of a text drawing, top row first ('#' lines are notes).
std::vector<int> BlocksPerRow(const std::string& drawing) {
  std::ifstream in(kContent + "/diagrams/" + drawing);
  EXPECT_TRUE(in.is_open()) << drawing;
  std::vector<int> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind('#', 0) == 0) continue;
    int blocks = 0;
    for (char c : line) blocks += c != '.' && c != ' ';
    rows.push_back(blocks);
  }
  while (!rows.empty() && rows.back() == 0) rows.pop_back();
  return rows;
}

int Sum(const std::vector<int>& counts) {
  int sum = 0;
  for (int n : counts) sum += n;
  return sum;
}

class ShippedLevel : public testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<Engine::MemoryPrefsBackend>();
    store = backend.get();
    Engine::Prefs::UseBackend(std::move(backend));
    ASSERT_THAT(content.Load(kContent), IsEmpty());
    StartLevel();
  }

  /// The level as a start of the game makes it: scene loaded, terrains given their saves.
  void StartLevel() {
    scene = std::make_unique<Engine::Scene>("Mine");
    scene->MakeActive();
    ASSERT_THAT(content.LoadScene("Mine", *scene), IsEmpty());
    for (const Pile& pile : kPiles) {
      MiningTerrain& terrain = Terrain(pile.terrain);
      terrain.OnStartingActiveBlocksDefined.Subscribe(
          [this, name = std::string(pile.terrain)](int count) { standing[name] = count; });
      terrain.LoadMiningTerrain();
    }
  }

  MiningTerrain& Terrain(const std::string& name) const {
    for (MiningTerrain* terrain : scene->FindObjectsOfType<MiningTerrain>()) {
      if (terrain->Name() == name) return *terrain;
    }
    ADD_FAILURE() << "no terrain " << name;
    throw std::runtime_error("no terrain " + name);
  }

  static void WalkTo(float z) {
    Lodestride::Miner::OnMinerWalk.Invoke(z + kLoadingDistance, z - kLoadingDistance);
  }
  void Seconds(float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) scene->Frame(kFrame);
  }

  double StartingDamage() const { return content.Economy().pickaxeTable.GetLevelDamage(0); }
  /// The northmost live block of pile A, whose north face is open.
  MiningBlock& NorthEdgeBlock() const {
    const BlockState& record = Terrain("Zone0 Pile A").StatesByZ().front().states.front();
    EXPECT_TRUE(record.blockObj) << "walk near pile A first";
    return *record.blockObj.Get();
  }
  /// Strikes `block` on its north face, as a miner standing north of it would.
  void StrikeNorthFace(MiningBlock& block) const {
    block.GetHit(StartingDamage(), block.GetTransform().Position() + Vector3{0.0f, 0.5f, 0.55f},
                 Vector3::Forward());
  }
  std::vector<CollectableOre*> Pieces() const { return scene->FindObjectsOfType<CollectableOre>(); }
  /// The layer of what lies right under `piece`, or -1.
  static int SurfaceUnder(const CollectableOre& piece) {
    const auto hit = Engine::Physics::Raycast(piece.GetTransform().Position(), {0.0f, -1.0f, 0.0f},
                                              kPieceRadius + 0.05f, Engine::Physics::kAllLayers,
                                              Engine::QueryTriggerInteraction::Ignore);
    return hit ? hit->collider->Owner().Layer() : -1;
  }
  Engine::MemoryPrefsBackend* store = nullptr;
  Lodestride::GameContent content;
  std::unique_ptr<Engine::Scene> scene;
  std::map<std::string, int> standing;
};

TEST_F(ShippedLevel, TerrainsReadTheirDiagramsAndShareTheEconomysTable) {
  for (const Pile& pile : kPiles) {
    SCOPED_TRACE(pile.terrain);
    const MiningTerrain& terrain = Terrain(pile.terrain);
    const std::vector<int> drawn = BlocksPerRow(pile.drawing);
    EXPECT_EQ(terrain.NumberOfBlocks(), Sum(drawn));
    EXPECT_EQ(standing[pile.terrain], Sum(drawn)) << "nothing saved: every block stands";
    ASSERT_EQ(terrain.StatesByZ().size(), drawn.size());
    for (size_t row = 0; row < drawn.size(); ++row) {
      EXPECT_EQ(static_cast<int>(terrain.StatesByZ()[row].states.size()), drawn[row]) << "row " << row;
    }
    EXPECT_EQ(terrain.oreTable.Get(), &content.Economy().oreTable);
  }
  EXPECT_GT(Terrain("Zone0 Pile A").southLimit, Terrain("Zone0 Pile B").northLimit)
      << "pile B lies south of pile A, so one walk crosses both";
}

TEST_F(ShippedLevel, EveryOreHasItsLookAndItsPooledHitEffect) {
  const ObjectPool* pool = ObjectPool::Instance();
  ASSERT_NE(pool, nullptr);
  ASSERT_NE(pool->Definition(MiningBlock::kPoolName), nullptr);
  ASSERT_NE(pool->Definition(CollectableOre::kPoolName), nullptr);
  std::set<const Engine::Material*> blockLooks;
  for (const auto& [ore, definition] : content.Economy().oreTable.definitionsDictionary) {
    SCOPED_TRACE(ore);
    EXPECT_NE(pool->Definition(definition.hitEffectName), nullptr);
    Engine::Material* block = Lodestride::OreMaterials::Find(definition.blockMaterial);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block, content.Library().Find<Engine::Material>(definition.blockMaterial));
    EXPECT_NE(Lodestride::OreMaterials::Find(definition.rockInsideMaterial), nullptr);
    EXPECT_NE(Lodestride::OreMaterials::Find(definition.oreMaterial), nullptr);
    EXPECT_NE(content.Library().Find<Engine::Sprite>(definition.hudSprite), nullptr);
    blockLooks.insert(block);
  }
  EXPECT_EQ(blockLooks.size(), content.Economy().oreTable.definitionsDictionary.size())
      << "each ore looks different";
  const auto* block = content.Library().FindTemplate("MiningBlockBase")->GetComponent<MiningBlock>();
  ASSERT_NE(block, nullptr);
  ASSERT_GE(block->randomTopObjs.size(), 3u) << "an intact top and at least two broken ones";
  EXPECT_NE(block->randomTopObjs[1].mesh.Get(), block->randomTopObjs[0].mesh.Get());
  EXPECT_NE(block->randomTopObjs[2].mesh.Get(), block->randomTopObjs[1].mesh.Get());
}

TEST_F(ShippedLevel, BlocksAppearExactlyForRowsWithinTenUnits) {
  // North of both piles, over pile A, over the gap, over pile B, far south of both.
  for (float miner : {20.0f, 3.0f, -7.5f, -15.0f, -40.0f}) {
    SCOPED_TRACE("miner at z " + std::to_string(miner));
    WalkTo(miner);
    for (const Pile& pile : kPiles) {
      const MiningTerrain& terrain = Terrain(pile.terrain);
      const std::vector<int> drawn = BlocksPerRow(pile.drawing);
      int expected = 0;
      for (size_t r = 0; r < terrain.StatesByZ().size(); ++r) {
        const auto& row = terrain.StatesByZ()[r];
        const bool inWindow = std::fabs(row.z - miner) <= kLoadingDistance;
        if (inWindow) expected += drawn[r];
        for (const BlockState& record : row.states) {
          ASSERT_EQ(static_cast<bool>(record.blockObj), inWindow) << pile.terrain << " row z " << row.z;
          if (!inWindow) continue;
          const MiningBlock& block = *record.blockObj.Get();
          EXPECT_EQ(block.GetTransform().Position(), record.worldPosition);
          EXPECT_EQ(block.OreName(), record.OreType());
          const auto& ore = content.Economy().oreTable.definitionsDictionary.at(block.OreName());
          EXPECT_EQ(block.BlockRenderer()->SharedMaterial(), Lodestride::OreMaterials::Find(ore.blockMaterial));
        }
      }
      EXPECT_EQ(static_cast<int>(terrain.LiveBlockCount()), expected) << pile.terrain;
    }
  }
  EXPECT_FALSE(Engine::Log::Contains("There is not")) << "every ore of the diagrams is in the table";
  EXPECT_EQ(ObjectPool::Instance()->Definition(MiningBlock::kPoolName)->instantiations, 0)
      << "the prepared blocks cover the largest live set";
}

TEST_F(ShippedLevel, AMinedBlockDropsPiecesThatComeToRestAndBecomeCollectable) {
  WalkTo(0.0f);
  MiningBlock& block = NorthEdgeBlock();
  const Lodestride::OreDefinition& ore = content.Economy().oreTable.definitionsDictionary.at(block.OreName());
  const int hitsNeeded = static_cast<int>(std::ceil(ore.blockHp / StartingDamage()));
  StrikeNorthFace(block);
  int hits = 1;
  int effectsPlaying = 0;
  for (const Engine::ParticleEffect* effect : scene->FindObjectsOfType<Engine::ParticleEffect>()) {
    effectsPlaying += effect->Owner().Name() == ore.hitEffectName && effect->IsPlaying();
  }
  EXPECT_EQ(effectsPlaying, 1) << "the ore's pooled hit effect plays at the hit";
  while (block.Owner().ActiveSelf() && hits < 100) {
    StrikeNorthFace(block);
    ++hits;
  }
  EXPECT_EQ(hits, hitsNeeded);
  EXPECT_GE(Terrain("Zone0 Pile A").StatesByZ().front().states.front().state, MiningBlock::kMinedStage);
  const std::vector<CollectableOre*> pieces = Pieces();
  ASSERT_EQ(static_cast<int>(pieces.size()), ore.blockOreWorth);

  for (const CollectableOre* piece : pieces) {
    EXPECT_EQ(piece->id, block.OreName());
    EXPECT_EQ(piece->backpackRenderer->SharedMaterial(), Lodestride::OreMaterials::Find(ore.oreMaterial));
  }
  const float lieDown = pieces.front()->timeBeforeCollect;
  Seconds(lieDown - 0.1f);
  const int ground = Engine::LayerMask::NameToLayer("Ground");
  for (CollectableOre* piece : pieces) {
    EXPECT_FALSE(piece->CanBeCollected()) << "still within timeBeforeCollect";
    EXPECT_NEAR(piece->GetTransform().Position().y, kPieceRadius, 0.02f) << "at rest on the ground";
    EXPECT_EQ(SurfaceUnder(*piece), ground);
    EXPECT_NEAR(piece->rb->velocity.y, 0.0f, 0.01f);
  }
  Seconds(0.2f);
  for (CollectableOre* piece : pieces) {
    EXPECT_TRUE(piece->CanBeCollected());
    EXPECT_TRUE(piece->collectable->Owner().ActiveSelf()) << "the pick-up volume shows";
    EXPECT_TRUE(piece->rb->isKinematic);
  }
}

TEST_F(ShippedLevel, APieceDroppedOverABlockRestsOnIt) {
  WalkTo(0.0f);
  MiningBlock& block = NorthEdgeBlock();
  const Vector3 above = block.GetTransform().Position() + Vector3{0.0f, 1.4f, 0.0f};
  // One hit of the starting pickaxe takes an Ore01 block to half its hit points: one piece.
  ASSERT_EQ(block.OreName(), "Ore01");
  block.GetHit(StartingDamage(), above, Vector3::Up());
  ASSERT_TRUE(block.Owner().ActiveSelf());
  ASSERT_EQ(Pieces().size(), 1u);
  Seconds(0.5f);
  const CollectableOre& piece = *Pieces().front();
  EXPECT_NEAR(piece.GetTransform().Position().y, 1.0f + kPieceRadius, 0.02f);
  EXPECT_EQ(SurfaceUnder(piece), Engine::LayerMask::NameToLayer("Block"));
}

TEST_F(ShippedLevel, StagesSurviveWalkingAwayAndBack) {
  WalkTo(0.0f);
  MiningBlock& mined = NorthEdgeBlock();
  while (mined.Owner().ActiveSelf()) StrikeNorthFace(mined);
  MiningTerrain& pileA = Terrain("Zone0 Pile A");
  const BlockState& neighbour = pileA.StatesByZ().front().states[1];
  MiningBlock& damaged = *neighbour.blockObj.Get();
  StrikeNorthFace(damaged);
  const float damagedStage = damaged.CurrentState();
  ASSERT_GT(damagedStage, 0.0f);
  ASSERT_LT(damagedStage, MiningBlock::kMinedStage);

  WalkTo(100.0f);
  EXPECT_EQ(pileA.LiveBlockCount(), 0u);
  EXPECT_TRUE(pileA.VisibleRows().empty());
  EXPECT_FLOAT_EQ(neighbour.state, damagedStage);

  WalkTo(0.0f);
  const BlockState& minedRecord = pileA.StatesByZ().front().states.front();
  EXPECT_FALSE(minedRecord.blockObj) << "a mined block is not made again";
  ASSERT_TRUE(neighbour.blockObj);
  EXPECT_FLOAT_EQ(neighbour.blockObj->CurrentState(), damagedStage);
  EXPECT_DOUBLE_EQ(neighbour.blockObj->CurrentHP(), damaged.startingHP - StartingDamage());
  EXPECT_EQ(static_cast<int>(pileA.LiveBlockCount()), Sum(BlocksPerRow(kPiles[0].drawing)) - 1);
  for (const auto& row : Terrain("Zone0 Pile B").StatesByZ()) {
    for (const BlockState& record : row.states) {
      EXPECT_EQ(record.state, 0.0f) << "hits on pile A leave pile B alone";
    }
  }
}

TEST_F(ShippedLevel, SavedStagesComeBackInAFreshSceneAndStore) {
  WalkTo(0.0f);
  MiningBlock& mined = NorthEdgeBlock();
  while (mined.Owner().ActiveSelf()) StrikeNorthFace(mined);
  MiningBlock& damaged = *Terrain("Zone0 Pile A").StatesByZ().front().states[1].blockObj.Get();
  StrikeNorthFace(damaged);
  const float damagedStage = damaged.CurrentState();

  Engine::Application::Pause(*scene, true);
  const Engine::PrefsData saved = store->SavedData();
  scene.reset();
  auto fresh = std::make_unique<Engine::MemoryPrefsBackend>(saved);
  store = fresh.get();
  Engine::Prefs::UseBackend(std::move(fresh));
  StartLevel();

  const MiningTerrain& pileA = Terrain("Zone0 Pile A");
  const int blocksA = Sum(BlocksPerRow(kPiles[0].drawing));
  EXPECT_EQ(standing["Zone0 Pile A"], blocksA - 1);
  EXPECT_EQ(standing["Zone0 Pile B"], Sum(BlocksPerRow(kPiles[1].drawing)));
  const auto& firstRow = pileA.StatesByZ().front().states;
  EXPECT_GE(firstRow[0].state, MiningBlock::kMinedStage);
  EXPECT_FLOAT_EQ(firstRow[1].state, damagedStage);
  for (size_t i = 2; i < firstRow.size(); ++i) EXPECT_EQ(firstRow[i].state, 0.0f);
  WalkTo(0.0f);
  ASSERT_TRUE(firstRow[1].blockObj);
  EXPECT_DOUBLE_EQ(firstRow[1].blockObj->CurrentHP(), firstRow[1].blockObj->startingHP - StartingDamage());
}

// ---- Broken content --------------------------------------------------------------------------

struct Breakage {
  const char* file;
  const char* from;
  const char* to;
  const char* expected;
};

class BrokenShippedContent : public testing::TestWithParam<Breakage> {
 protected:
  fs::path copy = fs::path(testing::TempDir()) / ("lodestride_shipped_" + std::to_string(::getpid()));

  void SetUp() override {
    fs::remove_all(copy);
    fs::copy(kContent, copy, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(copy); }

  void Replace(const std::string& file, const std::string& from, const std::string& to) const {
    const fs::path path = copy / file;
    std::ifstream in(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
};

TEST_P(BrokenShippedContent, IsReportedWhereItIsAndNothingLoads) {
  const Breakage& breakage = GetParam();
  Replace(breakage.file, breakage.from, breakage.to);
  Lodestride::GameContent content;
  const std::vector<std::string> problems = content.Check(copy.string());
  EXPECT_THAT(problems, testing::Contains(HasSubstr(breakage.expected)));
  Engine::Scene scene{"Mine"};
  scene.MakeActive();
  EXPECT_THAT(content.LoadScene("Mine", scene), testing::Not(IsEmpty()));
  EXPECT_EQ(scene.ObjectCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Breakages, BrokenShippedContent,
    testing::Values(
        Breakage{"templates/BaseOre.json", "\"timeBeforeCollect\": 0.7", "\"timeBeforeCollect\": \"soon\"",
                 "templates/BaseOre.json: /: CollectableOre.timeBeforeCollect"},
        Breakage{"data/economy.json", "materials/Block_Ore02", "materials/Block_Ore20",
                 "data/economy.json: oreTable.Ore02.blockMaterial: no Material named "
                 "'materials/Block_Ore20'"},
        Breakage{"data/economy.json", "images/icons/OreIcon_Ore03", "materials/Block_Ore03",
                 "data/economy.json: oreTable.Ore03.hudSprite: no Sprite named 'materials/Block_Ore03'"},
        Breakage{"scenes/Mine.json", "@economy/OreTable", "@economy/OreTabel",
                 "scenes/Mine.json: /Zone0/Zone0 Pile A: MiningTerrain.oreTable: no asset named "
                 "'economy/OreTabel'"}));

}  // namespace
