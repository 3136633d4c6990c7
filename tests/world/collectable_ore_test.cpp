// Ore pieces, their pick-up volume and the magnet, and the terrain volumes that tell when the
// player is over a terrain; walked into through the physics world where contact order matters.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "tests/world/world_fixture.h"
#include "world/collectable.h"
#include "world/collectable_ore.h"
#include "world/mining_terrain_trigger.h"
#include "world/ore_magnet.h"

namespace {

using Engine::Vector3;
using Lodestride::Collectable;
using Lodestride::CollectableOre;
using Lodestride::MiningTerrainTrigger;

// Drives loose and carried ore pieces in the shared world. Pick-ups happen through physics, when
// MovePlayer carries the tagged body into a piece's volume, or by calling the piece or its volume
// directly. Both end in the static OnBlockCollected event, which is counted in `collections`.
class OrePieces : public TestSupport::WorldFixture {
 protected:
  int collections = 0;
  Engine::SceneObject* player = nullptr;

  OrePieces() {
    CollectableOre::OnBlockCollected.Subscribe([this](CollectableOre&) { ++collections; });
  }

  // The final false asks GetOre for a loose piece; true would give a backpack one. Call it only
  // while the ore pool exists, because GetOre returns null without it and the result is
  // dereferenced.
  CollectableOre& Drop(Vector3 at = {}) {
    CollectableOre* piece = CollectableOre::GetOre("Ore01", at, Engine::Quaternion::Identity(), false);
    EXPECT_NE(piece, nullptr);
    return *piece;
  }

  /// The miner's body, far from everything until moved.
  Engine::SceneObject& Player(Vector3 at = {50, 0, 50}) {
    player = &scene.CreateObject("Miner");
    player->SetTag("Player");
    player->GetTransform().SetPosition(at);
    player->AddComponent<Engine::CapsuleCollider>().radius = 0.4f;
    player->AddComponent<Engine::Rigidbody>().isKinematic = true;
    return *player;
  }

  // Needs Player() first. The two frames let physics see the new place and deliver the trigger
  // contacts before the caller checks anything.
  void MovePlayer(Vector3 to) {
    player->GetTransform().SetPosition(to);
    Frames(2);
  }

