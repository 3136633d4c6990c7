// The shipped level "Mine" as a front-end draws it (the frame snapshot after the level's first
// frames): the HUD under the canvas and how its texts follow play, the camera that
// follows the miner and shows it with the blocks ahead on a portrait phone screen, and the
// miner's model of body, head and pickaxe, which adds nothing the physics would meet.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/game_content.h"
#include "economy/building_ore_buyer.h"
#include "economy/building_stack_capacity.h"
#include "economy/building_tool_upgrade.h"
#include "economy/currency_manager.h"
#include "economy/interactable.h"
#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/camera_brain.h"
#include "engine/platform/joystick.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"
#include "engine/view/camera.h"
#include "engine/view/canvas.h"
#include "engine/view/renderers.h"
#include "engine/view/view_snapshot.h"
#include "foundation/giant_number_converter.h"
#include "level/zone.h"
#include "miner/miner.h"
#include "ui/canvas_manager.h"
#include "world/mining_block.h"

namespace {

using Engine::Vector3;
using Engine::ViewSnapshot;
using Lodestride::Miner;
using testing::IsEmpty;

// Read from the source tree, so the tests see the content that ships and not a copy made for them.
const std::string kContent = LODESTRIDE_SOURCE_DIR "/content";
constexpr float kFrame = 1.0f / 60.0f;
/// A phone held upright: width over height.
constexpr float kPortraitAspect = 9.0f / 16.0f;

/// Where a world point lands on the screen of `camera`: -1..1 across and up; `ahead` is false
/// behind the camera.
struct OnScreen {
  // The defaults describe a point that is not on the screen: with `ahead` false, Inside() is false
  // even though x and y are in the middle.
  float x = 0, y = 0;
  bool ahead = false;
  bool Inside() const { return ahead && std::fabs(x) <= 1.0f && std::fabs(y) <= 1.0f; }
};

// Turns the point into the camera's own axes, then divides by half the height and half the width
// of the view at that depth. With a 60 degree field of view, a point 10 ahead has a half height of
// 10 * tan(30°) = 5.77 and a half width of 5.77 * 9 / 16 = 3.25, so 2 units to the right gives x =
// 0.62.
OnScreen Project(const ViewSnapshot::CameraView& camera, Vector3 point) {
  const Vector3 local = Engine::Quaternion::Inverse(camera.rotation) * (point - camera.position);
  // Leaving here keeps the division below away from a zero depth, and from a negative one, which
  // would mirror a point behind the camera onto the screen.
  if (local.z <= camera.nearClip) return {};
  const float up = std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180.0f);
  return {local.x / (local.z * up * kPortraitAspect), local.y / (local.z * up), true};
}

class ShippedLevelView : public testing::Test {
 protected:
  // SetUp and not a constructor, because ASSERT_THAT returns from the function it stands in, which
  // a constructor does not allow. The store is replaced before the level loads, so no earlier save
  // can shape it.
  void SetUp() override {
    Engine::Prefs::UseBackend(std::make_unique<Engine::MemoryPrefsBackend>());
    ASSERT_THAT(content.Load(kContent), IsEmpty());
    scene.MakeActive();
    ASSERT_THAT(content.LoadScene("Mine", scene), IsEmpty());
    // Three frames, so the level has started before the miner is looked up and the tests read any
    // text.
    Seconds(0.05f);
    miner = scene.FindObjectOfType<Miner>();
    ASSERT_NE(miner, nullptr);
  }

