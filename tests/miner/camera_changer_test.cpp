// The mining camera: close over any terrain and far elsewhere (touching terrains keep it
// close), short looks the tutorial asks for, the zone bounds handed to both follow cameras, the
// unconstrained camera where the view must leave them, the developer menu that edits the
// offsets, and the shake at every block hit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/camera_brain.h"
#include "engine/platform/virtual_camera.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "miner/camera_focus_events.h"
#include "miner/mining_camera_changer.h"
#include "miner/screen_shaker.h"
#include "tests/world/world_fixture.h"
#include "world/confiner_triggers.h"
#include "world/mining_block.h"
#include "world/mining_terrain_trigger.h"

namespace {

using Engine::SceneObject;
using Engine::Vector3;
using Engine::VirtualCamera;
using Lodestride::MiningCameraChanger;
using Lodestride::ScreenShaker;

// Scene with one eye, whose brain picks the live camera, and four virtual cameras of which the far
// one starts enabled. Tests wire a changer with MakeChanger, then drive it by moving a tagged
// player through trigger volumes or by invoking the static events themselves, and read the outcome
// from the cameras and the brain.
class MiningCamera : public TestSupport::WorldFixture {
 protected:
  MiningCamera() {
    // With no blend time a switch is a plain cut, so the live camera can be read within a frame or
    // two of its cause.
    eye.AddComponent<Engine::CameraBrain>().defaultBlend = 0.0f;
    // Far and close keep the default priority. The two cameras meant to show over them are ranked
    // by hand, and focus at 20 outranks unconstrained at 15.
    unconstrained.priority = 15;
    focus.priority = 20;
    // The far camera is left out of this list on purpose: it is the view the tests expect before
    // any trigger fires.
    for (VirtualCamera* off : {&close, &unconstrained, &focus}) off->SetEnabled(false);
  }

  VirtualCamera& Camera(const std::string& name) {
    return scene.CreateObject(name).AddComponent<VirtualCamera>();
  }

  /// A changer wired to the cameras, created as a loaded scene creates it (fields first).
  MiningCameraChanger& MakeChanger() {
    SceneObject& object = scene.CreateObject("Cameras");
    // The object sleeps while its fields are set. Otherwise the changer's creation step would run
    // before the cameras, menu and lists below are in place.
    object.SetActive(false);
    auto& changer = object.AddComponent<MiningCameraChanger>();
    changer.farCamera = &far;
    changer.closeCamera = &close;
    changer.unconstrainedCamera = &unconstrained;
    changer.cameraSettingsMenu = &menu;
    // The order gives the lists their indices: 0 is x, 1 is y and 2 is z. The menu tests rely on
    // it, for example when they read the far z offset from input field 2.
    for (const char* axis : {"X", "Y", "Z"}) {
      changer.farCameraInputFields.push_back(&Widget<Engine::InputField>(std::string("Far ") + axis));
      changer.closeCameraInputFields.push_back(&Widget<Engine::InputField>(std::string("Close ") + axis));
      changer.farCameraSliders.push_back(&Slider(std::string("Far slider ") + axis));
      changer.closeCameraSliders.push_back(&Slider(std::string("Close slider ") + axis));
    }
    // Waking the object runs the creation step, now with its fields wired.
    object.SetActive(true);
    return changer;
  }

  template <class W>
  W& Widget(const std::string& name) {
    return scene.CreateObject(name, &menu.GetTransform()).AddComponent<W>();
  }
  Engine::Slider& Slider(const std::string& name) {
    auto& slider = Widget<Engine::Slider>(name);
    // The range is wider than the offsets the tests write, which run from -10.5 to 22, so none of
    // them meets a limit.
    slider.SetMinValue(-50.0f);
    slider.SetMaxValue(50.0f);
    return slider;
  }

  SceneObject& Volume(const std::string& name, Vector3 at) {
    SceneObject& object = scene.CreateObject(name);
    object.GetTransform().SetPosition(at);
    auto& box = object.AddComponent<Engine::BoxCollider>();
    box.isTrigger = true;
    // Four units a side means the volume reaches 2 units from its centre on each axis: one placed
    // at x = 20 covers 18 to 22.
    box.size = {4, 4, 4};
    box.SyncTransform();
    return object;
  }

