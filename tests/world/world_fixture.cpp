/*
 * Builds the world the tests run in. The constructor registers the component types, fills the ore
 * table, makes the block and ore templates in the dormant scene and finally a pool in the running
 * scene that points at them, so that order has to stay. Tests then add terrains from text
 * pictures, take blocks, send walk events and advance frames by a fixed step. Components and
 * registries hold plain pointers to materials, meshes and textures, which the fixture itself owns.
 */
#include "tests/world/world_fixture.h"

#include "engine/content/engine_components.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/view/renderers.h"
#include "level/level_components.h"
#include "miner/miner.h"
#include "miner/miner_components.h"
#include "world/collectable.h"
#include "world/collectable_ore.h"
#include "world/ore_materials.h"
#include "world/world_components.h"

namespace TestSupport {

using Engine::Color32;
using Engine::SceneObject;
using Engine::Vector3;
using Lodestride::MiningBlock;
using Lodestride::MiningTerrain;

namespace {

// 'r' and 'h' keep the red of 'R' and differ in alpha only, so a test can tell whether colour or
// transparency decides. Any character not listed, '.' among them, becomes transparent black.
Color32 PixelOf(char c) {
  switch (c) {
    case 'R': return {255, 0, 0, 255};
    case 'B': return {0, 0, 255, 255};
    case 'G': return {0, 255, 0, 255};
    case 'W': return {255, 255, 255, 255};
    case 'r': return {255, 0, 0, 0};
    case 'h': return {255, 0, 0, 128};
    default: return {0, 0, 0, 0};
  }
}

}  // namespace

WorldFixture::WorldFixture() {
  // Registered types get their references remapped when a template is copied.
  Engine::RegisterEngineComponents();
  Lodestride::RegisterWorldComponents();
  Lodestride::RegisterMinerComponents();
  Lodestride::RegisterLevelComponents();
  // The same step that Frames passes to the scene, so frame time and fixed time advance alike.
  Engine::Time::SetFixedDeltaTime(kStep);
  scene.MakeActive();
  AddOre("Ore01", 10.0, 3);
  AddOre("Ore02", 20.0, 5);
  // Both template calls must precede MakePool, which copies the blockTemplate and oreTemplate
  // pointers they set.
  MakeBlockTemplate();
  MakeOreTemplate();
  MakePool();
}

// The map owns the material while OreMaterials receives a plain pointer. Adding a name a second
// time destroys the earlier material, so names must stay distinct within a test.
Engine::Material& WorldFixture::AddMaterial(const std::string& name) {
  auto& made = materials[name];
  made = std::make_unique<Engine::Material>(name);
  Lodestride::OreMaterials::Add(name, made.get());
  return *made;
}

Engine::Mesh& WorldFixture::AddMesh(const std::string& name) {
  auto mesh = std::make_unique<Engine::Mesh>(name);
  // Taken before the move: the vector receives the pointer, not the mesh, so this reference holds
  // even when the vector grows.
  Engine::Mesh& kept = *mesh;
  assets.push_back(std::move(mesh));
  return kept;
}

// Derives the asset names from the ore's name: Ore01 gets OrePiece_Ore01, Block_Ore01 and
// RockInside_Ore01, each with a material made here. The hit effect is only a name at this point;
// MakePool supplies the object for HitEffect_Ore01, and Ore02 has none in the pool.
void WorldFixture::AddOre(const std::string& name, double hp, int worth) {
  Lodestride::OreDefinition& ore = oreTable.definitionsDictionary[name];
  ore.blockHp = hp;
  ore.blockOreWorth = worth;
  ore.price = 1.0;
  ore.oreMaterial = "OrePiece_" + name;
  ore.blockMaterial = "Block_" + name;
  ore.rockInsideMaterial = "RockInside_" + name;
  ore.hitEffectName = "HitEffect_" + name;
  AddMaterial(ore.oreMaterial);
  AddMaterial(ore.blockMaterial);
  AddMaterial(ore.rockInsideMaterial);
}

// The block's references lead to its own children, so each copy needs them remapped to its own
// parts. This is why the constructor registers the component types first.
void WorldFixture::MakeBlockTemplate() {
  SceneObject& root = templates.CreateObject("MiningBlockBase");
  SceneObject& body = templates.CreateObject("Body", &root.GetTransform());
  SceneObject& top = templates.CreateObject("Top", &root.GetTransform());
  // One unit up, the same as topObjectHeight below.
  top.GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
  body.AddComponent<Engine::MeshFilter>();
  auto& bodyRenderer = body.AddComponent<Engine::MeshRenderer>();
  auto& topFilter = top.AddComponent<Engine::MeshFilter>();
  auto& topRenderer = top.AddComponent<Engine::MeshRenderer>();
  topRenderer.materials = {&AddMaterial("TopFace"), &AddMaterial("TopSide")};
  auto& block = root.AddComponent<MiningBlock>();
  block.oreTable = &oreTable;
  block.blockObject = &body.GetTransform();
  block.topObject = &top.GetTransform();
  block.topObjMeshFilter = &topFilter;
  block.topObjRenderer = &topRenderer;
  block.blockRenderer = &bodyRenderer;
  block.topObjectHeight = 1.0f;
  // The first variant has no materials of its own; the two broken ones bring a pair each.
  block.randomTopObjs = {{&AddMesh("TopIntact"), nullptr, nullptr},
                         {&AddMesh("TopBroken1"), &AddMaterial("Crack1"), &AddMaterial("Edge1")},
                         {&AddMesh("TopBroken2"), &AddMaterial("Crack2"), &AddMaterial("Edge2")}};
  blockTemplate = &root;
}

void WorldFixture::MakeOreTemplate() {
  SceneObject& root = templates.CreateObject("BaseOre");
  auto& body = root.AddComponent<Engine::Rigidbody>();
  body.useGravity = false;
  // The piece carries two colliders: this solid one of radius 0.2 on the root, and on the child a
  // wider trigger of 0.5 that detects the pick-up without pushing anything.
  root.AddComponent<Engine::SphereCollider>().radius = 0.2f;
  auto& renderer = root.AddComponent<Engine::MeshRenderer>();
  SceneObject& pickUp = templates.CreateObject("PickUp", &root.GetTransform());
  auto& volume = pickUp.AddComponent<Engine::SphereCollider>();
  volume.isTrigger = true;
  volume.radius = 0.5f;
  SceneObject& effect = templates.CreateObject("CollectFX", &pickUp.GetTransform());
  // Kept off in the template, so copies start without the effect showing.
  effect.SetActive(false);
  auto& collectable = pickUp.AddComponent<Lodestride::Collectable>();
  collectable.value = 1;
  collectable.collectFX = &effect;
  auto& ore = root.AddComponent<Lodestride::CollectableOre>();
  ore.oreTable = &oreTable;
  ore.backpackRenderer = &renderer;
  ore.collectable = &collectable;
  oreTemplate = &root;
}

void WorldFixture::MakePool() {
  SceneObject& effect = templates.CreateObject("HitEffect");
  effect.AddComponent<HitEffect>();
  // The list of pooled objects is filled between BeginLoad and FinishLoad, so it is complete when
  // the pool's creation step runs.
  scene.BeginLoad();
  pool = &scene.CreateObject("Pool").AddComponent<QuilResources::QuilUtils::ObjectPool>();
  pool->objects = {{MiningBlock::kPoolName, blockTemplate, 0, 0},
                   {Lodestride::CollectableOre::kPoolName, oreTemplate, 0, 0},
                   {"HitEffect_Ore01", &effect, 0, 0}};
  scene.FinishLoad();
}

Engine::Image Picture(const std::vector<std::string>& rows) {
  Engine::Image image;
  image.height = static_cast<int>(rows.size());
  image.width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
  // Goes through the rows backwards because the image stores its bottom row first. For {"RB",
  // "GW"} the pixels are G, W, R, B. The width comes from the first row alone, so all rows must
  // have the same length; no rows give an empty image.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    for (char c : *row) image.pixels.push_back(PixelOf(c));
  }
  return image;
}

