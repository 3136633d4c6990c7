// The shipped level "Mine" as a front-end draws it (the frame snapshot after the level's first
// frames): the HUD chips for coins, stack and pickaxe and how they follow play, the camera that
// follows the miner and shows it with the blocks ahead on a portrait phone screen, and the
// miner's model of body, head and pickaxe, which adds nothing the physics would meet.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "app/game_content.h"
#include "economy/building_stack_capacity.h"
#include "economy/building_tool_upgrade.h"
#include "economy/currency_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"
#include "engine/view/camera_follow.h"
#include "engine/view/renderers.h"
#include "engine/view/view_snapshot.h"
#include "level/zone.h"
#include "miner/miner.h"
#include "world/mining_block.h"

namespace {

using Engine::Vector3;
using Engine::ViewSnapshot;
using Lodestride::Miner;
using testing::IsEmpty;

const std::string kContent = LODESTRIDE_SOURCE_DIR "/content";
constexpr float kFrame = 1.0f / 60.0f;
/// A phone held upright: width over height.
constexpr float kPortraitAspect = 9.0f / 16.0f;

/// Where a world point lands on the screen of `camera`: -1..1 across and up; `ahead` is false
/// behind the camera.
struct OnScreen {
  float x = 0, y = 0;
  bool ahead = false;
  bool Inside() const { return ahead && std::fabs(x) <= 1.0f && std::fabs(y) <= 1.0f; }
};

OnScreen Project(const ViewSnapshot::CameraView& camera, Vector3 point) {
  const Vector3 local = Engine::Quaternion::Inverse(camera.rotation) * (point - camera.position);
  if (local.z <= camera.nearClip) return {};
  const float up = std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180.0f);
  return {local.x / (local.z * up * kPortraitAspect), local.y / (local.z * up), true};
}

class ShippedLevelView : public testing::Test {
 protected:
  void SetUp() override {
    Engine::Prefs::UseBackend(std::make_unique<Engine::MemoryPrefsBackend>());
    ASSERT_THAT(content.Load(kContent), IsEmpty());
    scene.MakeActive();
    ASSERT_THAT(content.LoadScene("Mine", scene), IsEmpty());
    Seconds(0.05f);
    miner = scene.FindObjectOfType<Miner>();
    ASSERT_NE(miner, nullptr);
  }

  void Seconds(float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) scene.Frame(kFrame);
  }
  const ViewSnapshot& Capture() {
    snapshot.Capture(scene);
    return snapshot;
  }
  /// The text of the canvas chip named `name` in a fresh snapshot; fails when there is none.
  std::string Chip(const std::string& name) {
    for (const ViewSnapshot::UiNode& node : Capture().Ui()) {
      if (node.name == name && node.hasText) return node.text;
    }
    ADD_FAILURE() << "no chip " << name;
    return {};
  }
  std::string StackChip(int carried, int level) const {
    return std::to_string(carried) + "/" +
           std::to_string(content.Economy().stackCapacityTable.GetLevelCapacity(level));
  }
  Vector3 MinerAt() const { return miner->GetTransform().Position(); }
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
    EXPECT_LT(best, 10.0f) << "blocks stand near the miner";
    return nearest;
  }
  /// The miner's model part at `path` under it; fails when absent.
  const Engine::SceneObject& Part(const std::string& path) const {
    const Engine::Transform* at = &miner->GetTransform();
    std::string rest = path;
    while (at != nullptr && !rest.empty()) {
      const size_t slash = rest.find('/');
      at = at->FindChild(rest.substr(0, slash));
      rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
    }
    EXPECT_NE(at, nullptr) << path;
    return at != nullptr ? at->Owner() : miner->Owner();
  }

  Lodestride::GameContent content;
  Engine::Scene scene{"Mine"};
  ViewSnapshot snapshot;
  Miner* miner = nullptr;
};

TEST_F(ShippedLevelView, TheHudShowsCoinsStackAndPickaxeUnderOneCanvasFromTheStart) {
  EXPECT_EQ(Chip("Coins"), "0");
  EXPECT_EQ(Chip("Stack"), StackChip(0, 0));
  EXPECT_EQ(Chip("Pickaxe"), "Pickaxe Lv 1");
  int canvas = -1;
  for (size_t i = 0; i < snapshot.Ui().size(); ++i) {
    if (snapshot.Ui()[i].name == "Canvas") canvas = static_cast<int>(i);
  }
  ASSERT_GE(canvas, 0);
  const auto& ui = snapshot.Ui();
  for (const ViewSnapshot::UiNode& node : ui) {
    if (!node.hasText) continue;
    const bool onCanvas = node.parent == canvas;
    const bool onAButtonOfIt = node.parent >= 0 && ui[node.parent].hasButton && ui[node.parent].parent == canvas;
    EXPECT_TRUE(onCanvas || onAButtonOfIt) << node.name << " sits on the canvas or on one of its buttons";
  }
}

