// `CoinCollectedOnUI`: the "+39" that punches over the coin counter when coins arrive. Until
// the HUD draws it, the last amount and prefix are kept for whoever shows them.
#pragma once

#include <string>

#include "engine/core/statics.h"

namespace Lodestride {

class CoinCollectedOnUI {
 public:
  struct Punch {
    double value = 0;
    std::string prefix;
    int count = 0;
  };

  static void ShowWithPunchAnimation(double value, const std::string& prefix) {
    Punch& p = last.Get();
    p.value = value;
    p.prefix = prefix;
    ++p.count;
  }
  static const Punch& LastPunch() { return last.Get(); }

 private:
  static inline Engine::StaticValue<Punch> last{Punch()};
};

}  // namespace Lodestride