  static Engine::SceneObject& Effect(CollectableOre& piece) { return *piece.collectable->collectFX; }
};

// ---- Lying and being picked up ---------------------------------------------------------------

TEST_F(OrePieces, ADroppedPieceCanBePickedUpOnlyAfterLyingAMoment) {
  // The checks bracket the delay: at 0.6 s the piece still refuses, at 0.6 + 0.2 = 0.8 s it
  // accepts.
  CollectableOre& piece = Drop();
  EXPECT_FALSE(piece.rb->isKinematic) << "falls under physics first";
  EXPECT_TRUE(piece.col->Enabled());
  EXPECT_FALSE(piece.collectable->Owner().ActiveSelf());
  Seconds(0.6f);
  // Called directly while the volume is still inactive, so the refusal must come from the piece
  // itself.
  piece.BeCollected();
  EXPECT_FALSE(piece.CanBeCollected());
  EXPECT_EQ(collections, 0);
  Seconds(0.2f);
  EXPECT_TRUE(piece.CanBeCollected());
  EXPECT_TRUE(piece.rb->isKinematic);
  EXPECT_TRUE(piece.collectable->Owner().ActiveSelf());
  Player();
  MovePlayer({0, 0, 0});
  EXPECT_EQ(collections, 1);
  EXPECT_TRUE(piece.collected);
  // Stepping three units away ends the contact, so the return is a fresh approach that must not
  // count again.
  MovePlayer({3, 0, 0});
  MovePlayer({0, 0, 0});
  EXPECT_EQ(collections, 1) << "once only";
}

TEST_F(OrePieces, WalkingIntoAPieceStillLyingDownCollectsNothing) {
  Player({0, 0, 0});
  Drop();
  Frames(3);
  EXPECT_EQ(collections, 0);
}

TEST_F(OrePieces, APieceDroppedWhileTheMagnetIsOnCollectsItselfWithoutContact) {
  // The flag is static and read at the drop. No player is created here, so the later collection
  // can come only from the piece itself.
  CollectableOre::AutoCollect = true;
  CollectableOre& piece = Drop();
  CollectableOre::AutoCollect = false;  // what counts is the moment it was dropped
  Seconds(0.6f);
  EXPECT_EQ(collections, 0);
  Seconds(0.2f);
  EXPECT_EQ(collections, 1);
  EXPECT_TRUE(piece.collected);
  EXPECT_FALSE(piece.onGround);
}

TEST_F(OrePieces, ARefusedPieceLiesAgainCollectableAndSaysTheStackIsFull) {
  CollectableOre& piece = Drop();
  int stackFull = 0;
  piece.stackFullEvent.Subscribe([&] { ++stackFull; });
  Seconds(0.8f);
  piece.BeCollected();
  piece.col->SetEnabled(false);
  piece.BeNotCollected();
  EXPECT_TRUE(piece.CanBeCollected());
  EXPECT_TRUE(piece.rb->isKinematic);
  EXPECT_TRUE(piece.col->Enabled());
  EXPECT_TRUE(piece.collectable->Owner().ActiveSelf());
  EXPECT_EQ(stackFull, 1);
  // A refusal clears the collected state, so this second pick-up is announced too: 1 + 1 = 2.
  piece.BeCollected();
  EXPECT_EQ(collections, 2);
}

TEST_F(OrePieces, ABackpackPieceHasNoColliderNoVolumeAndDoesNotMove) {
  CollectableOre* piece = CollectableOre::GetOre("Ore02", {1, 2, 3}, Engine::Quaternion::Identity(), true);
  ASSERT_NE(piece, nullptr);
  EXPECT_TRUE(piece->rb->isKinematic);
  EXPECT_FALSE(piece->col->Enabled());
  EXPECT_FALSE(piece->collectable->Owner().ActiveSelf());
  EXPECT_EQ(piece->id, "Ore02");
  EXPECT_EQ(piece->backpackRenderer->SharedMaterial(), &MaterialNamed("OrePiece_Ore02"));
  Seconds(1.0f);
  EXPECT_FALSE(piece->CanBeCollected());
}

TEST_F(OrePieces, AnOreMissingFromTheTableNeverLeavesTheEarlierOreBehind) {
  CollectableOre& piece = Drop();
  // The id changes even though no definition is found, while the material stays that of Ore01
  // because there is nothing to take a new one from.
  piece.SetAsOre("Ore09");
  EXPECT_EQ(piece.id, "Ore09") << "sells for nothing rather than as the ore it carried";
  EXPECT_EQ(piece.backpackRenderer->SharedMaterial(), &MaterialNamed("OrePiece_Ore01"));
  EXPECT_TRUE(Engine::Log::Contains("[CollectableOre] There is not a definition for ore with name: Ore09"));
}

TEST_F(OrePieces, WithoutAnOrePoolNothingIsDroppedAndNothingBreaks) {
  Engine::Destroy(pool->Owner());
  EXPECT_EQ(CollectableOre::GetOre("Ore01", {}, Engine::Quaternion::Identity(), false), nullptr);
}

TEST_F(OrePieces, ABlockWhosePiecesThePoolCannotGiveStillLosesItsOres) {
  Lodestride::MiningBlock& block = TakeBlock();
  Engine::Destroy(pool->Owner());  // pieces cannot be had any more
  block.GetHit(std::numeric_limits<double>::infinity(), {}, {});
  EXPECT_EQ(block.currentOres, 0);
  EXPECT_TRUE(block.IsMined());
  EXPECT_EQ(LivePieces(), 0);
}

TEST_F(OrePieces, DeactivationClearsThePieceAndItsVolumeNoLongerCollectsIt) {
  CollectableOre& piece = Drop();
  Seconds(0.8f);
  piece.rb->velocity = {1, 2, 3};
  Collectable& volume = *piece.collectable;
  piece.Owner().SetActive(false);
  EXPECT_FALSE(piece.onGround);
  EXPECT_FALSE(piece.collected);
  EXPECT_EQ(piece.rb->velocity, Vector3::Zero());
  // Raised by hand on the volume of an inactive piece. A leftover subscription would count here,
  // and would count double once the pooled piece subscribed again.
  volume.OnCollectableInstanceCollected.Invoke(1);
  EXPECT_EQ(collections, 0);
  EXPECT_EQ(volume.OnCollectableInstanceCollected.Count(), 0u);
}

TEST_F(OrePieces, ThePickUpEffectShowsWhereThePieceIsEveryTime) {
  Player();
  CollectableOre& piece = Drop({0, 0, 0});
  Seconds(0.8f);
  MovePlayer({0, 0, 0});
  ASSERT_EQ(collections, 1);
  Engine::SceneObject& effect = Effect(piece);
  EXPECT_TRUE(effect.ActiveSelf());
  EXPECT_EQ(effect.GetTransform().Parent(), nullptr);
  EXPECT_EQ(effect.GetTransform().Position(), (Vector3{0, 0, 0}));
  // Hidden by hand, so finding it active after the second pick-up proves it was shown anew. It
  // hangs outside the piece, so deactivating the piece would not hide it.
  effect.SetActive(false);
  piece.Owner().SetActive(false);
  MovePlayer({50, 0, 50});
  CollectableOre& again = Drop({6, 0, 0});
  ASSERT_EQ(&again, &piece) << "the same pooled piece";
  Seconds(0.8f);
  MovePlayer({6, 0, 0});
  EXPECT_EQ(collections, 2);
  EXPECT_TRUE(effect.ActiveSelf());
  EXPECT_EQ(effect.GetTransform().Position(), (Vector3{6, 0, 0}));
}

TEST_F(OrePieces, OnlyThePlayerPicksPiecesUp) {
  CollectableOre& piece = Drop();
  Seconds(0.8f);
  int announced = 0;
  Collectable::OnCollectableCollected.Subscribe([&](int value) { announced += value; });
  Engine::SceneObject& other = scene.CreateObject("Crate");
  auto& collider = other.AddComponent<Engine::BoxCollider>();
  // The same collider is passed twice and only the tag changes between the calls, so the tag alone
  // decides.
  piece.collectable->OnTriggerEnter(collider);
  EXPECT_EQ(collections, 0);
  other.SetTag("Player");
  piece.collectable->OnTriggerEnter(collider);
  EXPECT_EQ(collections, 1);
  EXPECT_EQ(announced, 1);
}

TEST_F(OrePieces, TheMagnetPicksUpLyingPiecesThatEnterIt) {
  CollectableOre& lying = Drop({0, 0, 0});
  Seconds(0.8f);
  // Dropped after the other has waited its 0.8 s, so it is still settling when the magnet arrives
  // a few frames later.
  CollectableOre& falling = Drop({0.5f, 0, 0});
  Engine::SceneObject& magnet = scene.CreateObject("Magnet");
  // Starts 20 units off, beyond its radius of 3, so that moving it to the origin raises fresh
  // contacts.
  magnet.GetTransform().SetPosition({20, 0, 0});
  auto& volume = magnet.AddComponent<Engine::SphereCollider>();
  volume.isTrigger = true;
  volume.radius = 3.0f;
  magnet.AddComponent<Engine::Rigidbody>().isKinematic = true;
  magnet.AddComponent<Lodestride::OreMagnet>();
  Frames(2);
  magnet.GetTransform().SetPosition({0, 0, 0});
  Frames(2);
  EXPECT_EQ(collections, 1);
  EXPECT_TRUE(lying.collected);
  EXPECT_FALSE(falling.collected) << "still lying down when it entered";
}

// ---- Terrain volumes -------------------------------------------------------------------------

class TerrainVolumes : public OrePieces {
 protected:
  // The events carry no argument, so the list tells the order of enters and exits but not which
  // volume raised them.
  std::vector<std::string> events;

