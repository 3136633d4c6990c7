// The catalogue of every persisted key of the game: the one place in code where a key's text is
// written. Code that saves or loads uses these names, never a loose string, so a key cannot be
// misspelt in one place, and what a save holds can be read off this file.
//
// SaveKeys are level keys: they go through SaveSystem, which puts the scene name in front.
// GlobalKeys are stored as written, directly in Engine::Prefs, and shared by every level.
// Ids and stage numbers are written as plain decimal integers, object names as in the scene.
#pragma once

#include <string>
#include <string_view>

namespace Lodestride::SaveKeys {

// ---- Progress and economy --------------------------------------------------------------------
inline constexpr std::string_view SavedVersion = "SavedVersion";
inline constexpr std::string_view SavedZone = "SavedZone";
/// Coins as double text; "Currency" is the older int form, read only while this is absent.
inline constexpr std::string_view CurrencyDouble = "CurrencyDouble";
inline constexpr std::string_view Currency = "Currency";
inline constexpr std::string_view PickaxeLevel = "PickaxeLevel";
inline constexpr std::string_view PickaxePriceDouble = "PickaxePriceDouble";
inline constexpr std::string_view PickaxePrice = "PickaxePrice";
inline constexpr std::string_view StackCapacityLevel = "StackCapacityLevel";
/// Double text, despite the name.
inline constexpr std::string_view StackCapacityPrice = "StackCapacityPrice";
inline constexpr std::string_view IdleMinerStatus = "IdleMinerStatus";
inline constexpr std::string_view IdleMinerPriceDouble = "IdleMinerPriceDouble";
inline constexpr std::string_view IdleMinerPrice = "IdleMinerPrice";

// ---- Miner and ores --------------------------------------------------------------------------
inline constexpr std::string_view TypesOfOresMined = "TypesOfOresMined";
inline constexpr std::string_view OresMined = "OresMined";
inline constexpr std::string_view OresInBackpack = "OresInBackpack";

// ---- Mining world ----------------------------------------------------------------------------
inline constexpr std::string_view EndLevel = "end_level";

/// Block states of a terrain, grid format: "Terrain01" -> "Terrain01-v2".
std::string TerrainStates(std::string_view terrainName);
/// Block states of a terrain in the older per-block format: the bare terrain name.
std::string TerrainStatesOlderFormat(std::string_view terrainName);
/// Keys already dropped in a zone: 3 -> "Zone3-Keys".
std::string ZoneKeys(int zoneId);
/// Damage stage of a barrel or obelisk: (3, "Barrel") -> "Zone3-Barrel". Refuse objects for
/// which IsReservedZoneObjectName holds, or their key would land on another zone key.
std::string ZoneObjectStage(int zoneId, std::string_view objectName);
/// True for object names whose ZoneObjectStage key would be a zone's own key ("Keys" would
/// give "Zone3-Keys", the key count, which a float stage would then hide from the int read).
bool IsReservedZoneObjectName(std::string_view objectName);
/// A stage trigger passed: (2, 3) -> "2-3_stage".
std::string StageReached(int zoneId, int stage);
/// A secret building built at a world position, one decimal each, invariant:
/// (12, 0.5, -3) -> "SecretBuilding(12.0, 0.5, -3.0)".
std::string SecretBuilding(float x, float y, float z);

// ---- Fossils and museum ----------------------------------------------------------------------
inline constexpr std::string_view FirstFossilCollected = "FirstFossilCollected";
inline constexpr std::string_view FossilRewards = "FossilRewards";

std::string GroundFossil(std::string_view collection);       ///< "GroundFossil_" + collection
std::string FossilCollection(std::string_view collection);   ///< "FossilCollection-" + collection
std::string FossilCollected(std::string_view fossilId);      ///< "FossilCollected-" + fossil id
std::string CollectionReward(std::string_view collection);   ///< collection + "_Reward"
std::string CollectionReveal(std::string_view collection);   ///< collection + "_Reveal"

// ---- Tutorial and analytics ------------------------------------------------------------------
inline constexpr std::string_view Tutorial2Shown = "Tutorial2Shown";
inline constexpr std::string_view Tutorial3Shown = "Tutorial3Shown";
inline constexpr std::string_view Tutorial4Shown = "Tutorial4Shown";
inline constexpr std::string_view Tutorial5Shown = "Tutorial5Shown";
inline constexpr std::string_view TutorialOreLabels = "TutorialOreLabels";

std::string FirstTimeLeftZone(int zoneId);  ///< "FirstTimeLeftZone_" + zone id

}  // namespace Lodestride::SaveKeys

namespace Lodestride::GlobalKeys {

inline constexpr std::string_view StackUpgradeArrow = "StackUpgradeArrow";
inline constexpr std::string_view JoystickSizeChanged = "JoystickSizeChanged";
inline constexpr std::string_view LetterAppeared = "LetterAppeared";
/// Once per installation, not per level.
inline constexpr std::string_view FirstPowerUpGot = "FirstPowerUpGot";
inline constexpr std::string_view PlayedTime = "PlayedTime";
inline constexpr std::string_view FirstTimeInput = "FirstTimeInput";
inline constexpr std::string_view Logo = "Logo";

std::string RewardedVideoTaken(std::string_view placementId);  ///< placement id + "_RVTaken"
std::string BuyableHQ(int headquartersId);                     ///< "BuyableHQ_" + id

}  // namespace Lodestride::GlobalKeys
