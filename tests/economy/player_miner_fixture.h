// The mining world with a player for the buildings' range circles to meet: a miner tagged
// "Player" with a capsule on a kinematic body, for the tests that walk it into a building.
#pragma once

#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "miner/miner.h"
#include "tests/world/world_fixture.h"

namespace TestSupport {

class PlayerMinerFixture : public WorldFixture {
 protected:
  /// The player at `at`, carrying up to `capacity` ores on a pile 3 x 2 x 2 on its back, made
  /// as a loaded scene makes it.
  Lodestride::Miner& MakePlayerMiner(int capacity, Engine::Vector3 at) {
    scene.BeginLoad();
    Engine::SceneObject& root = scene.CreateObject("Miner");
    root.SetTag("Player");
    root.GetTransform().SetPosition(at);
    auto& capsule = root.AddComponent<Engine::CapsuleCollider>();
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    auto& body = root.AddComponent<Engine::Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    Lodestride::Miner& made = AddStackMiner(root);
    made.currentCapacity = capacity;
    scene.FinishLoad();
    return made;
  }
};

}  // namespace TestSupport
