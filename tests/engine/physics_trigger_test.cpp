// Trigger contacts: enter, stay and exit over steps, who gets them and in which order, and what
// happens when colliders vanish or callbacks destroy things.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/shape_contact.h"
#include "tests/engine/physics_test_scene.h"
#include "tests/support/probe.h"

namespace {

using Engine::Collider;
using Engine::Physics;
using Engine::Rigidbody;
using Engine::Vector3;
using testing::ElementsAre;
using testing::IsEmpty;
using TestSupport::Journal;

/// Writes "label.Enter(other)" and the like into the shared journal; a hook may run after.
class TriggerProbe : public Engine::Behaviour {
 public:
  // Stands in for the object's name in the entries, which tells two probes on one object apart.
  std::string label;
  std::function<void(TriggerProbe&, Collider&)> onEnter;
  std::function<void(TriggerProbe&, Collider&)> onStay;

  void OnTriggerEnter(Collider& other) override { Note("Enter", other, onEnter); }
  void OnTriggerStay(Collider& other) override { Note("Stay", other, onStay); }
  void OnTriggerExit(Collider& other) override { Note("Exit", other, nullptr); }

 private:
  void Note(const char* what, Collider& other,
            const std::function<void(TriggerProbe&, Collider&)>& hook) {
    Journal().push_back((label.empty() ? Owner().Name() : label) + "." + what + "(" +
                        other.Owner().Name() + ")");
    if (hook) hook(*this, other);
  }
};

/// Destroys an object in its frame update, after the frame's physics steps.
class Breaker : public Engine::Behaviour {
 public:
  Engine::SceneObject* target = nullptr;
  void OnUpdate() override {
    if (target != nullptr) Engine::Destroy(*target);
    target = nullptr;
  }
};

class TriggerTest : public TestSupport::PhysicsScene {
 protected:
  /// A static trigger volume with a probe.
  Collider& AddZone(const std::string& name, Vector3 at, float size = 4) {
    // The size is the whole edge, so the default 4 reaches 2 units to each side. The zone gets no
    // body here, so it pairs with nothing until a visitor or the test brings one.
    auto& zone = AddBox(name, at, {size, size, size});
    zone.isTrigger = true;
    zone.SyncTransform();
    zone.Owner().AddComponent<TriggerProbe>();
    return zone;
  }

  /// A kinematic ball with a probe, standing in for the miner.
  Collider& AddVisitor(const std::string& name, Vector3 at, bool trigger = false) {
    auto& ball = AddSphere(name, at, 0.5f);
    ball.isTrigger = trigger;
    AddBody(ball, /*kinematic=*/true);
    ball.Owner().AddComponent<TriggerProbe>();
    return ball;
  }

  // Enough for a collider with a live body, whose new place the next step picks up. A collider
  // without one also needs SyncTransform.
  static void MoveTo(Collider& c, Vector3 at) { c.GetTransform().SetPosition(at); }

