/*
 * Keeps a block's hit points, damage stage and remaining ores in step. GetMiningBlock configures a
 * pooled object with SetAsBlock and then applies the stage with SetState; the order matters
 * because a stage is a share of the configured maximums. GetHit works the other way, from damage
 * to hit points, released pieces, stage and looks, and then raises the events. Released pieces
 * gather under one container shared by the blocks, which ClearContainer empties.
 */
#include "world/mining_block.h"

#include <algorithm>
#include <cmath>

#include "data/ore_table.h"
#include "engine/content/describe.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "foundation/object_pool.h"
#include "world/collectable_ore.h"
#include "world/ore_materials.h"

namespace Lodestride {
namespace {

using Engine::Quaternion;
using Engine::Vector3;
using Engine::NumberText::RoundHalfToEven;
using Engine::NumberText::RoundHalfToEvenToInt;

constexpr Engine::OwnerLog kLog{"MiningBlock"};

Quaternion RandomTurn() {
  return Quaternion::Euler(0.0f, static_cast<float>(Engine::Random::Range(0, 360)), 0.0f);
}

// Share of the block still standing: stage 1 gives 0.75, and stage 4 or more gives 0.
float IntactShare(float state) { return 1.0f - Engine::Clamp01(state / MiningBlock::kMinedStage); }

void PutInOresContainer(CollectableOre& piece) {
  if (Engine::Transform* container = MiningBlock::OresContainer()) {
    piece.GetTransform().SetParent(container);
  }
}

}  // namespace

void TopObjectSettings::Describe(Engine::Describer<TopObjectSettings>& d) {
  d.Field("mesh", &TopObjectSettings::mesh);
  d.Field("material0", &TopObjectSettings::material0);
  d.Field("material1", &TopObjectSettings::material1);
}

void MiningBlock::Describe(Engine::Describer<MiningBlock>& d) {
  d.Base<GamePiece>();
  d.Field("oreTable", &MiningBlock::oreTable);
  d.Field("startingHP", &MiningBlock::startingHP);
  d.Field("oreWorth", &MiningBlock::oreWorth);
  d.Field("oreName", &MiningBlock::oreName);
  d.Field("hitEffectName", &MiningBlock::hitEffectName);
  d.Field("blockObject", &MiningBlock::blockObject);
  d.Field("topObject", &MiningBlock::topObject);
  d.Field("topObjMeshFilter", &MiningBlock::topObjMeshFilter);
  d.Field("topObjRenderer", &MiningBlock::topObjRenderer);
  d.Field("blockRenderer", &MiningBlock::blockRenderer);
  d.Field("topObjectHeight", &MiningBlock::topObjectHeight);
  d.Field("randomTopObjs", &MiningBlock::randomTopObjs);
  d.Field("initialized", &MiningBlock::initialized);
}

// ---- Pool, container and texts ---------------------------------------------------------------

MiningBlock* MiningBlock::GetMiningBlock(const std::string& name, Vector3 position, float state) {
  using QuilResources::QuilUtils::ObjectPool;
  Engine::SceneObject* taken = ObjectPool::GetObject(kPoolName, position, Quaternion::Identity());
  if (taken == nullptr) return nullptr;
  auto* block = taken->GetComponent<MiningBlock>();
  if (block == nullptr) {
    kLog.Error(std::string("The pooled ") + kPoolName + " has no MiningBlock");
    taken->SetActive(false);
    return nullptr;
  }
  block->SetAsBlock(name);
  block->SetState(state);
  return block;
}

Engine::Transform* MiningBlock::OresContainer() {
  if (!oresContainer.Get()) {
    Engine::Scene* scene = Engine::Scene::Active();
    if (scene == nullptr) return nullptr;
    oresContainer = Engine::Ref<Engine::SceneObject>(&scene->CreateObject("OresContainer"));
  }
  return &oresContainer.Get()->GetTransform();
}

void MiningBlock::ClearContainer() {
  Engine::SceneObject* container = oresContainer.Get().Get();
  if (container == nullptr) return;
  // The child list is copied first, so the loop stays valid even if deactivating a piece changes
  // the container's children.
  const std::vector<Engine::Transform*> pieces = container->GetTransform().Children();
  for (Engine::Transform* piece : pieces) piece->Owner().SetActive(false);
}

std::string MiningBlock::PositionText(Vector3 position) {
  using Engine::NumberText::FormatOneDecimalInvariant;
  return "(" + FormatOneDecimalInvariant(position.x) + ", " + FormatOneDecimalInvariant(position.y) +
         ", " + FormatOneDecimalInvariant(position.z) + ")";
}

std::string MiningBlock::ToString() const {
  using Engine::NumberText::FormatPersisted;
  return PositionText(GetTransform().LocalPosition()) + ";" + FormatPersisted(currentState) + ";" +
         FormatPersisted(currentHP) + ";" + std::to_string(currentOres);
}

// ---- Configuration ---------------------------------------------------------------------------

void MiningBlock::OnCreate() {
  if (initialized) return;
  currentHP = startingHP;
  currentOres = oreWorth;
}

void MiningBlock::OnDisable() {
  ReleasePreloadedOres();
  ignoreHitEffect = false;
}

const OreDefinition* MiningBlock::Definition(const std::string& name) const {
  if (oreTable == nullptr) return nullptr;
  const auto found = oreTable->definitionsDictionary.find(name);
  return found != oreTable->definitionsDictionary.end() ? &found->second : nullptr;
}

void MiningBlock::SetAsBlock(const std::string& name) {
  // Pieces preloaded for the former ore must not drop from the new one. This runs before the
  // lookup, so it happens for an unknown name too.
  ReleasePreloadedOres();
  ignoreHitEffect = false;
  const OreDefinition* ore = Definition(name);
  if (ore == nullptr) {
    kLog.Warning("There is not a definition for block with name: " +
                 (name.empty() ? std::string("<blank>") : name));
    return;
  }
  id = name;
  if (!randomTopObjs.empty()) SetTopMesh(randomTopObjs.front().mesh);
  if (Engine::Material* material = OreMaterials::Find(ore->blockMaterial)) {
    if (blockRenderer) blockRenderer->SetSharedMaterial(material);
    if (topObjRenderer) topObjRenderer->SetSharedMaterial(material);
  }
  if (Engine::Material* inside = OreMaterials::Find(ore->rockInsideMaterial)) {
    // Starts at 1 because entry 0 is the intact top, which wears the block's own material; only
    // broken tops show the inside of the rock.
    for (size_t i = 1; i < randomTopObjs.size(); ++i) randomTopObjs[i].material0 = inside;
  }
  oreName = name;
  startingHP = currentHP = ore->blockHp;
  oreWorth = currentOres = ore->blockOreWorth;
  hitEffectName = ore->hitEffectName;
}

void MiningBlock::SetState(float state) {
  SetVisualBasedOnState(state);
  // The stage is kept as given, not recomputed from the rounded hit points, so reading it back
  // returns the value passed in.
  currentState = state;
  const float share = IntactShare(state);
  // With 3 hit points and 3 ores, stage 1 leaves 2.25, rounded to 2 hit points and so 2 ores.
  // Stage 3.5 leaves 0.375, which rounds to 0 and is then put back to 0.375, with 0 ores.
  currentHP = RoundHalfToEven(startingHP * share);
  // Rounding must not leave a standing block without hit points: it could never be mined.
  if (state < kMinedStage && currentHP <= 0.0) currentHP = startingHP * share;
  // Ores follow the hit points exactly as a hit computes them, so a restart or a row streamed
  // out and back neither adds nor loses a piece.
  currentOres = RoundHalfToEvenToInt(HealthRatio() * oreWorth);
}

void MiningBlock::SetVisualBasedOnState(float state) {
  const float share = IntactShare(state);
  if (blockObject) {
    Vector3 scale = blockObject->LocalScale();
    scale.y = share;
    blockObject->SetLocalScale(scale);
    if (topObject) {
      Vector3 position = topObject->LocalPosition();
      position.y = share * topObjectHeight;
      topObject->SetLocalPosition(position);
    }
  }
  // A pooled block may still wear a broken top from earlier use, so the intact mesh and material
  // are put back explicitly.
  if (state <= 0.0f) {
    if (!randomTopObjs.empty()) SetTopMesh(randomTopObjs.front().mesh);
    const OreDefinition* ore = Definition(oreName);
    Engine::Material* material = ore != nullptr ? OreMaterials::Find(ore->blockMaterial) : nullptr;
    if (material != nullptr && topObjRenderer) topObjRenderer->SetSharedMaterial(material);
    return;
  }
  if (randomTopObjs.size() < 2) return;
  // Drawn afresh on every call with damage, so the broken top can change from hit to hit.
  const TopObjectSettings& broken =
      randomTopObjs[static_cast<size_t>(Engine::Random::Range(1, static_cast<int>(randomTopObjs.size())))];
  SetTopMesh(broken.mesh);
  if (!topObjRenderer) return;
  topObjRenderer->SetSharedMaterial(broken.material0);
  if (topObjRenderer->materials.size() > 1) topObjRenderer->materials[1] = broken.material1;
}

void MiningBlock::SetTopMesh(const Engine::Ref<Engine::Mesh>& mesh) {
  if (topObjMeshFilter) topObjMeshFilter->mesh = mesh;
}

// ---- Hits ------------------------------------------------------------------------------------

void MiningBlock::GetHit(double damage, Vector3 point, Vector3 normal) {
  // A NaN would pass through std::max into the hit points and never compare as zero or less,
  // leaving a block that cannot be mined.
  if (IsMined() || std::isnan(damage)) return;
  ShowHitEffect(normal);
  currentHP = std::max(currentHP - damage, 0.0);
  // Needs the reduced hit points, since the number of pieces to release is worked out from them.
  ReleaseOresFor(point);
  UpdateStageFromHealth();
  SetVisualBasedOnState(currentState);
  if (IsMined()) {
    currentHP = 0.0;
    // Listeners run while the block is still active and its unused preloaded pieces are still
    // held; both are let go right afterwards.
    OnBlockMined.Invoke(*this);
    ReleasePreloadedOres();
    Owner().SetActive(false);
  }
  // On the final hit this comes after deactivation, so listeners receive a mined block whose
  // object is already inactive.
  OnBlockHit.Invoke(*this);
}

void MiningBlock::ShowHitEffect(Vector3 normal) {
  if (ignoreHitEffect) {
    ignoreHitEffect = false;
    return;
  }
  if (hitEffectName.empty()) return;
  const Vector3 at = topObject ? topObject->Position() : GetTransform().Position();
  Engine::SceneObject* effect = QuilResources::QuilUtils::ObjectPool::GetObject(
      hitEffectName, at, Quaternion::LookRotation(normal));
  if (effect != nullptr) effect->SetActive(true);
}

void MiningBlock::ReleaseOresFor(Vector3 point) {
  // Releases the difference between the ores held and the ores the remaining hit points allow.
  // With 10 hit points and 3 ores, a first hit of 1 gives 2.7, rounded to 3, and drops nothing; a
  // second gives 2.4, rounded to 2, and drops one piece. At zero hit points the target is 0, so
  // the rest comes out.
  const int target = RoundHalfToEvenToInt(HealthRatio() * oreWorth);
  for (int n = currentOres - target; n > 0; --n) {
    if (CollectableOre* piece = SpitOre(point)) PutInOresContainer(*piece);
  }
}

void MiningBlock::UpdateStageFromHealth() {
  // Two of 3 hit points left give a stage of about 1.33. One of a billion would round to exactly 4
  // as a float, which the cap below prevents.
  const float ratio = static_cast<float>(HealthRatio());
  currentState = kMinedStage - ratio * kMinedStage;
  // A block with hit points left is never at the mined stage, however large its hit points.
  if (!IsMined()) currentState = std::min(currentState, std::nextafter(kMinedStage, 0.0f));
}

// ---- Ore pieces ------------------------------------------------------------------------------

CollectableOre* MiningBlock::SpitOre(Vector3 position) {
  if (currentOres <= 0) return nullptr;
  // Counted as released before the pool is asked, so an ore is spent even if no piece can be had.
  --currentOres;
  if (DoubleOres) {
    // The extra piece is not charged to currentOres. It is put in the container here because only
    // the regular piece is returned to the caller.
    if (CollectableOre* extra = CollectableOre::GetOre(oreName, position, RandomTurn(), false)) {
      PutInOresContainer(*extra);
    }
  }
  if (CollectableOre* preloaded = PopPreloadedOre()) {
    preloaded->GetTransform().SetPosition(position);
    // The piece was made in backpack mode, without physics or collider; this makes it fall and
    // starts its pick-up timer.
    preloaded->SetAsGround();
    return preloaded;
  }
  return CollectableOre::GetOre(oreName, position, RandomTurn(), false);
}

void MiningBlock::PreloadOre() {
  if (oreName.empty() || !Owner().ActiveInHierarchy() || IsFullOfOres()) return;
  const Vector3 above = GetTransform().Position() + Vector3::Up();
  // Backpack mode keeps the waiting piece from falling or being picked up before the burst.
  if (CollectableOre* piece = CollectableOre::GetOre(oreName, above, RandomTurn(), true)) {
    preloadedOres.emplace_back(piece);
  }
}

bool MiningBlock::IsFullOfOres() const {
  // Counts only references that still hold, since a pooled piece may have gone on to serve
  // elsewhere. With 2 ores left, two live pieces make the block full.
  const auto live = std::count_if(preloadedOres.begin(), preloadedOres.end(),
                                  [](const Engine::SerialRef<CollectableOre>& p) { return bool(p); });
  return live >= currentOres;
}

// Takes from the end of the list and discards references whose piece is gone, so null means that
// no usable piece remains.
CollectableOre* MiningBlock::PopPreloadedOre() {
  while (!preloadedOres.empty()) {
    CollectableOre* piece = preloadedOres.back().Get();
    preloadedOres.pop_back();
    if (piece != nullptr) return piece;
  }
  return nullptr;
}

// Draining through PopPreloadedOre empties the list and skips stale references, so objects that
// now serve elsewhere are not deactivated. Calling it again on an empty list does nothing.
void MiningBlock::ReleasePreloadedOres() {
  while (CollectableOre* piece = PopPreloadedOre()) piece->Owner().SetActive(false);
}

}  // namespace Lodestride
