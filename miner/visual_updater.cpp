// The miner's look: pickaxe models by level and by power-up, auras, the full-stack overlay.
#include "miner/visual_updater.h"

#include <algorithm>

#include "data/upgrade_data.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_effect.h"
#include "engine/content/describe.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "miner/upgrade_events.h"
#include "world/miner_events.h"

namespace Lodestride {

namespace {

constexpr Engine::OwnerLog kLog{"VisualUpdater"};

void DescribeEffectAndObject(Engine::Describer<SpecialEffectAndObject>& r) {
  r.Enum("SpecialEffectType", &SpecialEffectAndObject::SpecialEffectType,
         {{"None", SpecialEffectType::None},
          {"Strength", SpecialEffectType::Strength},
          {"Reach", SpecialEffectType::Reach},
          {"DoubleOres", SpecialEffectType::DoubleOres},
          {"Speed", SpecialEffectType::Speed},
          {"Magnet", SpecialEffectType::Magnet}});
  r.Field("ReferencedObject", &SpecialEffectAndObject::ReferencedObject);
}

// An empty reference is passed over, so the model and aura lists may have unfilled entries.
void SetShown(const Engine::Ref<Engine::SceneObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

void VisualUpdater::Describe(Engine::Describer<VisualUpdater>& d) {
  d.Record("pickaxeObjects", &VisualUpdater::pickaxeObjects, &DescribeEffectAndObject);
  d.Record("buffObjects", &VisualUpdater::buffObjects, &DescribeEffectAndObject);
  d.Field("levelsPerPickaxe", &VisualUpdater::levelsPerPickaxe);
  d.Field("levelPickaxes", &VisualUpdater::levelPickaxes);
  d.Field("animator", &VisualUpdater::animator);
  d.Field("levelUpEffect", &VisualUpdater::levelUpEffect);
  d.Field("stackFullOverlay", &VisualUpdater::stackFullOverlay);
  d.Field("stackSizes", &VisualUpdater::stackSizes);
  d.Field("currentLevel", &VisualUpdater::currentLevel);
}

// The two conditions here are the exact opposite of the test in PickaxesUsable, which takes
// front() of this list when its test fails. Keep them in step, or front() could be called on an
// empty list.
std::vector<std::string> VisualUpdater::Problems() const {
  std::vector<std::string> problems;
  if (levelPickaxes.empty()) {
    problems.push_back(
        "VisualUpdater.levelPickaxes: no pickaxe models; name at least one, lowest first");
  }
  if (levelsPerPickaxe <= 0) {
    problems.push_back("VisualUpdater.levelsPerPickaxe: " + std::to_string(levelsPerPickaxe) +
                       " levels per model; a model lasts 1 level or more");
  }
  return problems;
}

// ---- Lifecycle -------------------------------------------------------------------------------

void VisualUpdater::OnCreate() {
  // Only subscribes: no model, aura or overlay is switched here, so they stay as the scene has
  // them until a handler runs.
  MinerEvents::OnPickaxeMustChange.Subscribe(this, &VisualUpdater::HandleMustChangePickaxe);
  MinerEvents::OnBuffMustChangeState.Subscribe(this, &VisualUpdater::HandleMustChangeNonPickaxe);
  MinerEvents::OnStackSizeChanged.Subscribe(this, &VisualUpdater::ChangeStackSizeOverlay);
  MinerEvents::OnMaxCapacityReached.Subscribe(this, &VisualUpdater::ShowStackFullOverlay);
  MinerEvents::OnMaxCapacityLiberated.Subscribe(this, &VisualUpdater::HideStackFullOverlay);
  ToolUpgradeEvents::OnLevelSet.Subscribe(this, &VisualUpdater::LevelSet);
  UpgradableEvents::OnUpgrade.Subscribe(this, &VisualUpdater::Upgraded);
}

// Mirrors OnCreate pair for pair; a subscription added there needs its partner here.
void VisualUpdater::OnDestroy() {
  MinerEvents::OnPickaxeMustChange.Unsubscribe(this, &VisualUpdater::HandleMustChangePickaxe);
  MinerEvents::OnBuffMustChangeState.Unsubscribe(this, &VisualUpdater::HandleMustChangeNonPickaxe);
  MinerEvents::OnStackSizeChanged.Unsubscribe(this, &VisualUpdater::ChangeStackSizeOverlay);
  MinerEvents::OnMaxCapacityReached.Unsubscribe(this, &VisualUpdater::ShowStackFullOverlay);
  MinerEvents::OnMaxCapacityLiberated.Unsubscribe(this, &VisualUpdater::HideStackFullOverlay);
  ToolUpgradeEvents::OnLevelSet.Unsubscribe(this, &VisualUpdater::LevelSet);
  UpgradableEvents::OnUpgrade.Unsubscribe(this, &VisualUpdater::Upgraded);
}

// ---- Pickaxe models --------------------------------------------------------------------------

void VisualUpdater::HandleMustChangePickaxe(SpecialEffectType type) {
  // Must run before the level model is chosen: SetPickaxeByLevel does nothing while a special
  // model is active, so with None the special ones have to be hidden first.
  for (const SpecialEffectAndObject& special : pickaxeObjects) {
    SetShown(special.ReferencedObject, special.SpecialEffectType == type);
  }
  if (type == SpecialEffectType::None) {
    // Passing the stored level leaves the tier unchanged; this only brings back the model that the
    // power-up had hidden.
    SetPickaxeByLevel(currentLevel, false);
    return;
  }
  for (const Engine::Ref<Engine::SceneObject>& model : levelPickaxes) SetShown(model, false);
}

void VisualUpdater::SetPickaxeByLevel(int level, bool animate) {
  if (!PickaxesUsable() || SpecialPickaxeShows()) return;
  // Read before currentLevel is overwritten; afterwards both tiers would be equal and the level-up
  // effect would never play.
  const int oldTier = TierOf(currentLevel);
  currentLevel = level;
  const int newTier = TierOf(level);
  ShowOnlyTier(newTier);
  // Plays only when the model itself advances. With 5 levels per model, going from level 4 to 5
  // plays it and 5 to 6 does not; once the last model is reached, further rises are quiet.
  if (animate && newTier > oldTier) PlayLevelUp();
}

int VisualUpdater::TierOf(int level) const {
  const int models = static_cast<int>(levelPickaxes.size());
  // Guards the division below against zero and the clamp against an upper bound of -1.
  if (models == 0 || levelsPerPickaxe <= 0) return 0;
  // With 5 levels per model and 3 models, levels 0 to 4 give tier 0, 5 to 9 tier 1, and 10 and
  // above stay at tier 2. Negative levels end at 0.
  return std::clamp(level / levelsPerPickaxe, 0, models - 1);
}

// The answer comes from the objects themselves, not from a remembered power-up, so a special model
// that is already active in the scene counts too.
bool VisualUpdater::SpecialPickaxeShows() const {
  return std::any_of(pickaxeObjects.begin(), pickaxeObjects.end(),
                     [](const SpecialEffectAndObject& special) {
                       return special.ReferencedObject && special.ReferencedObject->ActiveSelf();
                     });
}

bool VisualUpdater::PickaxesUsable() {
  if (!levelPickaxes.empty() && levelsPerPickaxe > 0) return true;
  // Warns at the first refusal only; warned_ keeps later level events from repeating it.
  if (!warned_)
    kLog.Warning(Owner().Name() + ": the pickaxe model stays as it is: " + Problems().front());
  warned_ = true;
  return false;
}

// The index in levelPickaxes is the tier, so the list's order decides which model a level gets. A
// tier whose reference is empty shows no model.
void VisualUpdater::ShowOnlyTier(int tier) {
  for (size_t i = 0; i < levelPickaxes.size(); ++i)
    SetShown(levelPickaxes[i], static_cast<int>(i) == tier);
}

void VisualUpdater::PlayLevelUp() {
  // The trigger and the particles are independent; either may be unset and the other still plays.
  if (animator) animator->SetTrigger(kLevelUpTrigger);
  if (levelUpEffect) levelUpEffect->Play();
}

// Sets the level without the effect, so loading a save at a high level is not celebrated as a
// rise.
void VisualUpdater::LevelSet(int level) { SetPickaxeByLevel(level, false); }

// Every shop announces its rises here; only the pickaxe's carry pickaxe data.
void VisualUpdater::Upgraded(UpgradeData& data) {
  // The cast is made on the pointer because that yields null for another shop's data, where a
  // reference cast would throw.
  if (dynamic_cast<PickaxeUpgradeData*>(&data) != nullptr) SetPickaxeByLevel(data.level, true);
}

// ---- Auras and the full stack ----------------------------------------------------------------

void VisualUpdater::HandleMustChangeNonPickaxe(SpecialEffectType type, bool running) {
  // Unlike the pickaxe models, auras do not exclude one another: entries of other types are left
  // alone, so several can show at once.
  for (const SpecialEffectAndObject& aura : buffObjects) {
    if (aura.SpecialEffectType == type) SetShown(aura.ReferencedObject, running);
  }
}

void VisualUpdater::ChangeStackSizeOverlay(Engine::Vector3 size) {
  if (!stackFullOverlay) return;
  // The scale is set outright from stackSizes, not multiplied onto the current one, so repeated
  // calls do not build up. Stack sizes of (0.5, 1, 0.5) and a size of (4, 3, 2) give (2, 3, 1).
  stackFullOverlay->SetLocalScale(
      {stackSizes.x * size.x, stackSizes.y * size.y, stackSizes.z * size.z});
}

void VisualUpdater::ShowStackFullOverlay() {
  // Switches the overlay's whole object and leaves its scale alone; ChangeStackSizeOverlay in turn
  // never shows or hides it, so the size can be updated while it is hidden.
  if (stackFullOverlay) stackFullOverlay->Owner().SetActive(true);
}

void VisualUpdater::HideStackFullOverlay() {
  if (stackFullOverlay) stackFullOverlay->Owner().SetActive(false);
}

}  // namespace Lodestride