  void Seconds(float seconds) {
    // Rounded, not cut: 0.05 / kFrame may come out just under 3, and a plain cast would then run
    // two frames.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) scene.Frame(kFrame);
  }
  // Refills the one kept snapshot and returns a reference to it, so whatever a test still holds
  // from an earlier call changes or goes stale with the next one, including those made by Chip and
  // Shown.
  const ViewSnapshot& Capture() {
    snapshot.Capture(scene);
    return snapshot;
  }
  /// The text of the canvas chip named `name` in a fresh snapshot; fails when there is none.
  std::string Chip(const std::string& name) {
    // The first node with this name and a text wins; a node of the same name without text is
    // passed over.
    for (const ViewSnapshot::UiNode& node : Capture().Ui()) {
      if (node.name == name && node.hasText) return node.text;
    }
    ADD_FAILURE() << "no chip " << name;
    return {};
  }
  /// Whether a widget of that name is drawn.
  bool Shown(const std::string& name) {
    for (const ViewSnapshot::UiNode& node : Capture().Ui()) {
      if (node.name == name) return true;
    }
    return false;
  }
  // Levels count from 0 here, and the number comes from the shipped table, so retuning the
  // capacities does not break the tests.
  std::string CapacityChip(int level) const {
    return "/ " + std::to_string(content.Economy().stackCapacityTable.GetLevelCapacity(level));
  }
  /// Walks the miner into the range of zone 0's ore buyer and waits for the coins.
  void SellAtTheFirstBuyer() {
    // A failed ASSERT in this helper ends the helper only; the calling test goes on to its next
    // line.
    const auto* buyer = scene.FindObjectOfType<Lodestride::Building_OreBuyer>(true);
    ASSERT_NE(buyer, nullptr);
    const auto* range = buyer->Owner().GetComponentInChildren<Lodestride::Interactable>(true);
    ASSERT_NE(range, nullptr);
    PlaceMiner(range->GetTransform().Position());
    Seconds(2.0f);
  }
  Vector3 MinerAt() const { return miner->GetTransform().Position(); }
  // Sets the transform and the physics body to the same place. The transform makes MinerAt() right
  // at once, and the body gets the same target so that the two do not disagree in the next physics
  // step.
  void PlaceMiner(Vector3 at) {
    miner->GetTransform().SetPosition(at);
    miner->Owner().GetComponent<Engine::Rigidbody>()->MovePosition(at);
  }
  /// The standing block nearest the miner.
  Vector3 NearestBlock() const {
    Vector3 nearest;
    float best = std::numeric_limits<float>::max();
    for (const Lodestride::MiningBlock* block : scene.FindObjectsOfType<Lodestride::MiningBlock>()) {
      const float d = Vector3::Distance(block->GetTransform().Position(), MinerAt());
      if (d < best) {
        best = d;
        nearest = block->GetTransform().Position();
      }
    }
    // Also catches a level with no blocks: `best` is then still the largest float, the check
    // fails, and the origin is returned.
    EXPECT_LT(best, 10.0f) << "blocks stand near the miner";
    return nearest;
  }
  /// The miner's model part at `path` under it; fails when absent.
  const Engine::SceneObject& Part(const std::string& path) const {
    const Engine::Transform* at = &miner->GetTransform();
    std::string rest = path;
    while (at != nullptr && !rest.empty()) {
      const size_t slash = rest.find('/');
      // On the last name `slash` is npos, and substr then takes all that is left.
      at = at->FindChild(rest.substr(0, slash));
      rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
    }
    EXPECT_NE(at, nullptr) << path;
    // A reference cannot be null, so after the recorded failure the miner's own object stands in
    // and the test can run on without a crash.
    return at != nullptr ? at->Owner() : miner->Owner();
  }

  // Members are destroyed in reverse order: the snapshot first, then the scene, and last the
  // content the scene was loaded from. Keep this order when adding members.
  Lodestride::GameContent content;
  Engine::Scene scene{"Mine"};
  ViewSnapshot snapshot;
  Miner* miner = nullptr;
};

