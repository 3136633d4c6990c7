/*
 * Holds the process-wide table of which layer pairs touch, and forwards queries to the
 * PhysicsWorld of the active scene. The table and its version live in function-local statics; a
 * change to the table raises the version, which a PhysicsWorld compares with the one it last saw.
 * Queries go through ActiveWorld(), and without an active scene they log an error and give an
 * empty result. The forms that return a vector call the ones that fill a caller's vector, so both
 * share one path.
 */
#include "engine/physics/physics.h"

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/core/statics.h"

namespace Engine {
namespace {

/// Bit b of row a: layers a and b touch.
using CollisionMatrix = std::array<uint32_t, LayerMask::kLayerCount>;

CollisionMatrix AllCollide() {
  CollisionMatrix matrix;
  matrix.fill(~uint32_t{0});
  return matrix;
}

StaticValue<CollisionMatrix>& Matrix() {
  static StaticValue<CollisionMatrix> matrix{AllCollide()};
  return matrix;
}

// Not reset with the matrix but moved on by the reset, so a world that saw the matrix before
// a reset learns that it changed.
uint64_t& MatrixVersion() {
  // Registration happens once, on the first call. The callback calls MatrixVersion() again, so it
  // must not run before this initialiser has finished: re-entering the initialisation of a local
  // static is undefined.
  static uint64_t version = [] {
    Statics::Register([] { ++MatrixVersion(); });
    return uint64_t{0};
  }();
  return version;
}

bool IsLayer(int layer) { return layer >= 0 && layer < LayerMask::kLayerCount; }

}  // namespace

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!IsLayer(a) || !IsLayer(b)) {
    Log::Error("IgnoreLayerCollision(" + std::to_string(a) + ", " + std::to_string(b) +
               "): layers are 0..31");
    return;
  }
  // Testing one direction is enough because both are written together below. Leaving early keeps
  // the version as it is, so worlds do not react to a call that changes nothing.
  if (GetIgnoreLayerCollision(a, b) == ignore) return;
  CollisionMatrix& matrix = Matrix().Get();
  const auto set = [&](int row, int column) {
    // For layers 3 and 8 this touches bit 8 (0x100) of row 3 and bit 3 (0x8) of row 8. The shifted
    // 1 is unsigned so that layer 31 can reach the top bit.
    const uint32_t bit = 1u << column;
    uint32_t& cells = matrix[static_cast<size_t>(row)];
    cells = ignore ? (cells & ~bit) : (cells | bit);
  };
  set(a, b);
  set(b, a);
  ++MatrixVersion();
}

uint64_t Physics::LayerMatrixVersion() { return MatrixVersion(); }

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  // A layer outside 0..31 counts as not ignored; the test also keeps the shift below within the
  // width of a row.
  if (!IsLayer(a) || !IsLayer(b)) return false;
  return (Matrix().Get()[static_cast<size_t>(a)] & (1u << b)) == 0;
}

int Physics::CollisionMask(int layer) {
  if (!IsLayer(layer)) return 0;
  // A layer that touches all 32 comes out as -1, so the result is to be read as bits, not as a
  // number.
  return static_cast<int>(Matrix().Get()[static_cast<size_t>(layer)]);
}

PhysicsWorld* Physics::ActiveWorld(const char* query) {
  Scene* scene = Scene::Active();
  if (scene == nullptr) {
    Log::Error(std::string("Physics.") + query + " has no active scene to look in");
    return nullptr;
  }
  return &scene->System<PhysicsWorld>();
}

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                           QueryFilter filter) {
  PhysicsWorld* world = ActiveWorld("Raycast");
  if (world == nullptr) return std::nullopt;
  return world->Raycast(origin, direction, maxDistance, filter);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            QueryFilter filter) {
  std::vector<RaycastHit> hits;
  RaycastAll(hits, origin, direction, maxDistance, filter);
  return hits;
}

void Physics::RaycastAll(std::vector<RaycastHit>& hits, Vector3 origin, Vector3 direction,
                         float maxDistance, QueryFilter filter) {
  // Cleared before the world is looked up, so a reused vector holds no old hits when there is no
  // active scene.
  hits.clear();
  if (PhysicsWorld* world = ActiveWorld("RaycastAll")) {
    world->RaycastAll(hits, origin, direction, maxDistance, filter);
  }
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                               float maxDistance, QueryFilter filter) {
  std::vector<RaycastHit> hits;
  SphereCastAll(hits, origin, radius, direction, maxDistance, filter);
  return hits;
}

void Physics::SphereCastAll(std::vector<RaycastHit>& hits, Vector3 origin, float radius,
                            Vector3 direction, float maxDistance, QueryFilter filter) {
  hits.clear();
  if (PhysicsWorld* world = ActiveWorld("SphereCastAll")) {
    world->SphereCastAll(hits, origin, radius, direction, maxDistance, filter);
  }
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, QueryFilter filter) {
  std::vector<Collider*> found;
  OverlapSphere(found, center, radius, filter);
  return found;
}

void Physics::OverlapSphere(std::vector<Collider*>& found, Vector3 center, float radius,
                            QueryFilter filter) {
  found.clear();
  if (PhysicsWorld* world = ActiveWorld("OverlapSphere")) {
    world->OverlapSphere(found, center, radius, filter);
  }
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation,
                                           QueryFilter filter) {
  std::vector<Collider*> found;
  OverlapBox(found, center, halfExtents, rotation, filter);
  return found;
}

void Physics::OverlapBox(std::vector<Collider*>& found, Vector3 center, Vector3 halfExtents,
                         Quaternion rotation, QueryFilter filter) {
  found.clear();
  if (PhysicsWorld* world = ActiveWorld("OverlapBox")) {
    world->OverlapBox(found, center, halfExtents, rotation, filter);
  }
}

bool Physics::CheckSphere(Vector3 center, float radius, QueryFilter filter) {
  PhysicsWorld* world = ActiveWorld("CheckSphere");
  return world != nullptr && world->CheckSphere(center, radius, filter);
}

}  // namespace Engine
