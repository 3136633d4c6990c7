// Handles: absent once the target dies, comparison, conversion, pooled serials.
#include <gtest/gtest.h>

#include "engine/core/ref.h"
#include "engine/core/scene.h"

namespace {

// Checks that handles answer absent once their target is destroyed or, for the serial kind, once
// its serial has moved on. Each test takes handles to things in its own scene, ends the target's
// current life and asks the handles again.
class Marker : public Engine::Behaviour {};

TEST(Ref, TurnsAbsentWhenTheTargetIsDestroyedAndStaysSafeAfterFree) {
  Engine::Scene scene{"Mine"};
  Engine::SceneObject& object = scene.CreateObject("Block");
  Marker& marker = object.AddComponent<Marker>();
  Engine::Ref<Engine::SceneObject> objectRef(&object);
  Engine::Ref<Marker> markerRef(&marker);
  Engine::Ref<Engine::Behaviour> baseRef = markerRef;
  EXPECT_TRUE(objectRef && markerRef && baseRef);
  EXPECT_TRUE(baseRef == markerRef);
  // Destroying the object must also make its component's handles absent, and at once: the checks
  // below run before any frame has.
  Engine::Destroy(object);
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(markerRef);
  EXPECT_EQ(baseRef.Get(), nullptr);
  scene.Frame(0.016f);  // memory freed here; the handles must still answer absent
  EXPECT_FALSE(objectRef);
  EXPECT_TRUE(markerRef == nullptr);
}

TEST(Ref, AllAbsentHandlesAreEqual) {
  Engine::Scene scene{"Mine"};
  Engine::Ref<Engine::SceneObject> empty;
  Engine::Ref<Engine::SceneObject> dead(&scene.CreateObject("Gone"));
  Engine::Destroy(*dead);
  EXPECT_TRUE(empty == dead);
}

TEST(SerialRef, TurnsAbsentWhenThePooledObjectIsTakenAgain) {
  Engine::Scene scene{"Mine"};
  Engine::SceneObject& block = scene.CreateObject("MiningBlockBase");
  Engine::SerialRef<Engine::SceneObject> remembered(&block);
  EXPECT_TRUE(remembered);
  block.NextSerial();
  EXPECT_FALSE(remembered);
  EXPECT_TRUE(Engine::SerialRef<Engine::SceneObject>(&block));
}

#ifdef LODESTRIDE_ASSERTIONS
/// A target whose serial a test may set, even backwards, which no scene object can do.
struct Stamped : Engine::Object {
  uint64_t serial = 5;
  uint64_t Serial() const { return serial; }
};

TEST(SerialRef, ASerialThatWentBackStopsTheReadInACheckingBuild) {
  Stamped target;
  Engine::SerialRef<Stamped> remembered(&target);
  target.serial = 4;
  EXPECT_DEATH((void)remembered.Get(), "a pooled object's serial only grows");
}
#endif

}  // namespace
