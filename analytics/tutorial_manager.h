// `TutorialManager`: the onboarding steps the buildings wait for. Mine (collect as many ores as
// the first pickaxe level costs), sell (the first ore leaves the stack), upgrade (the pickaxe
// damage really changes); leaving zone 0 finishes the whole tutorial. Each step's mark is saved,
// so a restart resumes at the open step and announces it again 0.2 s after creation.
// The sell and upgrade steps, when they begin in play (not when resumed), ask the mining camera
// to show the ore buyer and the pickaxe shop for a moment. The hint objects and ore labels come
// with the interface.
#pragma once

#include <optional>
#include <string>

#include "economy/tutorial_events.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "miner/camera_focus_events.h"

namespace Engine {
class VirtualCamera;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class TutorialManager : public Engine::Behaviour {
 public:
  // The steps, declared in economy/tutorial_events.h so the buildings can hear them.
  static constexpr auto& OnSellOresTutorialActivated = TutorialEvents::OnSellOresTutorialActivated;
  static constexpr auto& OnToolUpgradeTutorialActivated = TutorialEvents::OnToolUpgradeTutorialActivated;
  static constexpr auto& OnCompletedOnboarding = TutorialEvents::OnCompletedOnboarding;
  static bool TutorialIsFinished() { return TutorialEvents::TutorialIsFinished(); }
  // The camera moves, declared in miner/camera_focus_events.h so the mining camera can hear them.
  static constexpr auto& OnCameraChangeToOreBuyer = CameraFocusEvents::OnCameraChangeToOreBuyer;
  static constexpr auto& OnCameraChangeToToolUpgrader = CameraFocusEvents::OnCameraChangeToToolUpgrader;

  static constexpr float kResumeDelay = 0.2f;
  /// The zone the tutorial is played in; leaving it ends the tutorial.
  static constexpr int kTutorialZone = 0;

  /// Seconds between the first sale and the upgrade step.
  float timeBeforeShowingUpgrade = 1.0f;
  /// What the camera shows when the sell and upgrade steps begin, and for how many seconds.
  Engine::Ref<Engine::VirtualCamera> oreBuyerCamera;
  Engine::Ref<Engine::VirtualCamera> toolUpgraderCamera;
  float timeShowingOreBuyer = 2.0f;
  float timeShowingToolUpgrader = 2.0f;
  /// Ores that complete the mine step; 0 until first needed (then the first pickaxe price).
  int upgradePrice = 0;
  int oresMined = 0;
  bool oreSold = false;

  /// Marks every step done and switches the manager off, announcing no step.
  void SetTutorialFinished();
  /// Raises OnCompletedOnboarding; the scene decides when.
  void CompleteOnboarding();

  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<TutorialManager>& d);

 private:
  void ExitedZone(int id, int completion);
  void OreCollected(const std::string& ore);
  void OreRemoved(const std::string& ore);
  void ToolUpgraded(double newDamage);
  void AnnounceSellStep();
  void StartUpgradeStep();
  void Unsubscribe();

  /// The step announced again once the manager runs (a resumed game); null for none.
  Engine::StaticEvent<>* resumeAnnouncement_ = nullptr;
  /// The buyer has been told to show in this run (the sell step began, or a sale ended it).
  bool sellStepAnnounced_ = false;
  /// The upgrade step is open: the next real change of the pickaxe damage ends it.
  bool upgradeStepOpen_ = false;
  /// The pickaxe damage last announced; the first announcement (the pickaxe building loading)
  /// is the baseline, not an upgrade.
  std::optional<double> lastDamage_;
};

}  // namespace Lodestride