TEST_F(ShippedLevelView, TheHudLoadsUnderTheCanvasWithItsTextsFromTheStart) {
  const auto* hud = Lodestride::CanvasManager::Instance();
  ASSERT_NE(hud, nullptr);
  const Engine::SceneObject* canvas = scene.Find("Canvas");
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(hud->Owner().ParentObject(), canvas) << "the HUD is one child of the canvas";
  const auto* eye = scene.FindWithTag(Lodestride::CanvasManager::kCanvasCameraTag);
  ASSERT_NE(eye, nullptr);
  // Two cameras are in play: the canvas has its own, found by tag, while the view drawn must come
  // from Main Camera.
  EXPECT_EQ(canvas->GetComponent<Engine::Canvas>()->worldCamera.Get(), eye->GetComponent<Engine::Camera>());
  EXPECT_EQ(Capture().Camera().position, scene.Find("Main Camera")->GetTransform().Position())
      << "the canvas camera never takes over the view";

  EXPECT_EQ(Chip("Coins"), "0");
  EXPECT_EQ(Chip("ZoneName"), "Sandstone Quarry");
  EXPECT_EQ(Chip("ZonePct"), "0 %");
  EXPECT_EQ(Chip("PickaxeLevel"), "LVL 1");
  EXPECT_EQ(Chip("OreTotal"), "0");
  EXPECT_EQ(Chip("CapacityText"), CapacityChip(0));
  EXPECT_EQ(Chip("Text"), "Tap to play") << "the tap-to-play screen is open";
  EXPECT_EQ(Chip("JoystickHint"), "Drag anywhere to walk");
  for (const char* hidden : {"MuseumButton", "NewZoneBanner", "KeyIndicator", "Holder"}) {
    EXPECT_FALSE(Shown(hidden)) << hidden;
  }
}

TEST_F(ShippedLevelView, TheHudFollowsCoinsOresASaleAndUpgrades) {
  Lodestride::CurrencyManager::SetCurrency(1234);
  Seconds(0.1f);
  // Six frames after the change the text must be neither the start nor the end, which only a
  // running count gives. The next second lets it finish.
  const std::string counting = Chip("Coins");
  EXPECT_NE(counting, "0");
  EXPECT_NE(counting, "1.2K") << "the shipped counter counts up to a change";
  Seconds(1.0f);
  EXPECT_EQ(Chip("Coins"), "1.2K");

  // Three ores of one kind, so the total and the count in the single row must agree.
  for (int i = 0; i < 3; ++i) miner->CollectBlock("Ore01", 0.0f);
  EXPECT_EQ(Chip("OreTotal"), "3");
  EXPECT_EQ(Chip("Count"), "3") << "one row, of Ore01";
  SellAtTheFirstBuyer();
  EXPECT_EQ(Chip("OreTotal"), "0");
  EXPECT_FALSE(Shown("OreCountRow")) << "the row of the kind sold out is gone";
  // What the sale paid is measured from the balance, not written down as a price, so the popup
  // check holds whatever an ore is worth.
  const double paid = Lodestride::CurrencyManager::Currency() - 1234;
  ASSERT_GT(paid, 0.0);
  EXPECT_TRUE(Shown("Holder"));
  EXPECT_EQ(Chip("Value"), "+" + Lodestride::GiantNumberConverter::ConvertGiantNumber(paid, 0));

  // Checked first because front() on an empty list is undefined.
  ASSERT_FALSE(Lodestride::Building_StackCapacity::Instances().empty());
  Lodestride::Building_StackCapacity::Instances().front()->Upgrade();
  // No frame runs between the upgrade and this capture, so the chip has to follow within the
  // Upgrade call.
  EXPECT_EQ(Chip("CapacityText"), CapacityChip(1));
  ASSERT_FALSE(Lodestride::Building_ToolUpgrade::Instances().empty());
  Lodestride::Building_ToolUpgrade::Instances().front()->Upgrade();
  EXPECT_EQ(Chip("PickaxeLevel"), "LVL 2");
}