  TerrainVolumes() {
    MiningTerrainTrigger::OnPlayerEnter.Subscribe([this] { events.push_back("enter"); });
    MiningTerrainTrigger::OnPlayerExit.Subscribe([this] { events.push_back("exit"); });
  }

  // The box reaches two units from `at` along each axis, so neighbours less than four units apart
  // overlap.
  MiningTerrainTrigger& Volume(Vector3 at) {
    Engine::SceneObject& object = scene.CreateObject("TerrainVolume");
    object.GetTransform().SetPosition(at);
    auto& box = object.AddComponent<Engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {4, 4, 4};
    box.SyncTransform();  // no body: read again after resizing
    return object.AddComponent<MiningTerrainTrigger>();
  }
};

TEST_F(TerrainVolumes, WalkingAcrossTouchingVolumesRaisesOneExitAtTheEnd) {
  Volume({0, 0, 0});
  Volume({3.5f, 0, 0});  // overlaps the first by half a unit
  Player({-10, 0, 0});
  Frames(1);
  // The volumes span x from -2 to 2 and from 1.5 to 5.5. The player at -1 is in the first (count
  // 1), at 1.7 in both (2), at 5 in the second only (1, so no exit), and at 12 in none (0, exit).
  MovePlayer({-1, 0, 0});
  MovePlayer({1.7f, 0, 0});
  MovePlayer({5, 0, 0});
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "enter"})) << "left the first while over the second";
  MovePlayer({12, 0, 0});
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "enter", "exit"}));
  EXPECT_EQ(MiningTerrainTrigger::PlayersInside(), 0);
}

TEST_F(TerrainVolumes, OnlyThePlayerCountsAndAVolumeSwitchedOffCountsAsLeft) {
  MiningTerrainTrigger& volume = Volume({0, 0, 0});
  Engine::SceneObject& crate = scene.CreateObject("Crate");
  auto& crateCollider = crate.AddComponent<Engine::BoxCollider>();
  volume.OnTriggerEnter(crateCollider);
  volume.OnTriggerExit(crateCollider);
  EXPECT_TRUE(events.empty());
  Engine::SceneObject& miner = Player();
  auto& body = *miner.GetComponent<Engine::CapsuleCollider>();
  volume.OnTriggerExit(body);
  EXPECT_TRUE(events.empty()) << "an exit without an enter is not one";
  volume.OnTriggerEnter(body);
  // Switching the volume off has to raise the exit itself, without a trigger exit from physics.
  // The late OnTriggerExit below then finds the player already counted out and adds nothing.
  volume.Owner().SetActive(false);
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "exit"}));
  volume.OnTriggerExit(body);
  EXPECT_EQ(events.size(), 2u);
}

}  // namespace
