// `MiningBlock`: one breakable block. A hit takes damage off its hit points, shows the damage as a
// lower body with a broken top, and releases ore pieces in proportion to the hit points lost;
// at zero hit points the block is mined and goes back to the pool. Barrels, obelisks and fossil
// blocks derive from it and replace the hit and state steps.
//
// Live blocks are pooled: the same object serves any ore type over its life, so everything a
// block holds for one configuration (preloaded pieces, a pending skip of the hit effect) is let
// go whenever the block is deactivated or configured again.
#pragma once

#include <string>
#include <vector>

#include "data/ore_table.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/statics.h"
#include "engine/core/transform.h"
#include "engine/view/renderers.h"
#include "world/game_piece.h"

namespace Engine {
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class CollectableOre;
class FossilDefinition;
struct OreDefinition;

/// A top piece: entry 0 of a block's list is the intact top, the others are broken tops.
struct TopObjectSettings {
  Engine::Ref<Engine::Mesh> mesh;
  Engine::Ref<Engine::Material> material0;
  Engine::Ref<Engine::Material> material1;

  static void Describe(Engine::Describer<TopObjectSettings>& d);
};

class MiningBlock : public GamePiece {
 public:
  static constexpr const char* kPoolName = "MiningBlockBase";
  static constexpr float kMinedStage = 4.0f;

  /// The level's ore table (content: "@economy/OreTable").
  Engine::Ref<OreTable> oreTable;
  double startingHP = 3.0;
  /// Ore pieces the intact block holds.
  int oreWorth = 3;
  /// Key of the ore table.
  std::string oreName;
  /// Pool name of the hit effect.
  std::string hitEffectName;
  /// The body, scaled down in height while damaged.
  Engine::Ref<Engine::Transform> blockObject;
  /// The top piece, lowered with the body.
  Engine::Ref<Engine::Transform> topObject;
  Engine::Ref<Engine::MeshFilter> topObjMeshFilter;
  Engine::Ref<Engine::Renderer> topObjRenderer;
  Engine::Ref<Engine::Renderer> blockRenderer;
  /// Local height of the top piece on an intact block.
  float topObjectHeight = 0.0f;
  /// Entry 0 the intact top, entries 1 and up the broken tops; at least two to show damage.
  std::vector<TopObjectSettings> randomTopObjs;
  double currentHP = 0.0;
  /// Set by blocks that prepare their own hit points and ores before creation.
  bool initialized = false;
  int currentOres = 0;
  /// Pieces made ahead of a burst, the last one on top; released first by SpitOre.
  std::vector<Engine::SerialRef<CollectableOre>> preloadedOres;
  /// Suppresses the hit effect of the next hit only.
  bool ignoreHitEffect = false;

  /// After every effective hit, the final one included.
  static inline Engine::StaticEvent<MiningBlock&> OnBlockHit;
  /// When the hit points reach zero, before that hit's OnBlockHit.
  static inline Engine::StaticEvent<MiningBlock&> OnBlockMined;
  /// While set, every released piece comes with a second one (the double-ores boost).
  static inline Engine::StaticValue<bool> DoubleOres{false};

  /// A pooled "MiningBlockBase" at `position` configured as ore `name` at damage stage `state`;
  /// nullptr when the pool cannot give one.
  static MiningBlock* GetMiningBlock(const std::string& name, Engine::Vector3 position, float state);
  /// Holder of the released pieces lying in the world, made on first use in the active scene.
  static Engine::Transform* OresContainer();
  /// Deactivates (so returns to the pool) every piece in the ore container.
  static void ClearContainer();
  /// "(x, y, z)" with one decimal each, invariant: how positions are written in older saves.
  static std::string PositionText(Engine::Vector3 position);

  /// Takes on ore `name`; an ore missing from the table is reported and changes nothing.
  void SetAsBlock(const std::string& name);
  /// One pickaxe hit (or a burst) at world `point` on a face with `normal`.
  virtual void GetHit(double damage, Engine::Vector3 point, Engine::Vector3 normal);
  /// Restores a saved damage stage: hit points and ores left follow from it as a hit would
  /// leave them; a block short of stage 4 always keeps some hit points.
  virtual void SetState(float state);
  /// "(x, y, z);stage;hp;ores" of the local position, as older saves hold it.
  virtual std::string ToString() const;
  /// True for the ordinary blocks a pile is made of; barrels, obelisks and fossil blocks say no.
  virtual bool IsPileBlock() const { return true; }
  /// The fossil a fossil block holds; nullptr for every other block (the zones count them).
  virtual const FossilDefinition* HeldFossil() const { return nullptr; }

  void SetVisualBasedOnState(float state);
  /// Releases one piece at `position`: a preloaded one first, else a new one; nullptr when the
  /// block is empty.
  CollectableOre* SpitOre(Engine::Vector3 position);
  /// Prepares one piece ahead of a burst, one unit above the block.
  void PreloadOre();
  bool IsFullOfOres() const;
  void SetIgnoreHitEffect() { ignoreHitEffect = true; }

  /// Mined: no hit points left. Compare this, not stages, across kinds of blocks.
  bool IsMined() const { return currentHP <= 0.0; }
  /// Damage stage: 0 intact, 4 mined; below 4 while any hit point is left.
  float CurrentState() const { return currentState; }
  int OreWorth() const { return oreWorth; }
  const std::string& OreName() const { return oreName; }
  Engine::Renderer* TopObjRenderer() const { return topObjRenderer.Get(); }
  Engine::Renderer* BlockRenderer() const { return blockRenderer.Get(); }
  double CurrentHP() const { return currentHP; }

  void OnCreate() override;
  void OnDisable() override;

  static void Describe(Engine::Describer<MiningBlock>& d);

 protected:
  float currentState = 0.0f;

  const OreDefinition* Definition(const std::string& name) const;
  void ReleasePreloadedOres();

 private:
  double HealthRatio() const { return startingHP > 0.0 ? currentHP / startingHP : 0.0; }
  void ShowHitEffect(Engine::Vector3 normal);
  void ReleaseOresFor(Engine::Vector3 point);
  void UpdateStageFromHealth();
  void SetTopMesh(const Engine::Ref<Engine::Mesh>& mesh);
  CollectableOre* PopPreloadedOre();

  static inline Engine::StaticValue<Engine::Ref<Engine::SceneObject>> oresContainer{
      Engine::Ref<Engine::SceneObject>()};
};

}  // namespace Lodestride
