// The object pool: preparation, first-in first-out reuse, growth, returns by deactivation, the
// delayed re-parent, and the configuration faults it must survive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "foundation/object_pool.h"
#include "foundation/pool_object_deactivation_caller.h"
#include "tests/support/log_capture.h"

namespace {

using Engine::SceneObject;
using Engine::Vector3;
using QuilResources::QuilUtils::ObjectPool;
using QuilResources::QuilUtils::PoolObjectDeactivationCaller;

// 1/64 is exact in binary, so summed frame times carry no rounding error and the delay checks
// below stay clear of the 0.1 s limit.
constexpr float kFrame = 1.0f / 64.0f;

class ObjectPoolTest : public testing::Test {
 protected:
  // Holds the originals the pool copies, apart from the running scene. It is declared before that
  // scene and so outlives it, which keeps the template pointers in the pool's definitions valid.
  Engine::Scene templates{"Templates", Engine::Scene::Mode::Dormant};
  Engine::Scene scene{"Mine"};
  // Set by MakePool and null before that. The scene owns the component, so this pointer is of no
  // use once a test has destroyed the pool's object.
  ObjectPool* pool = nullptr;

  SceneObject& Template(const std::string& name) { return templates.CreateObject(name); }

  // The definitions have to be in place before the pool wakes, because waking is when it makes its
  // prepared copies. BeginLoad holds the waking back and FinishLoad lets it happen, so the copies
  // exist when this returns.
  ObjectPool& MakePool(std::vector<ObjectPool::ObjectDefinition> definitions) {
    scene.BeginLoad();
    auto& made = scene.CreateObject("Pool").AddComponent<ObjectPool>();
    made.objects = std::move(definitions);
    scene.FinishLoad();
    pool = &made;
    return made;
  }

  // `qty` is the number of copies prepared in advance; with 0 the first request already has to
  // make a new one.
  ObjectPool& OrePool(int qty) { return MakePool({{"BaseOre", &Template("BaseOre"), qty, 0}}); }

  // Goes through the static call, as game code does, so it reaches the current pool instance and
  // not the `pool` member. The position is not the origin, so that placement can be checked.
  SceneObject* Take(const std::string& name = "BaseOre") {
    return ObjectPool::GetObject(name, Vector3{1, 0, 0});
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) scene.Frame(kFrame);
  }
};

// Two copies are prepared and three are taken, so only the third is new. `instantiations` counts
// copies made on request and not the prepared ones, hence 1 and not 3.
TEST_F(ObjectPoolTest, PreparedCopiesThenOneNewCopyPerDryRequest) {
  OrePool(2);
  EXPECT_EQ(pool->IdleCount("BaseOre"), 2u);
  SceneObject* first = Take();
  SceneObject* second = Take();
  SceneObject* third = Take();
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(first->GetTransform().Parent(), &pool->GetTransform()) << "a prepared copy";
  EXPECT_EQ(third->GetTransform().Parent(), nullptr) << "a new copy";
  EXPECT_EQ(third->Name(), "BaseOre");
  EXPECT_EQ(third->GetTransform().Position(), (Vector3{1, 0, 0}));
  EXPECT_EQ(pool->Definition("BaseOre")->instantiations, 1);
  Engine::Destroy(pool->Owner());
  EXPECT_TRUE(Engine::Log::Contains("[ObjectPool] Instantiations: BaseOre = 1"));
}

// Nothing is prepared for the first name, so two requests give 2; the second has one prepared copy
// and no request, which gives 0. The names come from the definitions, not from the templates
// "Block" and "Ore".
TEST_F(ObjectPoolTest, DestructionLineListsEveryDefinitionInOrder) {
  MakePool({{"MiningBlockBase", &Template("Block"), 0, 0}, {"BaseOre", &Template("Ore"), 1, 0}});
  Take("MiningBlockBase");
  Take("MiningBlockBase");
  Engine::Destroy(pool->Owner());
  EXPECT_TRUE(Engine::Log::Contains("[ObjectPool] Instantiations: MiningBlockBase = 2, BaseOre = 0"));
}

TEST_F(ObjectPoolTest, IdleObjectsComeBackOldestFirstWithANewSerial) {
  OrePool(0);
  SceneObject* a = Take();
  SceneObject* b = Take();
  // Copied now because `a` will be the same object after reuse. The changed serial is how an old
  // holder can tell that its object has since gone to another user.
  const uint64_t serialOfA = a->Serial();
  a->SetActive(false);
  b->SetActive(false);
  EXPECT_EQ(Take(), a);
  EXPECT_NE(a->Serial(), serialOfA);
  EXPECT_EQ(Take(), b);
  // Four requests, but only the first two made copies.
  EXPECT_EQ(pool->Definition("BaseOre")->instantiations, 2);
}