// The palette takes an extra column on the right, so the image is one pixel wider and one taller
// than asked: width 2 and height 1 give "RRR" above "..R", which is two blocks.
Engine::Image FilledPicture(int width, int height) {
  std::vector<std::string> rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), 'R') + "R");
  rows.push_back(std::string(static_cast<size_t>(width), '.') + "R");
  return Picture(rows);
}

MiningTerrain& WorldFixture::MakeTerrain(const std::string& name, const Engine::Image& picture,
                                         Vector3 diagramAt, const TerrainSetup& setup) {
  auto texture = std::make_unique<Engine::Texture>(name + "Diagram");
  texture->image = picture;
  auto sprite = std::make_unique<Engine::Sprite>(name + "Diagram");
  sprite->texture = texture.get();
  scene.BeginLoad();
  SceneObject& terrainObject = scene.CreateObject(name);
  SceneObject& diagramObject = scene.CreateObject("Diagram", &terrainObject.GetTransform());
  diagramObject.GetTransform().SetPosition(diagramAt);
  diagramObject.AddComponent<Engine::SpriteRenderer>().sprite = sprite.get();
  auto& terrain = terrainObject.AddComponent<MiningTerrain>();
  terrain.diagram = diagramObject.GetComponent<Engine::SpriteRenderer>();
  terrain.oreTable = &oreTable;
  // Runs after the defaults are set, so a test can replace the diagram or the ore table as well as
  // add settings.
  if (setup) setup(terrain);
  scene.FinishLoad();
  // Moving the owners leaves the texture and sprite where they are, so the pointers already given
  // to the renderer stay valid after this function returns.
  assets.push_back(std::move(texture));
  assets.push_back(std::move(sprite));
  return terrain;
}

