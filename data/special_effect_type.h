// `SpecialEffectType`: the timed boosts, one bit each, as the miner, the buff display, the boost
// buildings and the advert rewards name them.
#pragma once

namespace Lodestride {

enum class SpecialEffectType : int {
  None = 0,
  Strength = 1,
  Reach = 2,
  DoubleOres = 4,
  Speed = 8,
  Magnet = 16,
  /// The coin reward of a treasure chest.
  Money = 32,
  /// Only the kind of a buff callout before its real kind is drawn.
  Random = 64,
};

}  // namespace Lodestride
