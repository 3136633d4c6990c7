/*
 * Sets up the ground, layers and block template that the fossil tests share, and builds the
 * terrains, fossils and players they put on top. The constructor prepares the template and the
 * layers first; a test then loads a terrain with Column, adds fossils and a player, and mines
 * blocks found through LiveBlockAt. Scene objects belong to the scene, while icons and definitions
 * are kept in `fossilAssets_`, because fossils hold plain pointers to them.
 */
#include "tests/museum/fossil_fixture.h"

#include <limits>

#include "engine/anim/animator.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/view/outline_effect.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "museum/museum_components.h"

namespace TestSupport {

using Engine::SceneObject;
using Engine::Vector3;
using Lodestride::MiningBlock;
using Lodestride::MiningTerrain;

namespace {

// With the body kinematic and gravity off, an object stays where its transform puts it, so tests
// can place players and fossils exactly.
void AddKinematicBody(SceneObject& object) {
  auto& body = object.AddComponent<Engine::Rigidbody>();
  body.isKinematic = true;
  body.useGravity = false;
}

}  // namespace

FossilFixture::FossilFixture() {
  Lodestride::RegisterMuseumComponents();
  Engine::LayerMask::SetLayerName(kGroundLayer, "Ground");
  Engine::LayerMask::SetLayerName(kBlockLayer, "Block");
  Engine::LayerMask::SetLayerName(kPlayerLayer, "Player");
  Engine::LayerMask::SetLayerName(kPickupLayer, "Pickup");
  // The shared template gets its layer and collider here, before a test can load a terrain whose
  // blocks come from it.
  blockTemplate->SetLayer(kBlockLayer);
  auto& box = blockTemplate->AddComponent<Engine::BoxCollider>();
  box.center = {0.0f, 0.5f, 0.0f};
  SceneObject& ground = scene.CreateObject("Ground");
  ground.SetLayer(kGroundLayer);
  auto& slab = ground.AddComponent<Engine::BoxCollider>();
  // Half the slab's height of 1 below zero puts its top at y = 0; it reaches from -100 to 100 in x
  // and z.
  slab.center = {0.0f, -0.5f, 0.0f};
  slab.size = {200.0f, 1.0f, 200.0f};
  slab.SyncTransform();
}

// The save has to be stored before LoadMiningTerrain reads it. An empty `saved` writes nothing, so
// a state already stored under this name stays in force.
MiningTerrain& FossilFixture::Column(const std::string& name, const std::string& saved) {
  if (!saved.empty()) Lodestride::SaveSystem::SetString(Lodestride::SaveKeys::TerrainStates(name), saved);
  MiningTerrain& terrain = MakeTerrain(name, FilledPicture(3, 25), {1.5f, 0.0f, -0.5f});
  terrain.LoadMiningTerrain();
  return terrain;
}

// Gives null both when no record covers the cell and when the record has no block object at the
// moment, as when its row is streamed out. Block objects are pooled, so a pointer kept while rows
// move may come to stand for another cell.
MiningBlock* FossilFixture::LiveBlockAt(const MiningTerrain& terrain, Vector3 cell) {
  const Lodestride::BlockState* record = terrain.RecordAt(cell);
  return record != nullptr ? record->blockObj.Get() : nullptr;
}

void FossilFixture::Mine(MiningBlock& block) {
  // Infinite damage breaks the block in one hit, however many hit points it has.
  block.GetHit(std::numeric_limits<double>::infinity(), block.GetTransform().Position(), Vector3::Up());
}

Engine::Sprite& FossilFixture::Icon(const std::string& name) {
  auto sprite = std::make_unique<Engine::Sprite>(name);
  // The reference is taken before the move, which empties `sprite` but leaves the object where it
  // is.
  Engine::Sprite& kept = *sprite;
  fossilAssets_.push_back(std::move(sprite));
  return kept;
}

// The id also names the asset and its icon. The result stays valid for as long as `fossilAssets_`
// keeps it, so it can be shared by several fossils.
Lodestride::FossilDefinition& FossilFixture::Definition(const std::string& id, const std::string& collection,
                                                        int total) {
  auto definition = std::make_unique<Lodestride::FossilDefinition>(id);
  definition->id = id;
  definition->collection = collection;
  definition->collectionTotal = total;
  definition->fossilIcon = &Icon(id + "Icon");
  Lodestride::FossilDefinition& kept = *definition;
  fossilAssets_.push_back(std::move(definition));
  return kept;
}

Lodestride::GroundFossil& FossilFixture::AddGroundFossil(Vector3 at, const std::string& collection) {
  SceneObject& object = scene.CreateObject("Ground fossil of " + collection);
  object.GetTransform().SetPosition(at);
  AddKinematicBody(object);
  auto& volume = object.AddComponent<Engine::SphereCollider>();
  volume.isTrigger = true;
  // Centre 0.45 and radius 0.3 make the trigger reach from 0.15 to 0.75 above the fossil's
  // position.
  volume.center = {0.0f, 0.45f, 0.0f};
  volume.radius = 0.3f;
  auto& fossil = object.AddComponent<Lodestride::GroundFossil>();
  // A mask has one bit for each layer, so the layer number is shifted into place instead of being
  // used directly.
  fossil.revealingMask = 1 << kBlockLayer;
  fossil.collection = collection;
  fossil.fossilIcon = &Icon(collection + "Icon");
  return fossil;
}

Lodestride::CollectableFossil& FossilFixture::AddCollectableFossil(Vector3 at,
                                                                   Lodestride::FossilDefinition& definition) {
  SceneObject& object = scene.CreateObject("Fossil " + definition.id);
  object.SetLayer(kPickupLayer);
  object.GetTransform().SetPosition(at);
  AddKinematicBody(object);
  auto& volume = object.AddComponent<Engine::SphereCollider>();
  volume.isTrigger = true;
  volume.radius = 0.6f;
  SceneObject& visual = scene.CreateObject("Model", &object.GetTransform());
  auto& fossil = object.AddComponent<Lodestride::CollectableFossil>();
  // The fossil keeps the address, so the definition has to outlive it. Passing the same definition
  // again makes another fossil with the same id, which the counting tests need.
  fossil.fossilDefinition = &definition;
  fossil.fossilVisual = &visual.GetTransform();
  fossil.outline = &visual.AddComponent<Engine::OutlineEffect>();
  fossil.animCollectable = &visual.AddComponent<Engine::Animator>();
  return fossil;
}

// The tag and the layer are both set, so the object can be recognised as the player by either one.
SceneObject& FossilFixture::AddPlayer(Vector3 at) {
  SceneObject& player = scene.CreateObject("Player");
  player.SetTag("Player");
  player.SetLayer(kPlayerLayer);
  player.GetTransform().SetPosition(at);
  AddKinematicBody(player);
  auto& capsule = player.AddComponent<Engine::CapsuleCollider>();
  capsule.center = {0.0f, 1.0f, 0.0f};
  capsule.radius = 0.4f;
  return player;
}

}  // namespace TestSupport