  void Player(Vector3 at) {
    player = &scene.CreateObject("Miner");
    player->SetTag("Player");
    player->GetTransform().SetPosition(at);
    player->AddComponent<Engine::CapsuleCollider>().radius = 0.4f;
    // Kinematic, so neither gravity nor contacts move the player. It changes place only when a
    // test calls MovePlayer.
    player->AddComponent<Engine::Rigidbody>().isKinematic = true;
    Frames(1);
  }
  void MovePlayer(Vector3 to) {
    player->GetTransform().SetPosition(to);
    // The trigger overlap and the brain's choice of camera both follow from the new position, so
    // frames must run before a test looks at the result.
    Frames(2);
  }

  // Asks the brain what is on screen instead of which cameras are enabled, so a check also covers
  // how the priorities rank.
  const VirtualCamera* Live() const { return eye.GetComponent<Engine::CameraBrain>()->LiveCamera(); }

  // These initialisers run before the constructor body and already create objects, which works
  // because the base fixture is built first.
  SceneObject& eye = scene.CreateObject("Main Camera");
  VirtualCamera& far = Camera("Far");
  VirtualCamera& close = Camera("Close");
  VirtualCamera& unconstrained = Camera("Unconstrained");
  VirtualCamera& focus = Camera("Ore Buyer");
  SceneObject& menu = scene.CreateObject("Camera Settings");
  // Null until Player has run. MovePlayer dereferences it, so a test must call Player first.
  SceneObject* player = nullptr;
};

TEST_F(MiningCamera, CloseWhileOnAnyTerrainFarOnceOffThemAll) {
  MiningCameraChanger& changer = MakeChanger();
  (void)changer;
  Volume("Terrain A", {0, 0, 0}).AddComponent<Lodestride::MiningTerrainTrigger>();
  // A covers x from -2 to 2 and B from 1.5 to 5.5, so there is a strip where the player stands on
  // both.
  Volume("Terrain B", {3.5f, 0, 0}).AddComponent<Lodestride::MiningTerrainTrigger>();
  // Outside both terrains, so the player's arrival causes no switch.
  Player({-10, 0, 0});
  // The far camera is live here simply because it is enabled. The changer names a current camera
  // only after a terrain event has made it choose one.
  EXPECT_EQ(MiningCameraChanger::CurrentCamera(), nullptr) << "no terrain switch yet";
  EXPECT_EQ(Live(), &far);
  struct Step {
    float x;
    const char* where;
    VirtualCamera* live;
  };
  // With a capsule of radius 0.4, x = 1.7 touches both terrains and x = 5 only B. The third step
  // is the telling one: the exit from A arrives while B is still occupied and must not bring the
  // far view back.
  for (const Step& step : std::vector<Step>{{-1, "on A", &close},
                                            {1.7f, "on A and B", &close},
                                            {5, "entered B, then left A", &close},
                                            {12, "off both", &far},
                                            {1, "back on A", &close}}) {
    SCOPED_TRACE(step.where);
    MovePlayer({step.x, 0, 0});
    EXPECT_EQ(Live(), step.live);
    EXPECT_EQ(MiningCameraChanger::CurrentCamera(), step.live);
    EXPECT_NE(far.Enabled(), close.Enabled()) << "exactly one of the follow cameras is on";
  }
}

TEST_F(MiningCamera, AFocusShotShowsItsCameraForItsGameSecondsThenGivesTheViewBack) {
  MakeChanger();
  Frames(1);
  // Lends the view to the focus camera for 0.5 s. Its priority of 20 puts it above the far camera
  // for that time.
  Lodestride::CameraFocusEvents::OnCameraChangeToOreBuyer.Invoke(&focus, 0.5f);
  Frames(1);
  EXPECT_EQ(Live(), &focus);
  Seconds(0.4f);
  EXPECT_EQ(Live(), &focus) << "still inside its half second";
  // About 0.6 s have now passed since the request, beyond its half second, so the focus camera is
  // off and the far one shows again.
  Seconds(0.2f);
  EXPECT_FALSE(focus.Enabled());
  EXPECT_EQ(Live(), &far);
  Lodestride::CameraFocusEvents::OnCameraChangeToToolUpgrader.Invoke(nullptr, 1.0f);
  Frames(1);
  EXPECT_EQ(Live(), &far) << "a request without a camera is skipped";
}

TEST_F(MiningCamera, EnteringAZoneHandsBothFollowCamerasItsBounds) {
  MakeChanger();
  SceneObject& bounds = scene.CreateObject("Zone Bounds");
  auto& box = bounds.AddComponent<Engine::BoxCollider>();
  // The box only describes the bounds to hand over. Switched off, it takes no part in the physics
  // itself.
  box.SetEnabled(false);
  Volume("Zone", {20, 0, 0}).AddComponent<Lodestride::ConfinerBoundingChanger>().bounds = &box;
  Player({-10, 0, 0});
  // The player starts outside the zone, so a confiner found later can only come from entering it.
  EXPECT_EQ(far.confiner.Get(), nullptr);
  MovePlayer({20, 0, 0});
  EXPECT_EQ(far.confiner.Get(), &box);
  EXPECT_EQ(close.confiner.Get(), &box);
  EXPECT_EQ(unconstrained.confiner.Get(), nullptr) << "the unconstrained camera stays free";
}

TEST_F(MiningCamera, TheUnconstrainedCameraShowsWhileThePlayerStandsInADisabler) {
  MakeChanger();
  Volume("Open view", {20, 0, 0}).AddComponent<Lodestride::ConfinerDisabler>();
  Player({-10, 0, 0});
  MovePlayer({20, 0, 0});
  EXPECT_TRUE(unconstrained.Enabled());
  EXPECT_EQ(Live(), &unconstrained);
  // Leaving the volume disables the unconstrained camera. No terrain is in this scene, so the view
  // falls back to the far one.
  MovePlayer({-10, 0, 0});
  EXPECT_FALSE(unconstrained.Enabled());
  EXPECT_EQ(Live(), &far);
}

TEST_F(MiningCamera, ADestroyedChangerHearsNothingAndASecondOneStandsDown) {
  MiningCameraChanger& first = MakeChanger();
  // The newcomer's component is gone after the frame: only its object may be asked about it.
  SceneObject& newcomer = MakeChanger().Owner();
  // Removal takes effect with the frame. Until then the newcomer's component could still be found
  // on its object.
  Frames(1);
  EXPECT_EQ(MiningCameraChanger::Instance(), &first);
  EXPECT_EQ(newcomer.GetComponent<MiningCameraChanger>(), nullptr) << "the newcomer lost its component";
  Engine::Destroy(first);
  Frames(1);
  // The events are static and outlive the changer, so a subscription left behind would call into a
  // destroyed component. A count of zero also shows that the newcomer left none.
  EXPECT_EQ(Lodestride::MiningTerrainTrigger::OnPlayerEnter.Count(), 0u);
  EXPECT_EQ(Lodestride::MiningTerrainTrigger::OnPlayerExit.Count(), 0u);
  EXPECT_EQ(Lodestride::CameraFocusEvents::OnCameraChangeToOreBuyer.Count(), 0u);
  EXPECT_EQ(Lodestride::CameraFocusEvents::OnCameraChangeToToolUpgrader.Count(), 0u);
  EXPECT_EQ(Lodestride::ConfinerBoundingChanger::OnPlayerEnter.Count(), 0u);
  EXPECT_EQ(Lodestride::ConfinerDisabler::OnPlayerEnter.Count(), 0u);
  EXPECT_EQ(Lodestride::ConfinerDisabler::OnPlayerExit.Count(), 0u);
  // With a listener this would switch to the close camera. The two checks below show that nothing
  // reacts.
  Lodestride::MiningTerrainTrigger::OnPlayerEnter.Invoke();
  EXPECT_TRUE(far.Enabled());
  EXPECT_FALSE(close.Enabled());
}

// ---- Developer menu --------------------------------------------------------------------------

TEST_F(MiningCamera, TheMenuStartsHiddenAndOpensFilledWithTheOffsets) {
  // These values are exact as floats, so the checks can compare for equality and the z field reads
  // exactly -10.5.
  far.followOffset = {0.5f, 15, -10.5f};
  MiningCameraChanger& changer = MakeChanger();
  EXPECT_FALSE(menu.ActiveSelf());
  // A stray 7 typed before the menu was ever opened. If the fields were read back now, the
  // camera's x would jump from 0.5 to 7.
  changer.farCameraInputFields[0]->text = "7";
  changer.PassCameraValuesFields();
  EXPECT_EQ(far.followOffset.x, 0.5f) << "nothing is read back before the menu was filled";
  MiningCameraChanger::OpenCameraSettings();
  EXPECT_TRUE(menu.ActiveSelf());
  EXPECT_EQ(changer.farCameraInputFields[2]->text, "-10.5");
  EXPECT_EQ(changer.farCameraSliders[1]->Value(), 15.0f);
  // The same call opens and closes: it flips the menu's state, so the second one hides it.
  MiningCameraChanger::OpenCameraSettings();
  EXPECT_FALSE(menu.ActiveSelf());
}

TEST_F(MiningCamera, AFieldThatIsNotADecimalKeepsItsAxis) {
  close.followOffset = {1, 2, 3};
  MiningCameraChanger& changer = MakeChanger();
  MiningCameraChanger::OpenCameraSettings();
  struct Case {
    std::string typed;
    float x;
  };
  // One changer serves the whole table, so the expected x is the last value that was accepted.
  // After 4.5 the next five entries leave it alone, 1e999 because it is too large for a float. A
  // comma counts as a decimal point, giving 2.25, and the trailing blank in the last entry makes
  // it invalid, so -3 stays.
  for (const Case& c : std::vector<Case>{{"4.5", 4.5f}, {"abc", 4.5f}, {"", 4.5f}, {"NaN", 4.5f}, {"Infinity", 4.5f},
                                         {"1e999", 4.5f}, {"2,25", 2.25f}, {"-3", -3.0f}, {"1.5 ", -3.0f}}) {
    SCOPED_TRACE("typed '" + c.typed + "'");
    changer.closeCameraInputFields[0]->EndEdit(c.typed);
    EXPECT_EQ(close.followOffset, (Vector3{c.x, 2, 3}));
    // A rejected text must not leave the slider at a value the camera does not have.
    EXPECT_EQ(changer.closeCameraSliders[0]->Value(), c.x) << "the menu shows what the camera kept";
  }
}

TEST_F(MiningCamera, TheSlidersMoveTheOffsetsOfTheirOwnCamera) {
  MiningCameraChanger& changer = MakeChanger();
  // Fills the menu without opening it, because values are not read back from a menu that was never
  // filled.
  changer.UpdateCameraValues();
  const Vector3 closeBefore = close.followOffset;
  changer.farCameraSliders[1]->SetValue(22.0f);
  EXPECT_EQ(far.followOffset.y, 22.0f);
  EXPECT_EQ(changer.farCameraInputFields[1]->text, "22");
  // The close camera has its own sliders, so moving a far one must leave its offset as it was.
  EXPECT_EQ(close.followOffset, closeBefore);
}

// ---- Shake -----------------------------------------------------------------------------------

class Shake : public MiningCamera {
 protected:
  ScreenShaker& MakeShaker(bool hittingBlocks) {
    SceneObject& object = scene.CreateObject("Shaker");
    object.SetActive(false);
    auto& shaker = object.AddComponent<ScreenShaker>();
    // The list has to be set before the object wakes, because cameras added after creation do not
    // shake.
    shaker.shakingCameras = {&far, &close};
    shaker.hittingBlocks = hittingBlocks;
    shaker.intensity = 0.4f;
    shaker.time = 0.3f;
    object.SetActive(true);
    return shaker;
  }
  // Raises the event a struck block raises, with a block from the world fixture as its argument,
  // so no miner has to swing.
  void Hit() { Lodestride::MiningBlock::OnBlockHit.Invoke(TakeBlock()); }
  static float Gain(const VirtualCamera& camera) { return camera.noise.amplitudeGain; }
};

// The shake lasts 0.3 s and the hits come at 0 and 0.1 s. If the second hit restarted the timer,
// the cameras would still shake at 0.32 s and stop only at 0.4 s.
TEST_F(Shake, TwoHitsATenthApartStopTogetherWithTheFirstHitsTimer) {
  MakeShaker(true);
  Hit();
  EXPECT_EQ(Gain(far), 0.4f);
  EXPECT_EQ(Gain(close), 0.4f);
  Seconds(0.1f);
  Hit();
  Seconds(0.16f);
  EXPECT_EQ(Gain(far), 0.4f) << "0.26 s after the first hit";
  Seconds(0.06f);
  EXPECT_EQ(Gain(far), 0.0f) << "0.32 s after the first hit: its timer stilled both";
  EXPECT_EQ(Gain(close), 0.0f);
  Hit();
  EXPECT_EQ(Gain(far), 0.4f) << "a later hit shakes again";
}

TEST_F(Shake, HitsThatAreNotForShakingLeaveTheCamerasStill) {
  MakeShaker(false);
  Hit();
  EXPECT_EQ(Gain(far), 0.0f);
  EXPECT_EQ(Gain(close), 0.0f);
}

TEST_F(Shake, OnlyTheCamerasGatheredAtCreationShake) {
  ScreenShaker& shaker = MakeShaker(true);
  // Added after the creation step, so the shaker's own gathering of cameras does not include it.
  shaker.shakingCameras.push_back(&unconstrained);
  Hit();
  EXPECT_EQ(Gain(far), 0.4f);
  EXPECT_EQ(Gain(unconstrained), 0.0f);
}

}  // namespace