  std::vector<std::string> StepJournal() {
    // Clearing first means the result holds one step's entries, and returning a copy keeps it
    // unchanged when later steps write to the journal.
    Journal().clear();
    Step();
    return Journal();
  }
};

TEST_F(TriggerTest, EnterStayAndExitComeInOrderOverSteps) {
  AddZone("Zone", {0, 0, 0});
  Collider& miner = AddVisitor("Miner", {10, 0, 0});
  EXPECT_THAT(StepJournal(), IsEmpty());
  // The zone ends at x = 2 and the ball has radius 0.5, so x = 1 is inside and x = 10 is well
  // clear. The step that enters also brings the first stay; the step that exits brings none.
  MoveTo(miner, {1, 0, 0});
  EXPECT_THAT(StepJournal(), ElementsAre("Zone.Enter(Miner)", "Miner.Enter(Zone)",
                                         "Zone.Stay(Miner)", "Miner.Stay(Zone)"));
  EXPECT_THAT(StepJournal(), ElementsAre("Zone.Stay(Miner)", "Miner.Stay(Zone)"));
  MoveTo(miner, {-1, 1, 0});
  EXPECT_THAT(StepJournal(), ElementsAre("Zone.Stay(Miner)", "Miner.Stay(Zone)"));
  MoveTo(miner, {10, 0, 0});
  EXPECT_THAT(StepJournal(), ElementsAre("Zone.Exit(Miner)", "Miner.Exit(Zone)"));
  EXPECT_THAT(StepJournal(), IsEmpty());
  EXPECT_EQ(world.TriggerPairCount(), 0u);
}

TEST_F(TriggerTest, APairNeedsABodyOnOneSideAndATriggerOnOne) {
  const struct {
    const char* name;
    bool blockIsTrigger;
    bool zoneIsTrigger;
    int bodyOn;  // 0 none, 1 the block (kinematic), 2 the block (dynamic), 3 the zone
    bool reports;
  } cases[] = {
      {"no body", false, true, 0, false},
      {"kinematic body", false, true, 1, true},
      {"dynamic body", false, true, 2, true},
      {"body on the volume", false, true, 3, true},
      {"two triggers, one body", true, true, 1, true},
      {"two solids with a body", false, false, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Collider& zone = AddZone("Zone", {0, 0, 0});
    zone.isTrigger = c.zoneIsTrigger;
    zone.SyncTransform();
    auto& block = AddBox("Block", {1, 0, 0});
    block.isTrigger = c.blockIsTrigger;
    block.SyncTransform();
    if (c.bodyOn == 1 || c.bodyOn == 2) AddBody(block, c.bodyOn == 1, /*gravity=*/false);
    if (c.bodyOn == 3) AddBody(zone, true);
    const std::vector<std::string> journal = StepJournal();
    if (c.reports) {
      // The block carries no probe, so just the zone's side is written down even though the pair
      // has two sides.
      EXPECT_THAT(journal, ElementsAre("Zone.Enter(Block)", "Zone.Stay(Block)"));
    } else {
      EXPECT_THAT(journal, IsEmpty());
    }
    Engine::Destroy(zone.Owner());
    Engine::Destroy(block.Owner());
    Step();
  }
}

TEST_F(TriggerTest, EventsReachTheCollidersObjectAndItsBodysObject) {
  Engine::SceneObject& miner = Place("Miner", {0, 1, 0});
  miner.AddComponent<Rigidbody>().isKinematic = true;
  miner.AddComponent<TriggerProbe>();
  miner.AddComponent<TriggerProbe>().SetEnabled(false);
  // The collider sits on a child without a body and attaches to the miner's body above it. With
  // radius 1.5 it reaches the block, whose centre is about 1.12 away.
  Engine::SceneObject& sensor = Place("Sensor", {0, 1, 0}, 0, &miner.GetTransform());
  auto& sensorVolume = sensor.AddComponent<Engine::SphereCollider>();
  sensorVolume.isTrigger = true;
  sensorVolume.radius = 1.5f;
  sensor.AddComponent<TriggerProbe>();
  auto& block = AddBox("Block", {1, 0.5f, 0});
  block.Owner().AddComponent<TriggerProbe>();
  EXPECT_EQ(sensorVolume.AttachedBody(), miner.GetComponent<Rigidbody>());
  // Within a side the collider's own object hears first, then the object that holds its body. Both
  // are told of the other collider, and the block hears the sensor's name, not the miner's.
  EXPECT_THAT(StepJournal(),
              ElementsAre("Sensor.Enter(Block)", "Miner.Enter(Block)", "Block.Enter(Sensor)",
                          "Sensor.Stay(Block)", "Miner.Stay(Block)", "Block.Stay(Sensor)"))
      << "the disabled probe on the miner hears nothing";
}

TEST_F(TriggerTest, CollidersOfOneBodyNeverPair) {
  auto& capsule = AddCapsule("Miner", {0, 1, 0}, 0.5f, 2);
  AddBody(capsule, true);
  capsule.Owner().AddComponent<TriggerProbe>();
  Engine::SceneObject& sensor = Place("Sensor", {0, 1, 0}, 0, &capsule.GetTransform());
  // The volume overlaps the capsule, one of them is a trigger and there is a body, so sharing that
  // body is the one thing that keeps them from pairing.
  sensor.AddComponent<Engine::SphereCollider>().isTrigger = true;
  sensor.AddComponent<TriggerProbe>();
  EXPECT_THAT(StepJournal(), IsEmpty());
}

TEST_F(TriggerTest, AVanishedColliderEndsItsContactsAndOnlyTheOtherSideHearsIt) {
  const struct {
    const char* name;
    bool visitorVanishes;
    std::function<void(Collider&)> vanish;
    std::vector<std::string> expected;
  } cases[] = {
      // clang-format off
      {"volume deactivated", false, [](Collider& c) { c.Owner().SetActive(false); },
       {"Miner.Exit(Zone)"}},
      {"volume collider disabled", false, [](Collider& c) { c.SetEnabled(false); },
       {"Miner.Exit(Zone)"}},
      {"volume destroyed", false, [](Collider& c) { Engine::Destroy(c.Owner()); },
       {"Miner.Exit(Zone)"}},
      {"volume collider destroyed", false, [](Collider& c) { Engine::Destroy(c); },
       {"Miner.Exit(Zone)"}},
      {"visitor deactivated", true, [](Collider& c) { c.Owner().SetActive(false); },
       {"Zone.Exit(Miner)"}},
      {"visitor destroyed", true, [](Collider& c) { Engine::Destroy(c.Owner()); },
       {"Zone.Exit(Miner)"}},
      // Without its body the pair no longer counts; both colliders are still there to hear it.
      {"visitor's body disabled", true, [](Collider& c) { c.AttachedBody()->SetEnabled(false); },
       {"Zone.Exit(Miner)", "Miner.Exit(Zone)"}},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Collider& zone = AddZone("Zone", {0, 0, 0});
    Collider& miner = AddVisitor("Miner", {1, 0, 0});
    const Engine::Ref<Engine::SceneObject> objects[] = {&zone.Owner(), &miner.Owner()};
    Step();
    // This happens between two steps, and StepJournal clears the journal before it steps. The exit
    // must therefore come in the next step; one written during the act itself would be lost and
    // fail the case.
    c.vanish(c.visitorVanishes ? miner : zone);
    EXPECT_EQ(StepJournal(), c.expected);
    EXPECT_THAT(StepJournal(), IsEmpty());
    for (const auto& object : objects) {
      if (object) Engine::Destroy(*object);
    }
    Step();
  }
}

TEST_F(TriggerTest, AColliderDestroyedAfterTheStepsExitsAtTheEndOfThatFrame) {
  Collider& zone = AddZone("Zone", {0, 0, 0});
  AddVisitor("Miner", {1, 0, 0});
  scene.CreateObject("Breaker").AddComponent<Breaker>();
  // The first frame makes the contact while the target is still null, so the stays and the exit
  // below belong to the frame that destroys the zone.
  Step();
  scene.Find("Breaker")->GetComponent<Breaker>()->target = &zone.Owner();
  EXPECT_THAT(StepJournal(),
              ElementsAre("Zone.Stay(Miner)", "Miner.Stay(Zone)", "Miner.Exit(Zone)"))
      << "stays of the step, then the exit before the zone's memory goes";
  EXPECT_THAT(StepJournal(), IsEmpty()) << "no second exit";
}

TEST_F(TriggerTest, CallbacksMayDestroyTheOtherSideOrDeactivateTheirOwn) {
  // The key: the miner's enter destroys it, like a key picked up.
  Collider& key = AddZone("Key", {0, 0, 0});
  Collider& miner = AddVisitor("Miner", {10, 0, 0});
  auto& late = miner.Owner().AddComponent<TriggerProbe>();
  late.label = "MinerLate";
  // The hook runs again when the miner meets the gate, by when the key is gone. The Ref can still
  // be compared then, where a plain reference would dangle.
  const Engine::Ref<Collider> keyRef(&key);
  miner.Owner().GetComponent<TriggerProbe>()->onEnter = [keyRef](TriggerProbe&, Collider& other) {
    if (keyRef == &other) Engine::Destroy(keyRef->Owner());
  };
  MoveTo(miner, {1, 0, 0});
  // Destroy does not cut the enter short: MinerLate still hears it. No stays follow, and the exit
  // comes in the same frame, when the key goes.
  EXPECT_THAT(StepJournal(),
              ElementsAre("Key.Enter(Miner)", "Miner.Enter(Key)", "MinerLate.Enter(Key)",
                          "Miner.Exit(Key)", "MinerLate.Exit(Key)"))
      << "the key heard its enter first; after it is gone nobody hears of it but its exit";

  // A volume that switches itself off in its enter: its other behaviours hear nothing more.
  Collider& gate = AddZone("Gate", {20, 0, 0});
  // Unlike Destroy, SetActive(false) takes effect at once, so GateLate is passed over, and the
  // exits come with the next step instead of in this frame.
  gate.Owner().GetComponent<TriggerProbe>()->onEnter = [](TriggerProbe& self, Collider&) {
    self.Owner().SetActive(false);
  };
  auto& second = gate.Owner().AddComponent<TriggerProbe>();
  second.label = "GateLate";
  MoveTo(miner, {21, 0, 0});
  EXPECT_THAT(StepJournal(),
              ElementsAre("Miner.Enter(Gate)", "MinerLate.Enter(Gate)", "Gate.Enter(Miner)"))
      << "the miner registered first; no stays name a gate that is gone";
  EXPECT_THAT(StepJournal(), ElementsAre("Miner.Exit(Gate)", "MinerLate.Exit(Gate)"));
}

TEST_F(TriggerTest, IgnoredLayerPairsRaiseNothing) {
  ASSERT_TRUE(Engine::LayerMask::SetLayerName(8, "Player"));
  Collider& zone = AddZone("Zone", {0, 0, 0});
  Collider& miner = AddVisitor("Miner", {1, 0, 0});
  miner.Owner().SetLayer(8);
  Physics::IgnoreLayerCollision(0, 8);
  EXPECT_THAT(StepJournal(), IsEmpty());
  Physics::IgnoreLayerCollision(0, 8, false);
  EXPECT_THAT(StepJournal(), ElementsAre("Zone.Enter(Miner)", "Miner.Enter(Zone)",
                                         "Zone.Stay(Miner)", "Miner.Stay(Zone)"));
  // Both objects are now on layer 8, so the second rule cuts a contact that already exists.
  // Neither collider is gone, so both sides hear the exit, unlike with a vanished one.
  zone.Owner().SetLayer(8);
  Physics::IgnoreLayerCollision(8, 8);
  EXPECT_THAT(StepJournal(), ElementsAre("Zone.Exit(Miner)", "Miner.Exit(Zone)"));
}

TEST_F(TriggerTest, APooledBlockTakenAgainIsANewContact) {
  Collider& sensor = AddVisitor("Sensor", {0, 0, 0}, /*trigger=*/true);
  sensor.Owner().GetComponent<TriggerProbe>()->label = "Sensor";
  auto& block = AddBox("Block", {0.5f, 0, 0});
  Step();
  // No step runs between off and on, so looking for a missing overlap would not show the change.
  // The old contact must end all the same, and the new one starts within the same step.
  block.Owner().SetActive(false);
  block.Owner().SetActive(true);
  EXPECT_THAT(StepJournal(),
              ElementsAre("Sensor.Exit(Block)", "Sensor.Enter(Block)", "Sensor.Stay(Block)"));
}

TEST_F(TriggerTest, SeveralPairsComeExitsFirstThenEntersThenStaysEachByRegistration) {
  Collider& sensor = AddVisitor("Sensor", {0, 0, 0}, /*trigger=*/true);
  AddBox("B1", {0.5f, 0, 0});
  AddBox("B2", {-0.5f, 0, 0});
  AddBox("B3", {3.5f, 0, 0});
  // B4 lies to the left of B3 but is registered after it. The second list expects B3 first, so an
  // order taken from positions would fail.
  AddBox("B4", {2.5f, 0, 0});
  EXPECT_THAT(StepJournal(), ElementsAre("Sensor.Enter(B1)", "Sensor.Enter(B2)", "Sensor.Stay(B1)",
                                         "Sensor.Stay(B2)"));
  MoveTo(sensor, {3, 0, 0});
  EXPECT_THAT(StepJournal(), ElementsAre("Sensor.Exit(B1)", "Sensor.Exit(B2)", "Sensor.Enter(B3)",
                                         "Sensor.Enter(B4)", "Sensor.Stay(B3)", "Sensor.Stay(B4)"));
}

TEST_F(TriggerTest, TwoBodiesMeetOnce) {
  AddVisitor("A", {0, 0, 0}, /*trigger=*/true);
  AddVisitor("B", {0.5f, 0, 0});
  // Both have a body and either could find the other, but the pair is kept once, so each side
  // hears one enter and one stay.
  EXPECT_THAT(StepJournal(), ElementsAre("A.Enter(B)", "B.Enter(A)", "A.Stay(B)", "B.Stay(A)"));
  EXPECT_EQ(world.TriggerPairCount(), 1u);
}

TEST_F(TriggerTest, StaysComeInEveryStepOfTheContact) {
  AddZone("Fossil", {0, 0, 0}, 1);
  AddVisitor("Block", {0.5f, 0, 0});
  int stays = 0;
  for (int i = 0; i < 7; ++i) {
    // Picks out the zone's side; the visitor's entries and the enter of the first step are not
    // counted.
    for (const std::string& entry : StepJournal()) stays += entry == "Fossil.Stay(Block)" ? 1 : 0;
  }
  EXPECT_EQ(stays, 7) << "the entering step counts too";
}

using NamePairs = std::multiset<std::pair<std::string, std::string>>;

/// The pairs that heard a stay in the last step, once for each side that heard it.
NamePairs StayingPairs(const std::vector<std::string>& journal) {
  NamePairs pairs;
  for (const std::string& entry : journal) {
    const size_t dot = entry.find(".Stay(");
    if (dot == std::string::npos) continue;
    std::string self = entry.substr(0, dot);
    // The text ".Stay(" is 6 characters long and the closing bracket one more. For "S1.Stay(V2)"
    // the dot is at 2 and the length is 11, so the other name starts at 8 and takes 11 - 2 - 7 = 2
    // characters: "V2".
    std::string other = entry.substr(dot + 6, entry.size() - dot - 7);
    // The smaller name goes first, so both sides of a contact give the same pair and it appears
    // twice in the multiset.
    pairs.insert(self < other ? std::make_pair(self, other) : std::make_pair(other, self));
  }
  return pairs;
}

/// The pairs that touch now, told without the world's help, once for each side.
NamePairs TouchingPairs(const std::vector<Collider*>& all) {
  NamePairs pairs;
  for (size_t i = 0; i < all.size(); ++i) {
    for (size_t j = i + 1; j < all.size(); ++j) {
      const Collider& a = *all[i];
      const Collider& b = *all[j];
      if (!a.IsActiveAndEnabled() || !b.IsActiveAndEnabled()) continue;
      const Rigidbody* bodyA = a.AttachedBody();
      const Rigidbody* bodyB = b.AttachedBody();
      // Two colliders without a body never pair, nor do two on the same body. AttachedBody gives
      // null for a visitor whose body is switched off, so it then counts as a plain collider.
      if ((bodyA == nullptr && bodyB == nullptr) || bodyA == bodyB) continue;
      if (!a.isTrigger && !b.isTrigger) continue;
      if (!Physics::LayersCollide(a.Owner().Layer(), b.Owner().Layer())) continue;
      if (!Engine::Overlaps(a.WorldShape(), b.WorldShape())) continue;
      const std::string& x = a.Owner().Name();
      const std::string& y = b.Owner().Name();
      const auto pair = x < y ? std::make_pair(x, y) : std::make_pair(y, x);
      // Inserted twice because both sides carry a probe on the collider's own object, so
      // StayingPairs finds each contact once from each side.
      pairs.insert(pair);
      pairs.insert(pair);
    }
  }
  return pairs;
}

TEST_F(TriggerTest, ThePairsKeptFromStepToStepAreThoseAFreshLookFinds) {
  // Volumes, blocks and kinematic visitors on four layers, two of which do not touch; each step
  // some visitors move, a block or a volume moves, something is switched off or on, a body comes
  // or goes, and now and then the layer rule flips.
  Engine::Random::InitState(3);
  std::vector<Collider*> all;
  std::vector<Collider*> visitors;
  auto place = [&](Collider& c, bool trigger, int layer) {
    c.isTrigger = trigger;
    c.Owner().SetLayer(layer);
    c.SyncTransform();
    c.Owner().AddComponent<TriggerProbe>();
    all.push_back(&c);
  };
  auto somewhere = [] {
    const float x = Engine::Random::Range(-8.0f, 8.0f);
    const float y = Engine::Random::Range(-2.0f, 2.0f);
    return Vector3{x, y, Engine::Random::Range(-8.0f, 8.0f)};
  };
  for (int i = 0; i < 60; ++i) {
    const std::string name = "S" + std::to_string(i);
    const Vector3 at = somewhere();
    const float size = Engine::Random::Range(0.3f, 1.5f);
    // Boxes and spheres take turns. A box gets an edge of twice the size, so both kinds reach
    // equally far from their centre along an axis.
    Collider& c = i % 2 == 0 ? static_cast<Collider&>(AddBox(name, at, Vector3::One() * 2 * size))
                             : AddSphere(name, at, size);
    // Drawn in a statement of its own: C++ does not fix the order in which arguments are
    // evaluated, so two draws in one call could give different scenes for one seed.
    const bool trigger = Engine::Random::Value() < 0.5f;
    place(c, trigger, Engine::Random::Range(0, 4));
  }
  for (int i = 0; i < 20; ++i) {
    const Vector3 at = somewhere();
    Collider& c = AddSphere("V" + std::to_string(i), at, Engine::Random::Range(0.3f, 1.2f));
    const bool trigger = Engine::Random::Value() < 0.4f;
    place(c, trigger, Engine::Random::Range(0, 4));
    AddBody(c, /*kinematic=*/true);
    visitors.push_back(&c);
  }
  for (int step = 0; step < 120; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    for (Collider* visitor : visitors) {
      // Around three visitors in ten move per step; the others stay, so kept contacts are tested
      // along with new and ended ones.
      if (Engine::Random::Value() >= 0.3f) continue;
      MoveTo(*visitor, somewhere());
      // Its body switched off, it is a collider like any other: code moving it says so.
      if (visitor->AttachedBody() == nullptr) visitor->SyncTransform();
    }
    const int picked = Engine::Random::Range(0, static_cast<int>(all.size()));
    Collider& any = *all[static_cast<size_t>(picked)];
    switch (step % 4) {
      case 0:
        MoveTo(any, somewhere());
        any.SyncTransform();
        break;
      case 1: any.SetEnabled(!any.Enabled()); break;
      case 2:
        // Just the visitors have a body, so when one of the other sixty colliders is picked,
        // nothing is switched here.
        if (Rigidbody* body = any.Owner().GetComponent<Rigidbody>()) {
          body->SetEnabled(!body->Enabled());
        }
        break;
      default:
        // Reached when step % 4 is 3, so the rule flips at steps 3, 15, 27 and so on up to 111,
        // ten times in all.
        if (step % 12 == 3) {
          Physics::IgnoreLayerCollision(1, 2, !Physics::GetIgnoreLayerCollision(1, 2));
        }
        break;
    }
    Journal().clear();
    Step();
    // An assertion and not an expectation: pairs are kept from step to step, so after one mismatch
    // the later steps could repeat the same error.
    ASSERT_EQ(StayingPairs(Journal()), TouchingPairs(all));
  }
}

#ifdef LODESTRIDE_ASSERTIONS
TEST_F(TriggerTest, APairListedTwiceInOneStepStopsACheckingBuild) {
  Engine::TriggerContacts contacts(world);
  Engine::TriggerPair pair;
  pair.orderA = 1;
  pair.orderB = 2;
  contacts.Current() = {pair, pair};
  // GoogleTest runs this statement in a child process, so the abort does not end the test program.
  // The text must appear in what the child writes to its error output.
  EXPECT_DEATH(contacts.Deliver(), "each trigger pair is found once per step");
}
#endif

}  // namespace