TEST_F(ShippedLevelView, TheHudFollowsCoinsOresAndUpgrades) {
  Lodestride::CurrencyManager::SetCurrency(1234);
  Seconds(0.1f);
  const std::string counting = Chip("Coins");
  EXPECT_NE(counting, "0");
  EXPECT_NE(counting, "1.2K") << "the shipped counter counts up to a sale";
  Seconds(1.0f);
  EXPECT_EQ(Chip("Coins"), "1.2K");

  for (int i = 0; i < 3; ++i) miner->CollectBlock("Ore01", 0.0f);
  EXPECT_EQ(Chip("Stack"), StackChip(3, 0));
  miner->DecreaseOreQuantity(1);
  EXPECT_EQ(Chip("Stack"), StackChip(2, 0));

  ASSERT_FALSE(Lodestride::Building_StackCapacity::Instances().empty());
  Lodestride::Building_StackCapacity::Instances().front()->Upgrade();
  EXPECT_EQ(Chip("Stack"), StackChip(2, 1));
  ASSERT_FALSE(Lodestride::Building_ToolUpgrade::Instances().empty());
  Lodestride::Building_ToolUpgrade::Instances().front()->Upgrade();
  EXPECT_EQ(Chip("Pickaxe"), "Pickaxe Lv 2");
}

TEST_F(ShippedLevelView, ThePortraitViewAgreesWithTheStickAndShowsTheWayAhead) {
  const ViewSnapshot::CameraView& camera = Capture().Camera();
  ASSERT_TRUE(camera.present);
  const Vector3 at = MinerAt();
  const OnScreen feet = Project(camera, at);
  const OnScreen head = Project(camera, at + Vector3{0.0f, 2.0f, 0.0f});
  EXPECT_TRUE(feet.Inside() && head.Inside()) << "the whole miner shows";
  EXPECT_LT(std::fabs(feet.x), 0.3f) << "near the middle";
  // Stick up walks north and stick right walks east, whatever the camera does; the screen
  // must agree, or the stick would feel reversed.
  EXPECT_GT(Project(camera, at + Vector3{0.0f, 0.0f, 2.0f}).y, feet.y) << "north is up the screen";
  EXPECT_GT(Project(camera, at + Vector3{2.0f, 0.0f, 0.0f}).x, feet.x) << "east is to the right";
  EXPECT_TRUE(Project(camera, NearestBlock()).Inside()) << "the block it is about to mine shows";
  for (float south : {4.0f, 8.0f}) {
    const OnScreen ahead = Project(camera, at - Vector3{0.0f, 0.0f, south});
    EXPECT_TRUE(ahead.Inside()) << south << " units further south, the way the level goes";
  }
}

TEST_F(ShippedLevelView, TheCameraCatchesUpWithTheMinerWhereverItGoes) {
  const auto* rig = scene.FindObjectOfType<Engine::CameraFollow>();
  ASSERT_NE(rig, nullptr);
  ASSERT_EQ(rig->target.Get(), &miner->GetTransform());
  const std::vector<Lodestride::Zone*> zones = scene.FindObjectsOfType<Lodestride::Zone>();
  ASSERT_FALSE(zones.empty());
  const Lodestride::Zone& last = *zones.back();
  PlaceMiner(last.GetTransform().Position() + last.playerLocalSpawnPoint);
  Seconds(0.1f);
  EXPECT_GT(Vector3::Distance(Capture().Camera().position, MinerAt() + rig->offset), 10.0f)
      << "after a jump far south the camera eases after the miner, it does not cut";
  Seconds(3.0f);
  const ViewSnapshot::CameraView& camera = Capture().Camera();
  EXPECT_LT(Vector3::Distance(camera.position, MinerAt() + rig->offset), 0.05f);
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
      drawn = drawn || (batch.mesh == filter->mesh.Get() && batch.material == renderer->materials.front().Get());
    }
    EXPECT_TRUE(drawn) << "in the frame the front-end draws";
    const Vector3 p = part.GetTransform().Position();
    EXPECT_LT(std::hypot(p.x - at.x, p.z - at.z), 0.8f) << "within the miner's reach around its body";
    EXPECT_TRUE(p.y > at.y && p.y < at.y + 2.2f) << "between its feet and the top of its capsule";
  }
  EXPECT_GT(Part("Model/Head").GetTransform().Position().y, Part("Model/Body").GetTransform().Position().y);
  const Vector3 forward = miner->GetTransform().Forward();
  EXPECT_GT(Vector3::Dot(Part("Model/Pickaxe/PickHead").GetTransform().Position() - at, forward), 0.2f)
      << "the pick head is held out toward the blocks the miner faces";
  EXPECT_THAT(Part("Model").GetComponentsInChildren<Engine::Collider>(true), IsEmpty())
      << "the model is for the eye only: the miner meets the world with its capsule";
}

}  // namespace
