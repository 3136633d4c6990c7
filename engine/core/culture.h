// The device culture as far as the game cares: the decimal separator used when numbers are
// shown to the player. Invariant ('.') unless a setting or a test switches it.
#pragma once

namespace Engine {

class Culture {
 public:
  static char DecimalSeparator();
  /// Accepts '.' or ','; anything else is refused and leaves the culture unchanged.
  static bool SetDecimalSeparator(char separator);
};

}  // namespace Engine