MiningTerrain& WorldFixture::MakeBareTerrain(const std::string& name) {
  scene.BeginLoad();
  auto& terrain = scene.CreateObject(name).AddComponent<MiningTerrain>();
  terrain.oreTable = &oreTable;
  scene.FinishLoad();
  return terrain;
}

MiningBlock& WorldFixture::TakeBlock(const std::string& ore) {
  MiningBlock* block = MiningBlock::GetMiningBlock(ore, Vector3{}, 0.0f);
  EXPECT_NE(block, nullptr);
  return *block;
}

// Raises the walk event without needing a miner in the scene. The far edge goes first: z = 25
// sends 35 and then 15.
void WorldFixture::WalkTo(float z) {
  Lodestride::Miner::OnMinerWalk.Invoke(z + kLoadingDistance, z - kLoadingDistance);
}

// Seconds rounds to whole steps before calling this: 0.1 s becomes 5 frames. A count of 0 runs
// nothing.
void WorldFixture::Frames(int count) {
  for (int i = 0; i < count; ++i) scene.Frame(kStep);
}

Lodestride::Miner& WorldFixture::AddStackMiner(Engine::SceneObject& root) {
  Engine::SceneObject& top = scene.CreateObject("BackpackTop", &root.GetTransform());
  top.GetTransform().SetLocalPosition({0.0f, 2.0f, -0.5f});
  Engine::SceneObject& pile = scene.CreateObject("BackpackRoot", &root.GetTransform());
  pile.GetTransform().SetLocalPosition({0.0f, 1.0f, -0.5f});
  Lodestride::Miner& miner = root.AddComponent<Lodestride::Miner>();
  miner.oreTable = &oreTable;
  miner.backpackTopObj = &top.GetTransform();
  miner.backpackRootObj = &pile.GetTransform();
  miner.backpackWidth = 3;
  miner.minHeight = 2;
  miner.backpackLength = 2;
  // The negative z step extends the pile backwards, away from the miner, whose pile root already
  // lies behind it at -0.5.
  miner.blockDistanceOffset = {0.3f, 0.25f, -0.3f};
  return miner;
}

// Searches the running scene only, so the ore template in the dormant scene is not counted.
int WorldFixture::LivePieces() const {
  return static_cast<int>(scene.FindObjectsOfType<Lodestride::CollectableOre>().size());
}

int WorldFixture::ActiveHitEffects() const {
  return static_cast<int>(scene.FindObjectsOfType<HitEffect>().size());
}

}  // namespace TestSupport
