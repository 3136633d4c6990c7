// The broad phase changes cost, never answers: on a random scene every query answers what a
// plain look at every collider answers, whatever the cell size and the query's filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/shape_cast.h"
#include "engine/physics/shape_contact.h"
#include "tests/engine/physics_test_scene.h"

namespace {

using Engine::Collider;
using Engine::QueryFilter;
using Engine::QueryTriggerInteraction;
using Engine::Quaternion;
using Engine::Random;
using Engine::RaycastHit;
using Engine::Shape;
using Engine::Vector3;

// The draws run in the order x, y, z, because a braced list is evaluated left to right, so one
// seed gives the same points on each run.
Vector3 RandomPoint(float extent) {
  return {Random::Range(-extent, extent), Random::Range(-extent, extent),
          Random::Range(-extent, extent)};
}

// A test seeds Random, calls BuildRandomScene and then ExpectQueriesMatchBruteForce, which puts
// the same questions to the world and to the Brute functions and compares the lists element by
// element. That holds only while `colliders` lists just the enabled colliders, in the order the
// world registered them.
class GridTest : public TestSupport::PhysicsScene {
 protected:
  // Half the side of the cube that holds the colliders' centres. Query origins reach 1.2 times as
  // far, to 36, so some queries start outside it.
  static constexpr float kWorld = 30.0f;

  std::vector<Collider*> colliders;

  void BuildRandomScene(int count) {
    for (int i = 0; i < count; ++i) {
      const std::string name = "C" + std::to_string(i);
      const Vector3 at = RandomPoint(kWorld);
      // Mostly block-sized things, now and then a big one that covers many cells.
      const float scale =
          Random::Value() < 0.05f ? Random::Range(10.0f, 40.0f) : Random::Range(0.2f, 2.5f);
      Collider* made = nullptr;
      switch (Random::Range(0, 3)) {
        case 0: {
          auto& box = AddBox(name, at,
                             Vector3{Random::Range(0.3f, 1.0f), Random::Range(0.3f, 1.0f),
                                     Random::Range(0.3f, 1.0f)} *
                                 scale);
          box.GetTransform().SetRotation(
              Quaternion::Euler(Random::Range(0.0f, 360.0f), Random::Range(0.0f, 360.0f), 0));
          made = &box;
          break;
        }
        case 1: made = &AddSphere(name, at, 0.5f * scale); break;
        default:
          made = &AddCapsule(name, at, 0.3f * scale, Random::Range(0.6f, 3.0f) * scale);
          break;
      }
      made->isTrigger = Random::Value() < 0.2f;
      made->Owner().SetLayer(Random::Range(0, 4));
      // Rotation and trigger flag were set after the collider was added, and without a body the
      // world reads them only on enabling and on sync, so this call must come after them.
      made->SyncTransform();
      colliders.push_back(made);
    }
  }

  /// What `filter` (its mask given) lets a query hit, told without the world's help.
  static bool Passes(const Collider& c, const QueryFilter& filter) {
    if (filter.triggers == QueryTriggerInteraction::Ignore && c.isTrigger) return false;
    // The optional mask is read without a check, so a filter passed in must carry one;
    // RandomFilter always sets it.
    return &c != filter.ignore && Engine::LayerMask(*filter.layerMask).Contains(c.Owner().Layer());
  }

  /// Every collider the sweep touches, by distance then creation order (= registration order).
  std::vector<std::pair<Collider*, float>> BruteSweep(Vector3 origin, float radius,
                                                      Vector3 direction, float maxDistance,
                                                      const QueryFilter& filter,
                                                      bool startOverlaps) {
    std::vector<std::pair<Collider*, float>> found;
    const Vector3 unit = direction.Normalized();
    for (Collider* c : colliders) {
      if (!Passes(*c, filter)) continue;
      const Shape shape = c->WorldShape();
      // A start overlap counts as distance 0 and skips the sweep. Ray comparisons pass false, so a
      // collider around the origin is listed only if the sweep itself reports it.
      if (startOverlaps && Engine::Overlaps(shape, Shape::Sphere(origin, radius))) {
        found.emplace_back(c, 0.0f);
      } else if (auto hit = Engine::SweepSphere(shape, origin, unit, radius, maxDistance)) {
        found.emplace_back(c, hit->distance);
      }
    }
    // Equal distances, such as several start overlaps at 0, must keep the order of `colliders`; a
    // plain sort could swap them and fail a correct answer.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    return found;
  }

  // The result keeps the order of `colliders`, since an overlap has no distance to sort by and the
  // world answers in registration order.
  std::vector<Collider*> BruteOverlap(const Shape& probe, const QueryFilter& filter) {
    std::vector<Collider*> found;
    for (Collider* c : colliders) {
      if (Passes(*c, filter) && Engine::Overlaps(c->WorldShape(), probe)) {
        found.push_back(c);
      }
    }
    return found;
  }

  /// Every layer or a few; triggers hit or not.
  static QueryFilter RandomFilter() {
    QueryFilter filter;
    // The random masks use only low bits, which stand for the few low layers BuildRandomScene
    // hands out, so they can let some colliders through and hold others back.
    filter.layerMask =
        Random::Value() < 0.5f ? Engine::LayerMask::kAllLayers : Random::Range(1, 16);
    if (Random::Value() < 0.3f) filter.triggers = QueryTriggerInteraction::Ignore;
    return filter;
  }

