// `CoinCollectedOnUI`: the "+39" that punches over the coin counter when coins arrive. Until
// the HUD draws it, the last amount and prefix are kept for whoever shows them.
#pragma once

#include <string>

#include "engine/core/statics.h"

namespace Lodestride {

struct CoinPunch {
  double value = 0;
  std::string prefix;
  int count = 0;
};

class CoinCollectedOnUI {
 public:
  static void ShowWithPunchAnimation(double value, const std::string& prefix) {
    CoinPunch& p = last.Get();
    p.value = value;
    p.prefix = prefix;
    ++p.count;
  }
  static const CoinPunch& LastPunch() { return last.Get(); }

 private:
  static inline Engine::StaticValue<CoinPunch> last{CoinPunch()};
};

}  // namespace Lodestride
