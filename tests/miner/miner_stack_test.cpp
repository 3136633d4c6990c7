// The ore stack on the miner's back: the pile's places, pieces standing for several ores, the
// capacity and its events with the magnet, taking ores off, flights, and the stack's saving and
// loading, damaged saves included.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/platform/application.h"
#include "engine/platform/haptics.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"
#include "feedback/quil_haptics_vibrator.h"
#include "feedback/vibration_data_asset.h"
#include "feedback/vibration_data_db.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "miner/miner.h"
#include "miner/upgrade_events.h"
#include "tests/world/world_fixture.h"
#include "world/collectable_ore.h"
#include "world/mining_block.h"

namespace {

using Engine::SceneObject;
using Engine::Vector3;
using Lodestride::CollectableOre;
using Lodestride::Miner;
using Lodestride::SaveSystem;
namespace SaveKeys = Lodestride::SaveKeys;

// The time a piece takes to fly to the back. Tests wait a tenth of a second longer before they
// look at places, parents or pieces that vanish on landing.
constexpr float kFlight = 0.5f;

// Compares each axis by itself within 1e-5, because pile places are sums of float steps and need
// not match to the last bit.
MATCHER_P(NearVector, expected, "") {
  return std::abs(arg.x - expected.x) < 1e-5f && std::abs(arg.y - expected.y) < 1e-5f &&
         std::abs(arg.z - expected.z) < 1e-5f;
}

// Most tests make a miner, send pieces to it with PickUp and then look at the count of ores, the
// visible pieces and the events. The two counts differ once a piece stands for several ores. For
// loading tests the saved texts must be written before the miner's first frame, since that frame
// reads them.
class MinerStack : public TestSupport::WorldFixture {
 protected:
  MinerStack() {
    // A fresh store in memory for each test, so that a stack saved by one miner never turns up in
    // the next test.
    Engine::Prefs::UseBackend(std::make_unique<Engine::MemoryPrefsBackend>());
    Miner::OnMaxCapacityReached.Subscribe([this] { ++fullEvents; });
    Miner::OnMaxCapacityLiberated.Subscribe([this] { ++freedEvents; });
  }

  /// A miner at the origin with a pile 3 wide, 2 high, 2 long; its first frame (the load) runs
  /// only when `start` is set.
  Miner& MakeMiner(int slot = 1, int capacity = 9999, bool start = true) {
    // Slot size and capacity are set before FinishLoad, so the miner never runs with other values.
    // The default capacity of 9999 keeps the limit out of tests that are not about it.
    scene.BeginLoad();
    SceneObject& root = scene.CreateObject("Miner");
    Miner& made = AddStackMiner(root);
    made.blocksForEachBackpackSlot = slot;
    made.currentCapacity = capacity;
    scene.FinishLoad();
    if (start) Frames(1);
    return made;
  }

  /// A piece lying on the ground near the miner, then walked into.
  CollectableOre& PickUp(const std::string& ore = "Ore01") {
    CollectableOre* piece = CollectableOre::GetOre(ore, {1.0f, 0.0f, 1.0f}, {}, false);
    EXPECT_NE(piece, nullptr);
    // Marked as landed by hand, which saves each test the frames of a fall.
    piece->onGround = true;
    piece->BeCollected();
    // The piece is returned whether or not the stack took it, so a test about a refusal can look
    // at it too.
    return *piece;
  }

  /// A hidden sell balloon that shows once `ores` are carried.
  SceneObject& AddSellBalloon(Miner& miner, int ores) {
    SceneObject& balloon = scene.CreateObject("SellOresBalloon");
    // It is made after the miner's own setup, which therefore cannot have hidden it.
    balloon.SetActive(false);
    miner.sellOresBalloon = &balloon;
    miner.oresForSellOresBalloon = ores;
    return balloon;
  }

  // The two texts have different forms: the carried ores are runs such as "Ore02,2;Ore01,1;", the
  // visible pieces a plain list such as "Ore02,Ore02,Ore01". Both run from the bottom of the stack
  // to the top.
  static void SaveStack(const std::string& mined, const std::string& shown) {
    SaveSystem::SetString(SaveKeys::OresMined, mined);
    SaveSystem::SetString(SaveKeys::OresInBackpack, shown);
  }