  // Keeps just what BruteSweep also yields. The pairs are compared with ==, so distances must
  // agree exactly, without a tolerance.
  static std::vector<std::pair<Collider*, float>> Flatten(const std::vector<RaycastHit>& hits) {
    std::vector<std::pair<Collider*, float>> flat;
    for (const RaycastHit& hit : hits) flat.emplace_back(hit.collider, hit.distance);
    return flat;
  }

  // `hits` and `found` are reused from query to query, so results appended to old ones would show
  // as a mismatch. A failing ASSERT leaves only this function; the calling test goes on with its
  // next cell size.
  void ExpectQueriesMatchBruteForce(int queries) {
    std::vector<RaycastHit> hits;
    std::vector<Collider*> found;
    for (int q = 0; q < queries; ++q) {
      SCOPED_TRACE("query " + std::to_string(q));
      const Vector3 origin = RandomPoint(kWorld * 1.2f);
      const Vector3 direction = Engine::Random::OnUnitSphere();
      const float length =
          Random::Value() < 0.2f ? Engine::kUnlimitedDistance : Random::Range(0.0f, 80.0f);
      const float radius =
          Random::Value() < 0.3f ? Random::Range(3.0f, 9.0f) : Random::Range(0.05f, 2.0f);
      QueryFilter filter = RandomFilter();
      // Now and then the queries pass over the collider the sphere would meet first.
      if (Random::Value() < 0.3f) {
        // `ignore` is still unset here, so the sweep can meet any collider the mask and trigger
        // rule allow. Ignoring the first one met is sure to change the sphere cast's list.
        const auto met = BruteSweep(origin, radius, direction, length, filter, true);
        if (!met.empty()) filter.ignore = met.front().first;
      }

      world.RaycastAll(hits, origin, direction, length, filter);
      const auto rays = BruteSweep(origin, 0.0f, direction, length, filter, false);
      ASSERT_EQ(Flatten(hits), rays);
      const auto first = world.Raycast(origin, direction, length, filter);
      ASSERT_EQ(first.has_value(), !rays.empty());
      // The ASSERT above showed that both sides agree on there being a hit, so `rays.front()`
      // exists here.
      if (first) {
        EXPECT_EQ(first->collider, rays.front().first);
      }

      world.SphereCastAll(hits, origin, radius, direction, length, filter);
      ASSERT_EQ(Flatten(hits), BruteSweep(origin, radius, direction, length, filter, true));

      world.OverlapSphere(found, origin, radius, filter);
      ASSERT_EQ(found, BruteOverlap(Shape::Sphere(origin, radius), filter));

      const Vector3 half{Random::Range(0.1f, 6.0f), Random::Range(0.1f, 6.0f),
                         Random::Range(0.1f, 6.0f)};
      const Quaternion turn =
          Quaternion::Euler(Random::Range(0.0f, 360.0f), Random::Range(0.0f, 360.0f), 0);
      world.OverlapBox(found, origin, half, turn, filter);
      ASSERT_EQ(found, BruteOverlap(Shape::Box(origin, half, turn), filter));
      // CheckSphere's usual layers are narrower than an overlap's, but this filter carries its own
      // mask, so both look at the same colliders.
      EXPECT_EQ(world.CheckSphere(origin, radius, filter),
                !BruteOverlap(Shape::Sphere(origin, radius), filter).empty());
    }
  }
};

TEST_F(GridTest, QueriesMatchAPlainLookAtEveryCollider) {
  Random::InitState(7);
  BuildRandomScene(400);
  for (float cellSize : {2.0f, 0.5f, 7.0f, 60.0f}) {
    SCOPED_TRACE("cell size " + std::to_string(cellSize));
    // The scene stays while the cell size changes, so the world has to list all 400 colliders anew
    // each time. The sizes run from 0.5, where a big collider spans many cells, to 60, the full
    // width of the cube of centres.
    world.SetCellSize(cellSize);
    ExpectQueriesMatchBruteForce(150);
  }
}

TEST_F(GridTest, QueriesMatchWhenSomeCollidersCarryBodies) {
  // Colliders with a body are listed apart from the others, kinematic and dynamic apart too.
  Random::InitState(13);
  BuildRandomScene(300);
  for (size_t i = 0; i < colliders.size(); i += 3) {
    // Colliders 0, 6, 12 and so on become kinematic, 3, 9, 15 and so on dynamic. The expected
    // order is still creation order, so answers from the separate lists must be merged by
    // registration.
    AddBody(*colliders[i], /*kinematic=*/i % 2 == 0, /*gravity=*/false);
  }
  for (float cellSize : {2.0f, 9.0f}) {
    SCOPED_TRACE("cell size " + std::to_string(cellSize));
    world.SetCellSize(cellSize);
    ExpectQueriesMatchBruteForce(150);
  }
}

TEST_F(GridTest, QueriesStillMatchAfterCollidersMoveAndLeave) {
  Random::InitState(11);
  BuildRandomScene(250);
  for (size_t i = 0; i < colliders.size(); i += 3) {
    colliders[i]->GetTransform().SetPosition(RandomPoint(kWorld));
    // A sync must not change the registration order, because `colliders` is not reordered after
    // the move.
    colliders[i]->SyncTransform();
  }
  for (size_t i = 1; i < colliders.size(); i += 7) colliders[i]->SetEnabled(false);
  // The world no longer sees disabled colliders, so the reference must drop them too; erase_if
  // keeps the rest in order.
  std::erase_if(colliders, [](Collider* c) { return !c->Enabled(); });
  ExpectQueriesMatchBruteForce(150);
}

}  // namespace
