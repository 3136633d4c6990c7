// `VisualUpdater`: what the miner looks like from moment to moment. It shows the pickaxe model of
// the pickaxe level (one normal model per `levelsPerPickaxe` levels, lowest first) or the special
// model of a strength or reach power-up while one runs, the aura of each speed or double-ore
// power-up while its timer runs, and a see-through box around the backpack pile while the stack
// is full, scaled to the pile.
//
// It only listens: the miner's boost and stack events and the pickaxe shop's level events. It
// reads no random numbers and writes nothing the game reads, so it never changes a play.
// Content without normal models or with `levelsPerPickaxe` below 1 is refused by
// `lodestride check`; at run time the pickaxe steps are skipped with one logged warning.
#pragma once

#include <string>
#include <vector>

#include "data/special_effect_type.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace Engine {
class Animator;
class ParticleEffect;
class SceneObject;
class Transform;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class UpgradeData;

/// The model or aura shown for one boost kind.
struct SpecialEffectAndObject {
  Lodestride::SpecialEffectType SpecialEffectType = Lodestride::SpecialEffectType::None;
  Engine::Ref<Engine::SceneObject> ReferencedObject;
};

class VisualUpdater : public Engine::Behaviour {
 public:
  static constexpr const char* kLevelUpTrigger = "pickaxeLevelUp";

  /// The special pickaxe model of each pickaxe power-up (strength, reach).
  std::vector<SpecialEffectAndObject> pickaxeObjects;
  /// The aura of each aura power-up (speed, double ores).
  std::vector<SpecialEffectAndObject> buffObjects;
  /// Pickaxe levels per normal model; 1 or more.
  int levelsPerPickaxe = 1;
  /// The normal pickaxe models, lowest first; at least one.
  std::vector<Engine::Ref<Engine::SceneObject>> levelPickaxes;
  /// Takes kLevelUpTrigger when an upgrade reaches the next model.
  Engine::Ref<Engine::Animator> animator;
  /// Bursts with the trigger, so the new model arrives with a flourish.
  Engine::Ref<Engine::ParticleEffect> levelUpEffect;
  /// The box around the backpack pile, shown while the stack is full.
  Engine::Ref<Engine::Transform> stackFullOverlay;
  /// The overlay's scale per wall, level and column of the pile.
  Engine::Vector3 stackSizes{1.0f, 1.0f, 1.0f};
  /// The pickaxe level last applied.
  int currentLevel = 0;

  /// Shows exactly the special models of `type`; None brings back the model of `currentLevel`.
  void HandleMustChangePickaxe(SpecialEffectType type);
  /// Shows the auras of `type` exactly while `running`; other auras keep their state.
  void HandleMustChangeNonPickaxe(SpecialEffectType type, bool running);
  /// Shows the normal model of `level` and records the level, unless a special model shows.
  /// With `animate`, reaching a higher model plays the level-up flourish.
  void SetPickaxeByLevel(int level, bool animate);
  /// Scales the overlay to the pile's (walls, levels, columns).
  void ChangeStackSizeOverlay(Engine::Vector3 size);
  void ShowStackFullOverlay();
  void HideStackFullOverlay();

  /// The normal model shown for `level`: level / levelsPerPickaxe within the models.
  int TierOf(int level) const;
  /// What keeps the pickaxe steps from working: no models, or levelsPerPickaxe below 1.
  std::vector<std::string> Problems() const override;

  /// Starts hearing the miner and the pickaxe shop.
  void OnCreate() override;
  /// Stops hearing every one of them.
  void OnDestroy() override;

  static void Describe(Engine::Describer<VisualUpdater>& d);

 private:
  bool SpecialPickaxeShows() const;
  /// Whether the pickaxe steps can run; warns once when they cannot.
  bool PickaxesUsable();
  void ShowOnlyTier(int tier);
  void PlayLevelUp();
  void LevelSet(int level);
  void Upgraded(UpgradeData& data);

  bool warned_ = false;
};

}  // namespace Lodestride
