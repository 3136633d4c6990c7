// `Physics`: the process-wide side of physics. The layer-collision matrix (which layer pairs
// touch at all, for solid and trigger contacts alike; every pair does by default, reset with
// Engine::Statics; content sets it from layers.json) and the queries of the active scene's
// PhysicsWorld, for code that holds no world. See physics_world.h for what the queries answer.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/physics/physics_world.h"

namespace Engine {

class Physics {
 public:
  static constexpr int kAllLayers = LayerMask::kAllLayers;
  static constexpr int kDefaultRaycastLayers = LayerMask::kDefaultRaycastLayers;

  /// Stops (or, with `ignore` false, restores) contacts between layers `a` and `b`, both ways.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  static bool LayersCollide(int a, int b) { return !GetIgnoreLayerCollision(a, b); }
  /// The layers that `layer` touches, as a mask (none for a layer outside 0..31).
  static int CollisionMask(int layer);
  /// Grows with every change of the layer-collision matrix, so a world can tell that contacts
  /// it kept from one step to the next may no longer hold.
  static uint64_t LayerMatrixVersion();

  static std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction,
                                           float maxDistance = kUnlimitedDistance,
                                           QueryFilter filter = {});
  static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction,
                                            float maxDistance = kUnlimitedDistance,
                                            QueryFilter filter = {});
  static void RaycastAll(std::vector<RaycastHit>& hits, Vector3 origin, Vector3 direction,
                         float maxDistance = kUnlimitedDistance, QueryFilter filter = {});
  static std::vector<RaycastHit> SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                               float maxDistance = kUnlimitedDistance,
                                               QueryFilter filter = {});
  static void SphereCastAll(std::vector<RaycastHit>& hits, Vector3 origin, float radius,
                            Vector3 direction, float maxDistance = kUnlimitedDistance,
                            QueryFilter filter = {});
  static std::vector<Collider*> OverlapSphere(Vector3 center, float radius,
                                              QueryFilter filter = {});
  static void OverlapSphere(std::vector<Collider*>& found, Vector3 center, float radius,
                            QueryFilter filter = {});
  static std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents,
                                           Quaternion rotation = Quaternion::Identity(),
                                           QueryFilter filter = {});
  static void OverlapBox(std::vector<Collider*>& found, Vector3 center, Vector3 halfExtents,
                         Quaternion rotation = Quaternion::Identity(), QueryFilter filter = {});
  static bool CheckSphere(Vector3 center, float radius, QueryFilter filter = {});

 private:
  /// The active scene's world, or nullptr with a log error naming the query.
  static PhysicsWorld* ActiveWorld(const char* query);
};

}  // namespace Engine