TEST_F(ShippedLevelView, ThePortraitViewAgreesWithTheStickAndShowsTheWayAhead) {
  // This reference looks into the kept snapshot and stays good because nothing below captures
  // again; NearestBlock reads only the scene.
  const ViewSnapshot::CameraView& camera = Capture().Camera();
  ASSERT_TRUE(camera.present);
  const Vector3 at = MinerAt();
  const OnScreen feet = Project(camera, at);
  // The miner's position is at its feet, so the head is taken 2 units above it.
  const OnScreen head = Project(camera, at + Vector3{0.0f, 2.0f, 0.0f});
  EXPECT_TRUE(feet.Inside() && head.Inside()) << "the whole miner shows";
  EXPECT_LT(std::fabs(feet.x), 0.3f) << "near the middle";
  // Stick up walks north and stick right walks east, whatever the camera does; the screen
  // must agree, or the stick would feel reversed.
  EXPECT_GT(Project(camera, at + Vector3{0.0f, 0.0f, 2.0f}).y, feet.y) << "north is up the screen";
  EXPECT_GT(Project(camera, at + Vector3{2.0f, 0.0f, 0.0f}).x, feet.x) << "east is to the right";
  EXPECT_TRUE(Project(camera, NearestBlock()).Inside()) << "the block it is about to mine shows";
  for (float south : {4.0f, 8.0f}) {
    // South is minus z, hence the subtraction.
    const OnScreen ahead = Project(camera, at - Vector3{0.0f, 0.0f, south});
    EXPECT_TRUE(ahead.Inside()) << south << " units further south, the way the level goes";
  }
}

TEST_F(ShippedLevelView, TheCameraCatchesUpWithTheMinerWhereverItGoes) {
  const auto* brain = scene.FindObjectOfType<Engine::CameraBrain>();
  ASSERT_NE(brain, nullptr);
  const std::vector<Lodestride::Zone*> zones = scene.FindObjectsOfType<Lodestride::Zone>();
  ASSERT_FALSE(zones.empty());
  const Lodestride::Zone& last = *zones.back();
  // The spawn point is relative to its zone, so the zone's position is added to get a place in the
  // world.
  PlaceMiner(last.GetTransform().Position() + last.playerLocalSpawnPoint);
  Seconds(0.1f);
  const Engine::VirtualCamera* live = brain->LiveCamera();
  ASSERT_NE(live, nullptr);
  ASSERT_EQ(live->follow.Get(), &miner->GetTransform());
  // Where the camera should come to rest is the miner plus the follow offset. Six frames after the
  // jump it must still be more than 10 units short of that; three seconds later, within 0.05.
  EXPECT_GT(Vector3::Distance(Capture().Camera().position, MinerAt() + live->followOffset), 10.0f)
      << "after a jump far south the camera eases after the miner, it does not cut";
  Seconds(3.0f);
  const ViewSnapshot::CameraView& camera = Capture().Camera();
  // The live camera is asked for again, since the one in charge may have changed during the three
  // seconds.
  EXPECT_LT(Vector3::Distance(camera.position, MinerAt() + brain->LiveCamera()->followOffset), 0.05f);
  EXPECT_TRUE(Project(camera, MinerAt()).Inside());
}

