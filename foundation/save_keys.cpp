/*
 * Builds the keys whose text depends on an id, a name or a position, by plain concatenation with
 * no check or escaping. Equal arguments give equal text, which is how a later run finds what an
 * earlier one saved, so changing a prefix, suffix or separator here orphans existing saves.
 */
#include "foundation/save_keys.h"

#include "engine/core/number_text.h"

namespace Lodestride {
namespace {

std::string Joined(std::string_view first, std::string_view second) {
  std::string key(first);
  key += second;
  return key;
}

// The closing dash ends the number: without it, an object "2-Keys" in zone 1 would give
// "Zone12-Keys", the key count of zone 12.
std::string ZonePrefix(int zoneId) { return "Zone" + std::to_string(zoneId) + "-"; }

}  // namespace

namespace SaveKeys {

std::string TerrainStates(std::string_view terrainName) { return Joined(terrainName, "-v2"); }
std::string TerrainStatesOlderFormat(std::string_view terrainName) {
  return std::string(terrainName);
}

std::string ZoneKeys(int zoneId) { return ZonePrefix(zoneId) + "Keys"; }
std::string ZoneObjectStage(int zoneId, std::string_view objectName) {
  return Joined(ZonePrefix(zoneId), objectName);
}
// ZoneObjectStage does not call this, so its callers must. The match is exact and case-sensitive.
bool IsReservedZoneObjectName(std::string_view objectName) { return objectName == "Keys"; }

std::string StageReached(int zoneId, int stage) {
  return std::to_string(zoneId) + "-" + std::to_string(stage) + "_stage";
}

// Two buildings closer than the rounding share a key: x 12.01 and 12.04 both become "12.0".
std::string SecretBuilding(float x, float y, float z) {
  using Engine::NumberText::FormatOneDecimalInvariant;
  return "SecretBuilding(" + FormatOneDecimalInvariant(x) + ", " + FormatOneDecimalInvariant(y) +
         ", " + FormatOneDecimalInvariant(z) + ")";
}

std::string GroundFossil(std::string_view collection) {
  return Joined("GroundFossil_", collection);
}
std::string FossilCollection(std::string_view collection) {
  return Joined("FossilCollection-", collection);
}
std::string FossilCollected(std::string_view fossilId) {
  return Joined("FossilCollected-", fossilId);
}
std::string CollectionReward(std::string_view collection) { return Joined(collection, "_Reward"); }
std::string CollectionReveal(std::string_view collection) { return Joined(collection, "_Reveal"); }

std::string FirstTimeLeftZone(int zoneId) { return "FirstTimeLeftZone_" + std::to_string(zoneId); }

}  // namespace SaveKeys

namespace GlobalKeys {

std::string RewardedVideoTaken(std::string_view placementId) {
  return Joined(placementId, "_RVTaken");
}
std::string BuyableHQ(int headquartersId) { return "BuyableHQ_" + std::to_string(headquartersId); }

}  // namespace GlobalKeys
}  // namespace Lodestride
