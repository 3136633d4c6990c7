// A small running scene for the physics tests: one physics step per frame, and helpers that put
// boxes, spheres, capsules and bodies into it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace TestSupport {

// The constructor sets the fixed step and makes the scene active before a test body runs. gtest
// builds a new fixture for each test, so no objects carry over from one test to the next through
// this scene.
class PhysicsScene : public testing::Test {
 protected:
  // Serves as both the fixed step and the frame length, which is what makes one frame equal one
  // step. Changing only one of the two uses would break Step's count.
  static constexpr float kStep = 0.02f;

  Engine::Scene scene{"Mine"};
  // Must stay below scene: members are initialised in declaration order, and this reference is
  // taken from it.
  Engine::PhysicsWorld& world = scene.System<Engine::PhysicsWorld>();

  PhysicsScene() {
    Engine::Time::SetFixedDeltaTime(kStep);
    scene.MakeActive();
  }

  /// Frames of exactly one physics step each.
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) scene.Frame(kStep);
  }

  Engine::SceneObject& Place(const std::string& name, Engine::Vector3 position, int layer = 0,
                             Engine::Transform* parent = nullptr) {
    Engine::SceneObject& object = scene.CreateObject(name, parent);
    object.GetTransform().SetPosition(position);
    object.SetLayer(layer);
    return object;
  }

  Engine::BoxCollider& AddBox(const std::string& name, Engine::Vector3 position,
                              Engine::Vector3 size = Engine::Vector3::One(), int layer = 0) {
    Engine::SceneObject& object = Place(name, position, layer);
    Engine::BoxCollider& box = object.AddComponent<Engine::BoxCollider>();
    box.size = size;
    // The component is attached with its default size first, so the sync has to come after the
    // size is written. A test that changes a shape field later syncs again in the same way.
    box.SyncTransform();
    return box;
  }

  Engine::SphereCollider& AddSphere(const std::string& name, Engine::Vector3 position, float radius,
                                    int layer = 0) {
    Engine::SphereCollider& sphere =
        Place(name, position, layer).AddComponent<Engine::SphereCollider>();
    sphere.radius = radius;
    sphere.SyncTransform();
    return sphere;
  }

  Engine::CapsuleCollider& AddCapsule(const std::string& name, Engine::Vector3 position,
                                      float radius, float height, int layer = 0) {
    Engine::CapsuleCollider& capsule =
        Place(name, position, layer).AddComponent<Engine::CapsuleCollider>();
    capsule.radius = radius;
    capsule.height = height;
    capsule.SyncTransform();
    return capsule;
  }

  // Takes any component and puts the body on that component's owner, so a collider returned by the
  // helpers above can be passed straight in. Without arguments the body is dynamic and falls.
  static Engine::Rigidbody& AddBody(Engine::Component& on, bool kinematic = false,
                                    bool gravity = true) {
    Engine::Rigidbody& body = on.Owner().AddComponent<Engine::Rigidbody>();
    body.isKinematic = kinematic;
    body.useGravity = gravity;
    return body;
  }

  static Engine::Vector3 PositionOf(const Engine::Component& c) {
    return c.GetTransform().Position();
  }
};

}  // namespace TestSupport