  // Turns the runs into plain pairs, in stack order, which the matchers can compare and print.
  static std::vector<std::pair<std::string, int>> Runs(const Miner& miner) {
    std::vector<std::pair<std::string, int>> runs;
    for (const Miner::OreRun& run : miner.CarriedOres()) runs.emplace_back(run.name, run.count);
    return runs;
  }

  int fullEvents = 0;
  int freedEvents = 0;
};

// ---- Pile places ----------------------------------------------------------------------------

struct PileCase {
  int width;
  // Counted from 1, as GetOreBackpackPosition expects, while the list of pieces counts from 0.
  int piece;
  Vector3 place;
};

TEST_F(MinerStack, PiecesTakeTheirPlacesInThePile) {
  // With width 3 a row fills from the middle, then right, then left. Piece 4 starts the second
  // level, and piece 7 the wall behind, after 3 * 2 = 6. Piece 13 comes after the full 3 * 2 * 2 =
  // 12 and starts on top at 2 * 0.25 = 0.5; from there the pile goes back after each row, so piece
  // 16 is behind and not above. An even width has no middle, hence 0.15 to either side.
  const std::vector<PileCase> cases = {
      {3, 1, {0.0f, 0.0f, 0.0f}},    {3, 2, {0.3f, 0.0f, 0.0f}},    {3, 3, {-0.3f, 0.0f, 0.0f}},
      {3, 4, {0.0f, 0.25f, 0.0f}},   {3, 7, {0.0f, 0.0f, -0.3f}},   {3, 13, {0.0f, 0.5f, 0.0f}},
      {3, 16, {0.0f, 0.5f, -0.3f}},  {2, 1, {-0.15f, 0.0f, 0.0f}},  {2, 2, {0.15f, 0.0f, 0.0f}},
      {2, 3, {-0.15f, 0.25f, 0.0f}},
  };
  Miner& miner = MakeMiner();
  for (const PileCase& c : cases) {
    // The place is worked out from the width at the time of the call, so one miner without any
    // pieces serves all cases.
    miner.backpackWidth = c.width;
    EXPECT_THAT(miner.GetOreBackpackPosition(c.piece), NearVector(c.place))
        << "width " << c.width << ", piece " << c.piece;
  }
}

TEST_F(MinerStack, ThePileReportsWallsLevelsAndColumnsAsItGrows) {
  MakeMiner();
  std::vector<Vector3> reports;
  Miner::OnStackSizeChanged.Subscribe([&reports](Vector3 size) { reports.push_back(size); });
  for (int i = 0; i < 7; ++i) PickUp();
  // One report for each piece. No frame runs in between, so nothing else can add to the list.
  ASSERT_EQ(reports.size(), 7u);
  EXPECT_THAT(reports[0], NearVector(Vector3{1, 1, 1}));
  // The fourth piece is alone on its level, yet three columns are reported: the numbers give the
  // size of the whole pile, not of the row being filled.
  EXPECT_THAT(reports[3], NearVector(Vector3{1, 2, 3}));
  EXPECT_THAT(reports[6], NearVector(Vector3{2, 2, 3}));
}

// ---- Collecting -----------------------------------------------------------------------------

TEST_F(MinerStack, WithThreeOresASlotEveryThirdPieceStaysAndTheOthersVanish) {
  Miner& miner = MakeMiner(3);
  std::vector<CollectableOre*> pieces;
  for (int i = 0; i < 7; ++i) pieces.push_back(&PickUp());
  Seconds(kFlight + 0.1f);
  EXPECT_EQ(miner.BlocksCollected(), 7);
  // Seven ores at three to a slot need three pieces, opened by ores 1, 4 and 7; the last slot is
  // only partly filled.
  ASSERT_EQ(miner.blocksInBackpack.size(), 3u);
  for (int i = 0; i < 7; ++i) {
    const bool kept = i % 3 == 0;
    EXPECT_EQ(pieces[i]->Owner().ActiveSelf(), kept) << "ore " << i + 1;
  }
  EXPECT_EQ(miner.blocksInBackpack[2].Get(), pieces[6]);
  EXPECT_THAT(pieces[6]->GetTransform().LocalPosition(), NearVector(miner.GetOreBackpackPosition(3)));
  EXPECT_EQ(pieces[6]->GetTransform().Parent(), miner.backpackRootObj.Get());

  // Four ores at three to a slot round up to two pieces, which leaves three ores and the one piece
  // that stands for them.
  EXPECT_EQ(miner.GetOres(4).size(), 2u);
  EXPECT_EQ(miner.BlocksCollected(), 3);
  EXPECT_EQ(miner.blocksInBackpack.size(), 1u);
}

TEST_F(MinerStack, OresPushedByNameMakeAPieceOnlyForANewSlot) {
  Miner& miner = MakeMiner(3);
  for (int i = 0; i < 4; ++i) miner.CollectBlock("Ore02", 0.0f);
  Seconds(kFlight + 0.1f);
  EXPECT_EQ(miner.BlocksCollected(), 4);
  ASSERT_EQ(miner.blocksInBackpack.size(), 2u);
  EXPECT_EQ(miner.blocksInBackpack[1]->id, "Ore02");
  // For ores pushed by name no piece is made just to fly and vanish: the second and third ore open
  // no slot and leave nothing in the scene.
  EXPECT_EQ(LivePieces(), 2);
  // A semicolon ends a run in the saved text, so this name would come back as two broken entries.
  miner.CollectBlock("Ore;01", 0.0f);
  EXPECT_EQ(miner.BlocksCollected(), 4) << "a name the save cannot hold is refused";
}

TEST_F(MinerStack, AFullStackRefusesPiecesAndTakingOffFreesIt) {
  Miner& miner = MakeMiner(1, 3);
  for (int i = 0; i < 3; ++i) PickUp();
  EXPECT_EQ(fullEvents, 1);
  // A refused piece has to stay usable: still active and still collectable, so that it can be
  // picked up once there is room.
  CollectableOre& refused = PickUp();
  EXPECT_EQ(miner.BlocksCollected(), 3);
  EXPECT_TRUE(refused.Owner().ActiveSelf());
  EXPECT_TRUE(refused.CanBeCollected());
  EXPECT_EQ(freedEvents, 0);
  miner.GetOres(1);
  EXPECT_EQ(freedEvents, 1);
  // Freed is raised only on leaving the full state. With two of three ores carried the stack had
  // left it already, so more room changes nothing.
  miner.CapacityChanged(5);
  EXPECT_EQ(freedEvents, 1) << "the stack was no longer full";
}

// The phone taps for each ore the stack takes, not for one it refuses.
TEST_F(MinerStack, EveryOreTakenTapsThePhoneOnceAndARefusedOneDoesNot) {
  QuilHaptics::VibrationDataDB presets{"Vibration_Pattern1"};
  // The asset carries the name the miner asks for, so the vibrator can find it in the database.
  QuilHaptics::VibrationDataAsset tap{Miner::kCollectVibration};
  tap.data.type = QuilHaptics::VibrationType::Transient;
  presets.VibrationDataAssets.emplace_back(&tap);
  scene.CreateObject("Haptics").AddComponent<QuilHaptics::QuilHapticsVibrator>().vibrationDataDB = &presets;
  MakeMiner(1, 2);
  // Taking the pulses also empties the list, so each later call counts only what has happened
  // since the one before.
  Engine::Haptics::TakePulses();
  PickUp();
  PickUp();
  EXPECT_EQ(Engine::Haptics::TakePulses().size(), 2u);
  PickUp();
  EXPECT_TRUE(Engine::Haptics::TakePulses().empty()) << "the full stack refused the third";
}

TEST_F(MinerStack, TheMagnetLiftsTheCapacityUntilItEnds) {
  Miner& miner = MakeMiner(1, 10);
  Seconds(0.2f);  // past the report that follows loading
  for (int i = 0; i < 10; ++i) PickUp();
  EXPECT_EQ(fullEvents, 1);
  miner.ApplyMagnetBuffForTime(5);
  // The eleventh ore goes over the capacity of ten without a second full event, because the limit
  // is lifted while the magnet runs.
  PickUp();
  EXPECT_EQ(miner.BlocksCollected(), 11);
  EXPECT_EQ(fullEvents, 1);
  Seconds(5.5f);
  // When the magnet ends, the stack of eleven is over its limit again and has to say so, although
  // no ore was added.
  EXPECT_EQ(fullEvents, 2);
}

TEST_F(MinerStack, TypesAreMatchedWholeNotAsPartOfALongerName) {
  Miner& miner = MakeMiner();
  std::vector<std::string> newTypes;
  Miner::OnNewTypeOfOreCollected.Subscribe([&newTypes](const std::string& ore) { newTypes.push_back(ore); });
  // The longer name comes first on purpose: a plain text search for "Ore10" would find it inside
  // "Ore100" and miss the new type.
  miner.CollectBlock(nullptr, 0.0f, "Ore100");
  miner.CollectBlock(nullptr, 0.0f, "Ore10");
  miner.CollectBlock(nullptr, 0.0f, "Ore10");
  EXPECT_THAT(newTypes, testing::ElementsAre("Ore100", "Ore10"));
  EXPECT_EQ(miner.Stack().TypeOfMinedOres(), "Ore100,Ore10");
}

TEST_F(MinerStack, TheSellBalloonShowsOncePerFilling) {
  Miner& miner = MakeMiner();
  SceneObject& balloon = AddSellBalloon(miner, 3);
  PickUp();
  PickUp();
  EXPECT_FALSE(balloon.ActiveSelf());
  PickUp();
  EXPECT_TRUE(balloon.ActiveSelf());
  // Outlasts the default balloonTime, which this test leaves alone.
  Seconds(30.5f);
  EXPECT_FALSE(balloon.ActiveSelf());
  PickUp();
  EXPECT_FALSE(balloon.ActiveSelf()) << "not again before ores are taken off";
  // Taking one ore off allows the balloon again; the next piece brings the stack back to four,
  // above the threshold of three.
  miner.GetOres(1);
  PickUp();
  EXPECT_TRUE(balloon.ActiveSelf());
}

// The hiding of a showing cut short by a sale must not cut the next showing short too.
TEST_F(MinerStack, ASellBalloonShownAgainAfterASaleStaysUpItsWholeTime) {
  Miner& miner = MakeMiner();
  SceneObject& balloon = AddSellBalloon(miner, 1);
  miner.balloonTime = 10;
  PickUp();
  ASSERT_TRUE(balloon.ActiveSelf());
  Seconds(5.0f);
  miner.GetOres(1);
  EXPECT_FALSE(balloon.ActiveSelf()) << "taking ores off hides it";
  PickUp();
  ASSERT_TRUE(balloon.ActiveSelf());
  // The first hiding was due 10 seconds after the first showing and the second is due at 15. This
  // wait ends at 5 + 9.5 = 14.5, between the two, so a leftover first hiding would be caught; the
  // next second passes 15.
  Seconds(9.5f);
  EXPECT_TRUE(balloon.ActiveSelf()) << "the first showing's hiding was stopped";
  Seconds(1.0f);
  EXPECT_FALSE(balloon.ActiveSelf());
}

TEST_F(MinerStack, APilePieceTakenBackByThePoolIsNotSavedAsCarried) {
  Miner& miner = MakeMiner();
  CollectableOre& piece = PickUp("Ore02");
  Seconds(kFlight + 0.1f);
  piece.Owner().SetActive(false);
  Frames(10);
  // The pool is shared between the kinds of ore, so the piece that was Ore02 in the pile comes
  // back as an Ore01 somewhere else.
  CollectableOre* again = CollectableOre::GetOre("Ore01", {}, {}, false);
  ASSERT_EQ(again, &piece) << "the pool hands the same object out again";
  // The object is alive and active, yet the pile's entry reads as empty, because it holds for the
  // earlier taking only. Without that the save would list a piece the miner does not carry.
  EXPECT_FALSE(miner.blocksInBackpack[0]);
  Engine::Application::Pause(scene, true);
  EXPECT_EQ(SaveSystem::GetString(SaveKeys::OresInBackpack), "");
}

// ---- Taking off -----------------------------------------------------------------------------

TEST_F(MinerStack, PartialTakesNeverAskForMorePiecesThanShow) {
  Miner& miner = MakeMiner(3);
  for (int i = 0; i < 6; ++i) PickUp();
  ASSERT_EQ(miner.blocksInBackpack.size(), 2u);
  EXPECT_EQ(miner.GetOres(1).size(), 1u);
  // Five ores would round up to two pieces, but the single ore taken before already cost one, so
  // only the remaining one can be given.
  EXPECT_EQ(miner.GetOres(5).size(), 1u);
  EXPECT_EQ(miner.BlocksCollected(), 0);
  // Asking an empty stack gives an empty list and is no error.
  EXPECT_TRUE(miner.GetOres(3).empty());
}

TEST_F(MinerStack, DecreasingTheStackReturnsItsPiecesToThePool) {
  Miner& miner = MakeMiner();
  std::vector<CollectableOre*> pieces;
  for (int i = 0; i < 3; ++i) pieces.push_back(&PickUp());
  Seconds(kFlight + 0.1f);
  // Unlike GetOres, which hands the pieces to the caller, this sends them back to the pool. They
  // come off the top, so the oldest piece stays.
  miner.DecreaseOreQuantity(2);
  EXPECT_TRUE(pieces[0]->Owner().ActiveSelf());
  EXPECT_FALSE(pieces[1]->Owner().ActiveSelf());
  EXPECT_FALSE(pieces[2]->Owner().ActiveSelf());
}

TEST_F(MinerStack, AHandedOverPieceStopsFlyingToTheBack) {
  Miner& miner = MakeMiner();
  CollectableOre& piece = PickUp();
  // No frame has run since the pick-up, so the piece is handed over at the very start of its
  // flight.
  const std::vector<Engine::Transform*> handed = miner.GetOres(1);
  ASSERT_EQ(handed.size(), 1u);
  handed[0]->SetPosition({5.0f, 0.0f, 5.0f});
  // The whole flight time passes after the caller has moved the piece; a flight still running
  // would pull it back to the miner and make it a child of the backpack.
  Seconds(kFlight + 0.1f);
  EXPECT_THAT(piece.GetTransform().Position(), NearVector(Vector3{5.0f, 0.0f, 5.0f}));
  EXPECT_NE(piece.GetTransform().Parent(), miner.backpackRootObj.Get());
}

TEST_F(MinerStack, APieceInFlightWhenTheMinerGoesStopsSafely) {
  Miner& miner = MakeMiner();
  CollectableOre& piece = PickUp();
  Engine::Destroy(miner.Owner());
  Seconds(kFlight + 0.1f);
  EXPECT_EQ(piece.GetTransform().Parent(), nullptr);
  // The miner saves while it is destroyed, and the piece already counts as carried although it has
  // not landed.
  EXPECT_EQ(SaveSystem::GetString(SaveKeys::OresInBackpack), "Ore01");
}

TEST_F(MinerStack, ClearingTheOreContainerLeavesAcceptedPiecesOnTheBack) {
  Miner& miner = MakeMiner();
  CollectableOre* piece = CollectableOre::GetOre("Ore01", {1.0f, 0.0f, 1.0f}, {}, false);
  ASSERT_NE(piece, nullptr);
  piece->GetTransform().SetParent(Lodestride::MiningBlock::OresContainer(), true);
  piece->onGround = true;
  piece->BeCollected();
  // Cleared after the stack took the piece and before it lands. The piece has to leave the
  // container on being accepted, or it would be cleared with the rest.
  Lodestride::MiningBlock::ClearContainer();
  Seconds(kFlight + 0.1f);
  EXPECT_TRUE(piece->Owner().ActiveSelf());
  EXPECT_EQ(piece->GetTransform().Parent(), miner.backpackRootObj.Get());
}

TEST_F(MinerStack, ANewBackpackTakesThePileWithIt) {
  Miner& miner = MakeMiner();
  for (int i = 0; i < 2; ++i) PickUp();
  Seconds(kFlight + 0.1f);
  SceneObject& newTop = scene.CreateObject("HyperTop");
  SceneObject& newRoot = scene.CreateObject("HyperRoot");
  miner.SetBackpack(&newTop.GetTransform(), &newRoot.GetTransform());
  for (int i = 0; i < 2; ++i) {
    const Engine::Transform& placed = miner.blocksInBackpack[i]->GetTransform();
    EXPECT_EQ(placed.Parent(), &newRoot.GetTransform());
    // The places are local to the new root, so each piece keeps its number in the pile whatever
    // the root's position.
    EXPECT_THAT(placed.LocalPosition(), NearVector(miner.GetOreBackpackPosition(i + 1)));
  }
}

// ---- Saving and loading ---------------------------------------------------------------------

TEST_F(MinerStack, ASavedStackComesBackInItsOrderAndPlaces) {
  SaveStack("Ore02,2;Ore01,1;", "Ore02,Ore02,Ore01");
  SaveSystem::SetString(SaveKeys::TypesOfOresMined, "Ore02,Ore01");
  // The capacity of three equals the saved stack, so the stack is full from the moment it is
  // loaded.
  Miner& miner = MakeMiner(1, 3);
  EXPECT_THAT(Runs(miner), testing::ElementsAre(testing::Pair("Ore02", 2), testing::Pair("Ore01", 1)));
  ASSERT_EQ(miner.blocksInBackpack.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_THAT(miner.blocksInBackpack[i]->GetTransform().LocalPosition(),
                NearVector(miner.GetOreBackpackPosition(i + 1)));
  }
  // The load frame itself must stay silent; the event comes a little later, once the stack has
  // made its first size report.
  EXPECT_EQ(fullEvents, 0);
  Seconds(0.2f);
  EXPECT_EQ(fullEvents, 1) << "a full stack says so once it is set up";
  EXPECT_TRUE(miner.Stack().StackSizeInitialized());
}

TEST_F(MinerStack, PausingSavesTheStackCountedPerKind) {
  Miner& miner = MakeMiner();
  PickUp("Ore01");
  PickUp("Ore02");
  PickUp("Ore01");
  Seconds(kFlight + 0.1f);
  Engine::Application::Pause(scene, true);
  // The ores are added up per kind in the order each kind first appeared, so the two Ore01 become
  // one run, while the list of pieces keeps the real order with Ore02 in the middle.
  EXPECT_EQ(SaveSystem::GetString(SaveKeys::OresMined), "Ore01,2;Ore02,1;");
  EXPECT_EQ(SaveSystem::GetString(SaveKeys::OresInBackpack), "Ore01,Ore02,Ore01");
  EXPECT_EQ(SaveSystem::GetString(SaveKeys::TypesOfOresMined), "Ore01,Ore02");
  EXPECT_EQ(miner.BlocksCollected(), 3);
}

TEST_F(MinerStack, QuittingSavesThePiecesOnTheBack) {
  MakeMiner();
  PickUp("Ore02");
  PickUp("Ore01");
  Seconds(kFlight + 0.1f);
  Engine::Application::Quit(scene);
  EXPECT_EQ(SaveSystem::GetString(SaveKeys::OresMined), "Ore02,1;Ore01,1;");
  EXPECT_EQ(SaveSystem::GetString(SaveKeys::OresInBackpack), "Ore02,Ore01");
}

struct DamagedSave {
  std::string mined;
  std::vector<std::pair<std::string, int>> loaded;
  // The part of the message between the key and "; skipped"; left empty when nothing about the key
  // may be logged.
  std::string logged;
};

TEST_F(MinerStack, ADamagedSaveLoadsWhatReadsAndNamesTheRest) {
  // A bad entry costs only itself, and the entries after it still load. Zero and negative counts
  // are refused, and so is 2000000000 while 900000000 passes, so the limit lies between them. A
  // kind that appears twice is added up at its first place, 1 + 3 = 4, and the last semicolon may
  // be absent.
  const std::vector<DamagedSave> cases = {
      {"Ore01,x;Ore02,2;", {{"Ore02", 2}}, "count \"x\" of Ore01 is not a sane number of ores"},
      {"Ore09,3;Ore01,1;", {{"Ore01", 1}}, "unknown ore \"Ore09\""},
      {"Ore01,-2;Ore02,1;", {{"Ore02", 1}}, "count \"-2\" of Ore01 is not a sane number of ores"},
      {"Ore01,2000000000;Ore02,1;", {{"Ore02", 1}}, "count \"2000000000\" of Ore01 is not a sane number of ores"},
      {"Ore01;Ore02,1;", {{"Ore02", 1}}, "entry \"Ore01\" is not a name and a count"},
      {"Ore01,0;Ore02,1;", {{"Ore02", 1}}, "count \"0\" of Ore01 is not a sane number of ores"},
      {"Ore02,1;Ore01,2;Ore02,3;", {{"Ore02", 4}, {"Ore01", 2}}, ""},
      {"Ore01,2;Ore02,3", {{"Ore01", 2}, {"Ore02", 3}}, ""},
      {"Ore01,900000000;Ore02,4;", {{"Ore01", 900000000}, {"Ore02", 4}}, ""},
  };
  for (const DamagedSave& c : cases) {
    // Lines left from the case before could satisfy or spoil the checks on the log.
    Engine::Log::Clear();
    SaveStack(c.mined, "");
    // Only the load frame has run when the runs are read, so 900000000 ores are still listed
    // despite the capacity of 9999; cutting a stack to the backpack comes later.
    Miner& miner = MakeMiner();
    EXPECT_THAT(Runs(miner), testing::ElementsAreArray(c.loaded)) << c.mined;
    if (c.logged.empty()) {
      EXPECT_FALSE(Engine::Log::Contains("OresMined")) << c.mined;
    } else {
      EXPECT_TRUE(Engine::Log::Contains("[Miner] Saved \"OresMined\": " + c.logged + "; skipped")) << c.mined;
    }
    // A miner saves as it goes, so it has to be gone before the next case writes its own texts.
    Engine::Destroy(miner.Owner());
    Frames(1);
  }
}

TEST_F(MinerStack, AnUnknownShownPieceIsSkippedAndTheOthersKeepTheirPlaces) {
  SaveStack("Ore01,2;", "Ore01,Nope,Ore01");
  Miner& miner = MakeMiner();
  ASSERT_EQ(miner.blocksInBackpack.size(), 2u);
  // The third saved name becomes the second piece: places follow the pieces that did load, so the
  // skipped one leaves no gap.
  EXPECT_THAT(miner.blocksInBackpack[1]->GetTransform().LocalPosition(),
              NearVector(miner.GetOreBackpackPosition(2)));
  EXPECT_TRUE(Engine::Log::Contains("[Miner] Saved \"OresInBackpack\": unknown ore \"Nope\"; skipped"));
}

TEST_F(MinerStack, NoMorePiecesLoadThanTheCarriedOresNeed) {
  SaveStack("Ore01,x;Ore02,1;", "Ore01,Ore01,Ore02");
  // The Ore01 run is refused for its count, which leaves one carried ore. Of the three saved
  // pieces only one is needed, and loading all of them would leave pieces on the back that no sale
  // could take off.
  Miner& miner = MakeMiner();
  EXPECT_EQ(miner.blocksInBackpack.size(), 1u);
  EXPECT_TRUE(Engine::Log::Contains("[Miner] Saved \"OresInBackpack\": more pieces than the 1 carried ores need; skipped"));
  EXPECT_EQ(miner.GetOres(1).size(), 1u);
  EXPECT_TRUE(miner.blocksInBackpack.empty());
}

TEST_F(MinerStack, NothingIsSavedBeforeTheSavedStackIsRead) {
  SaveStack("Ore01,5;", "Ore01");
  // Made without its first frame, so the miner's stack is still empty while the store holds five
  // ores. Pausing, saving directly and destroying the miner would each overwrite them with
  // nothing.
  Miner& miner = MakeMiner(1, 9999, false);
  Engine::Application::Pause(scene, true);
  miner.SaveMiner();
  EXPECT_EQ(SaveSystem::GetString(SaveKeys::OresMined), "Ore01,5;");
  Engine::Destroy(miner.Owner());
  Frames(1);
  EXPECT_EQ(SaveSystem::GetString(SaveKeys::OresMined), "Ore01,5;");
  EXPECT_EQ(SaveSystem::GetString(SaveKeys::OresInBackpack), "Ore01");
}

// ---- A loaded stack fits the backpack ---------------------------------------------------------

enum class Announced { BeforeTheLoad, AfterTheLoad, Never };

struct StackTextCase {
  const char* what;
  std::string mined;
  std::string shown;
  int minerCapacity;  ///< the miner's own, before any shop speaks
  int shopCapacity;   ///< what the backpack shop announces (unless Never)
  Announced announced;
  // The runs left after the cut, from the bottom up.
  std::vector<std::pair<std::string, int>> kept;
  // Visible pieces after the cut. They depend on the saved list as well as on the ores, so one
  // piece may stand for thirty ores here.
  size_t pieces;
  bool logged;
};

// The excess leaves from the last run backwards: 20 + 20 against 25 is 15 too many, so Ore02 drops
// to 5; 10 + 8 against 10 takes away all 8 of Ore02. In the row with 25 ores the miner's own 12
// must not be applied at load, because the shop's 30 arrives afterwards and what was cut could not
// come back.
const StackTextCase kStackTextCases[] = {
    {"a billion ores, the shop first", "Ore01,1000000000;", "Ore01", 12, 30, Announced::BeforeTheLoad,
     {{"Ore01", 30}}, 1, true},
    {"a billion ores, the shop after the load", "Ore01,1000000000;", "Ore01", 12, 30,
     Announced::AfterTheLoad, {{"Ore01", 30}}, 1, true},
    {"a billion ores, no shop", "Ore01,1000000000;", "Ore01", 12, 0, Announced::Never, {{"Ore01", 12}}, 1,
     true},
    {"the excess comes off the top", "Ore01,20;Ore02,20;", "Ore01,Ore02,Ore02", 12, 25,
     Announced::AfterTheLoad, {{"Ore01", 20}, {"Ore02", 5}}, 3, true},
    {"a whole run comes off", "Ore01,10;Ore02,8;", "Ore01,Ore02", 12, 10, Announced::BeforeTheLoad,
     {{"Ore01", 10}}, 2, true},
    {"the shop's bigger capacity keeps what the miner's own would not", "Ore01,25;", "Ore01", 12, 30,
     Announced::AfterTheLoad, {{"Ore01", 25}}, 1, false},
    {"a stack that fits is left alone", "Ore01,12;", "Ore01", 12, 0, Announced::Never, {{"Ore01", 12}}, 1,
     false},
};

// GoogleTest finds this through the type's namespace and prints the case's text instead of its raw
// bytes.
void PrintTo(const StackTextCase& c, std::ostream* os) { *os << c.what; }

class MinerStackTexts : public MinerStack, public testing::WithParamInterface<StackTextCase> {};

TEST_P(MinerStackTexts, ALoadedStackIsCappedToTheBackpackWhateverTheOrderOfLoading) {
  const StackTextCase& c = GetParam();
  SaveStack(c.mined, c.shown);
  // The first frame is held back so that the shop can speak before the load as well as after it.
  Miner& miner = MakeMiner(1, c.minerCapacity, false);
  const auto announce = [&c] {
    Lodestride::StackCapacityEvents::OnStackCapacityChanged.Invoke(c.shopCapacity);
  };
  if (c.announced == Announced::BeforeTheLoad) announce();
  Frames(1);
  if (c.announced == Announced::AfterTheLoad) announce();
  // Without a shop this wait matters most: the stack is then measured against the miner's own
  // capacity, so it must be over before the runs are read.
  Frames(20);  // past the stack's report
  EXPECT_THAT(Runs(miner), testing::ElementsAreArray(c.kept));
  EXPECT_EQ(miner.blocksInBackpack.size(), c.pieces);
  EXPECT_EQ(Engine::Log::Contains("beyond the backpack's capacity"), c.logged)
      << testing::PrintToString(Engine::Log::Lines().size());
  int kept = 0;
  for (const auto& run : c.kept) kept += run.second;
  // The count is compared with the sum of the kept runs, because the total and the runs have to be
  // cut together.
  EXPECT_EQ(miner.BlocksCollected(), kept) << "a sale pays for no more than the backpack held";
}

INSTANTIATE_TEST_SUITE_P(Cases, MinerStackTexts, testing::ValuesIn(kStackTextCases));

}  // namespace