TEST_F(ShippedLevelView, TheMinerIsDrawnAsBodyHeadAndAPickaxeHeldInFront) {
  const Engine::SceneObject& pickaxe = Part("Model/Pickaxe");
  EXPECT_EQ(miner->pickaxeObj.Get(), &pickaxe) << "the pickaxe the miner holds is the one drawn";
  const Vector3 at = MinerAt();
  for (const char* path : {"Model/Body", "Model/Head", "Model/Pickaxe/Handle", "Model/Pickaxe/PickHead"}) {
    SCOPED_TRACE(path);
    const Engine::SceneObject& part = Part(path);
    const auto* filter = part.GetComponent<Engine::MeshFilter>();
    const auto* renderer = part.GetComponent<Engine::MeshRenderer>();
    ASSERT_TRUE(filter != nullptr && filter->mesh && renderer != nullptr && !renderer->materials.empty());
    bool drawn = false;
    for (const ViewSnapshot::DrawBatch& batch : Capture().Batches()) {
      // A batch carries a mesh and a material, not the object they came from, so a part counts as
      // drawn when some batch has both its mesh and its first material.
      drawn = drawn || (batch.mesh == filter->mesh.Get() && batch.material == renderer->materials.front().Get());
    }
    EXPECT_TRUE(drawn) << "in the frame the front-end draws";
    const Vector3 p = part.GetTransform().Position();
    // Height is left out here and checked on its own in the next line.
    EXPECT_LT(std::hypot(p.x - at.x, p.z - at.z), 0.8f) << "within the miner's reach around its body";
    EXPECT_TRUE(p.y > at.y && p.y < at.y + 2.2f) << "between its feet and the top of its capsule";
  }
  EXPECT_GT(Part("Model/Head").GetTransform().Position().y, Part("Model/Body").GetTransform().Position().y);
  const Vector3 forward = miner->GetTransform().Forward();
  // The dot product with the forward direction measures how far ahead of the miner the pick head
  // is: one held 0.5 to the side but only 0.1 ahead would fail.
  EXPECT_GT(Vector3::Dot(Part("Model/Pickaxe/PickHead").GetTransform().Position() - at, forward), 0.2f)
      << "the pick head is held out toward the blocks the miner faces";
  EXPECT_THAT(Part("Model").GetComponentsInChildren<Engine::Collider>(true), IsEmpty())
      << "the model is for the eye only: the miner meets the world with its capsule";
}

TEST_F(ShippedLevelView, TheSwingLiftsAndStrikesWithThePickaxeAndMovesNothingTheGameReads) {
  auto* animator = Part("Model").GetComponent<Engine::Animator>();
  ASSERT_NE(animator, nullptr);
  // The miner spawns beside blocks and mines them: the rest pose is seen between two swings.
  for (int frame = 0; frame < 256 && !animator->IsInState("Idle"); ++frame) scene.Frame(kFrame);
  ASSERT_TRUE(animator->IsInState("Idle"));
  const Engine::Transform& self = miner->GetTransform();
  // Measured in the miner's own space, so walking or turning during the swing does not count as a
  // part moving.
  const auto local = [&](const char* path) {
    return self.InverseTransformPoint(Part(path).GetTransform().Position());
  };
  // Points that must hold still while the pickaxe swings: each is compared with its rest position
  // after every frame of the swing.
  const char* anchors[] = {"MiningPosition", "Model/BackpackRoot", "Model/BackpackTop"};
  std::vector<Vector3> rest;
  for (const char* path : anchors) rest.push_back(local(path));
  const Vector3 headAtRest = local("Model/Pickaxe/PickHead");
  animator->SetTrigger("mine");
  // Both extremes start from the rest height, so they show how far the swing goes to either side
  // of it.
  float highest = headAtRest.y;
  float lowest = headAtRest.y;
  // The trigger is only a request; it takes a frame for the animator to enter the swing.
  scene.Frame(kFrame);
  ASSERT_TRUE(animator->IsInState("Swing"));
  for (int frame = 0; frame < 256 && animator->IsInState("Swing"); ++frame) {
    scene.Frame(kFrame);
    highest = std::max(highest, local("Model/Pickaxe/PickHead").y);
    lowest = std::min(lowest, local("Model/Pickaxe/PickHead").y);
    for (size_t i = 0; i < rest.size(); ++i) {
      EXPECT_LT(Vector3::Distance(local(anchors[i]), rest[i]), 1e-5f)
          << anchors[i] << " in frame " << frame;
    }
  }
  EXPECT_GT(highest, headAtRest.y + 0.5f) << "the pick is raised over the helmet";
  EXPECT_LT(lowest, headAtRest.y - 0.5f) << "and brought down toward the block";
  // The loop ends on the first frame outside Swing, so the pick must be back by then, with no
  // further frames to settle.
  EXPECT_LT(Vector3::Distance(local("Model/Pickaxe/PickHead"), headAtRest), 1e-4f)
      << "and back at rest after the swing";
}