// Both ways back, switching the object off and calling PoolObject, end in the same idle list, so
// any mix of them must leave a single entry.
TEST_F(ObjectPoolTest, DeactivatingTwiceOrReturningDirectlyAddsTheObjectOnce) {
  OrePool(0);
  SceneObject* a = Take();
  a->SetActive(false);
  a->SetActive(false);
  ObjectPool::PoolObject(*a);
  EXPECT_EQ(pool->IdleCount("BaseOre"), 1u);
  SceneObject* b = Take();
  ObjectPool::PoolObject(*b);  // returned while out: the deactivation inside must not add it again
  EXPECT_EQ(pool->IdleCount("BaseOre"), 1u);
  // One object is idle here, so one of the two calls gets it and the other must make a new copy.
  // The order in which the calls run does not matter.
  EXPECT_NE(Take(), Take()) << "one object is never handed to two users";
}

// Ways an object already back in the pool can be returned again; it must stay listed once.
struct ReturnAgain {
  // Also used as the test name, so it must hold only letters, digits and underscores.
  const char* what;
  // True when someone who kept a pointer activates the object without asking the pool, which
  // leaves it active while it is still listed as idle.
  bool switchedOnByAnOldHolder;
};

class ObjectPoolReturnAgainTest : public ObjectPoolTest,
                                  public testing::WithParamInterface<ReturnAgain> {};

TEST_P(ObjectPoolReturnAgainTest, ListsTheObjectOnceAndWarnsOnce) {
  OrePool(0);
  SceneObject* a = Take();
  a->SetActive(false);
  if (GetParam().switchedOnByAnOldHolder) a->SetActive(true);
  // Taken just before the second return, so the check below counts only what that return logs.
  const size_t linesBefore = TestSupport::LogTexts().size();
  ObjectPool::PoolObject(*a);
  // In the switched-on case the refused return must still deactivate the object, or it would stay
  // visible while listed as idle.
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_EQ(pool->IdleCount("BaseOre"), 1u);
  const std::vector<std::string> lines = TestSupport::LogTexts();
  ASSERT_EQ(lines.size(), linesBefore + 1);
  EXPECT_EQ(lines.back(), "[ObjectPool] BaseOre is already back in the pool; not taken back twice");
  EXPECT_EQ(Take(), a);
  EXPECT_NE(Take(), a) << "one object is never handed to two takers";
}

INSTANTIATE_TEST_SUITE_P(Cases, ObjectPoolReturnAgainTest,
                         testing::Values(ReturnAgain{"ReturnedWhileIdle", false},
                                         ReturnAgain{"SwitchedOnByAnOldHolderThenReturned", true}),
                         [](const testing::TestParamInfo<ReturnAgain>& info) { return info.param.what; });

// An inactive pool does not take the object in, and does not catch up once it is active again. 20
// frames are about 0.31 s, well past the re-parent delay, so a late return would show.
TEST_F(ObjectPoolTest, ObjectDeactivatedWhileThePoolIsInactiveStaysOut) {
  OrePool(0);
  SceneObject* a = Take();
  pool->Owner().SetActive(false);
  a->SetActive(false);
  pool->Owner().SetActive(true);
  Frames(20);
  EXPECT_EQ(pool->IdleCount("BaseOre"), 0u);
  EXPECT_EQ(a->GetTransform().Parent(), nullptr);
}

TEST_F(ObjectPoolTest, RequestWithoutActivationGivesAnInactiveIdleObject) {
  OrePool(1);
  SceneObject* a = ObjectPool::GetObject("BaseOre", Vector3{}, Engine::Quaternion(), false);
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->ActiveSelf());
  // The flag marks an object that was handed out, even when it was handed out inactive. It must
  // not be read as the object's active state.
  EXPECT_TRUE(a->GetComponent<PoolObjectDeactivationCaller>()->activated);
}

// Both objects are put under a container first, so that a move to the pool can be seen. Two frames
// are about 0.03 s and ten more bring it to about 0.19 s, either side of the 0.1 s delay.
TEST_F(ObjectPoolTest, ReturnedObjectMovesUnderThePoolOnlyIfStillIdleAfterTheDelay) {
  OrePool(0);
  SceneObject& container = scene.CreateObject("Blocks");
  SceneObject* kept = Take();
  SceneObject* retaken = Take();
  kept->GetTransform().SetParent(&container.GetTransform());
  retaken->GetTransform().SetParent(&container.GetTransform());
  kept->SetActive(false);
  retaken->SetActive(false);
  Frames(2);
  EXPECT_EQ(kept->GetTransform().Parent(), &container.GetTransform()) << "not before 0.1 s";
  // Taking `kept` again must cancel the move that its return started; otherwise the object would
  // be pulled out of its new user's hands.
  SceneObject* again = Take();  // the oldest: `kept`
  again->GetTransform().SetParent(&container.GetTransform());
  Frames(10);
  EXPECT_EQ(again->GetTransform().Parent(), &container.GetTransform()) << "re-taken: left alone";
  EXPECT_EQ(retaken->GetTransform().Parent(), &pool->GetTransform());
}

TEST_F(ObjectPoolTest, UnknownNamesAreReportedAndNeverCrash) {
  OrePool(0);
  EXPECT_EQ(Take("Coin"), nullptr);
  EXPECT_TRUE(Engine::Log::Contains("There is not an Object of name Coin in pool."));
  EXPECT_EQ(Take(""), nullptr);
  EXPECT_TRUE(Engine::Log::Contains("There is not an Object of name <empty> in pool."));
  // This object never came from the pool. Returning it switches it off, but its name must not
  // become one that can be requested.
  SceneObject& foreign = scene.CreateObject("Coin");
  ObjectPool::PoolObject(foreign);
  EXPECT_FALSE(foreign.ActiveSelf());
  EXPECT_EQ(Take("Coin"), nullptr) << "a returned foreign name does not create a list";
}

// The first definition of a name wins, so one copy is idle and not two. "Coin" stands last to show
// that the skipped entries do not stop the ones after them.
TEST_F(ObjectPoolTest, DuplicateOrEmptyDefinitionsAreSkippedAndTheRestStillWork) {
  MakePool({{"BaseOre", &Template("Ore"), 1, 0},
            {"BaseOre", &Template("OtherOre"), 1, 0},
            {"Ghost", nullptr, 1, 0},
            {"Coin", &Template("Coin"), 1, 0}});
  EXPECT_TRUE(Engine::Log::Contains("Duplicate definition BaseOre"));
  EXPECT_TRUE(Engine::Log::Contains("Ghost has no template"));
  EXPECT_EQ(pool->IdleCount("BaseOre"), 1u);
  EXPECT_NE(Take("Coin"), nullptr);
}

// The object dies while it is out, as a child of something else. Its end must not pass for an
// ordinary return, or the next request would be given a dead object.
TEST_F(ObjectPoolTest, ObjectDestroyedWithItsParentNeverReturnsDead) {
  OrePool(0);
  SceneObject& backpack = scene.CreateObject("Backpack");
  SceneObject* carried = Take();
  carried->GetTransform().SetParent(&backpack.GetTransform());
  Engine::Destroy(backpack);
  EXPECT_EQ(pool->IdleCount("BaseOre"), 0u);
  SceneObject* fresh = Take();
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->IsAlive());
}

// Rounds take 5, 6, 7, 5 and so on, 119 requests in all, and return everything. Only the largest
// round decides the number of copies, so it stays at 7.
TEST_F(ObjectPoolTest, GrowthIsBoundedByTheLargestLiveSet) {
  OrePool(0);
  for (int round = 0; round < 20; ++round) {
    std::vector<SceneObject*> live;
    for (int i = 0; i < 5 + round % 3; ++i) live.push_back(Take());
    for (SceneObject* o : live) o->SetActive(false);
    Frames(1);
  }
  EXPECT_EQ(pool->Definition("BaseOre")->instantiations, 7);
}

TEST_F(ObjectPoolTest, ASecondPoolRemovesItself) {
  OrePool(0);
  scene.BeginLoad();
  SceneObject& second = scene.CreateObject("Pool2");
  second.AddComponent<ObjectPool>().objects = {{"Coin", &Template("Coin"), 1, 0}};
  // A Ref turns false when its object is destroyed, whereas the plain reference `second` must not
  // be used after FinishLoad.
  Engine::Ref<SceneObject> secondRef(&second);
  scene.FinishLoad();
  // The whole object goes, not just its pool component, and it goes while loading finishes, before
  // any frame.
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(ObjectPool::Instance(), pool);
}

}  // namespace