TEST_F(ShippedLevelView, WalkingSwingsTheLegsAndStandingStillBringsThemBack) {
  auto* animator = Part("Model").GetComponent<Engine::Animator>();
  auto* stick = scene.FindObjectOfType<Engine::Joystick>();
  ASSERT_TRUE(animator != nullptr && stick != nullptr);
  // A copy taken before the stick moves; every later turn of the leg is measured against it.
  const Engine::Quaternion rest = Part("Model/LegLeft").GetTransform().LocalRotation();
  const auto legTurn = [&] {
    return Engine::Quaternion::Angle(rest, Part("Model/LegLeft").GetTransform().LocalRotation());
  };
  stick->SetDirectFeed({0.0f, -1.0f});  // south, away from the first pile
  float widest = 0.0f;
  for (int frame = 0; frame < 40; ++frame) {
    scene.Frame(kFrame);
    // The widest turn is kept because a swinging leg passes through its rest pose, so a single
    // frame could catch it almost straight.
    widest = std::max(widest, legTurn());
  }
  EXPECT_TRUE(animator->IsInState("Walk"));
  EXPECT_GT(widest, 20.0f) << "the legs swing as the miner walks";
  // An empty direction is a released stick.
  stick->SetDirectFeed({});
  Seconds(0.5f);
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_LT(legTurn(), 0.01f) << "and stand straight once it stops";
}

// The miner walks from block to block, mining: rows stream in and out, blocks come from the pool
// and go back, pieces fly. Every capture of a kept snapshot is what a fresh one takes.
TEST_F(ShippedLevelView, EveryCaptureWhileMiningIsWhatAFreshSnapshotTakes) {
  auto* stick = scene.FindObjectOfType<Engine::Joystick>();
  ASSERT_NE(stick, nullptr);
  // Read before the loop and compared at the end: without new walks, the equal captures would
  // prove only that an unchanging scene stays the same.
  uint64_t walks = snapshot.Walks();
  for (int frame = 0; frame < 600; ++frame) {
    // Aimed anew each frame, so once a block is mined the miner turns to the next nearest one.
    const Vector3 toward = NearestBlock() - MinerAt();
    const float length = std::hypot(toward.x, toward.z);
    // Scaled to length 1 with height ignored: a block 3 east and 4 north gives 3 / 5 and 4 / 5, so
    // the stick reads (0.6, 0.8). Right on top of a block the length is near zero, and the stick
    // is released instead of dividing by it.
    stick->SetDirectFeed(length > 1e-4f ? Engine::Vector2{toward.x / length, toward.z / length} : Engine::Vector2{});
    scene.Frame(kFrame);
    Capture();
    // Made anew in every frame, so it has nothing left over from earlier captures; a stale entry
    // in the kept snapshot shows up as a difference.
    ViewSnapshot fresh;
    fresh.Capture(scene);
    // ASSERT and not EXPECT: the first frame that differs ends the test, instead of repeating the
    // failure for the rest of the 600.
    ASSERT_EQ(snapshot.Batches(), fresh.Batches()) << "frame " << frame;
    ASSERT_EQ(snapshot.Matrices(), fresh.Matrices()) << "frame " << frame;
    ASSERT_TRUE(std::ranges::equal(snapshot.Ui(), fresh.Ui())) << "frame " << frame;
    ASSERT_EQ(snapshot.WorldTexts(), fresh.WorldTexts()) << "frame " << frame;
    // Outlines are compared by number only, not by content.
    ASSERT_EQ(snapshot.Outlines().size(), fresh.Outlines().size()) << "frame " << frame;
  }
  EXPECT_GT(snapshot.Walks(), walks) << "the mining changed the tree";
}

}  // namespace
