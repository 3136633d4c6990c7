// What the ore buyer asks of the HUD when coins arrive, held apart from the HUD so the buyer
// need not know it. `CoinCollectedOnUI` derives from it, so the call reads as its own
// (`CoinCollectedOnUI::ShowWithPunchAnimation`). Until the HUD draws it, the last amount and
// prefix are kept for whoever shows them.
#pragma once

#include <string>

#include "engine/core/statics.h"

namespace Lodestride {

struct CoinPunch {
  double value = 0;
  std::string prefix;
  int count = 0;
};

class CoinPunchCalls {
 public:
  static void ShowWithPunchAnimation(double value, const std::string& prefix) {
    CoinPunch& p = last_.Get();
    p.value = value;
    p.prefix = prefix;
    ++p.count;
  }
  static const CoinPunch& LastPunch() { return last_.Get(); }

 private:
  static inline Engine::StaticValue<CoinPunch> last_{CoinPunch()};
};

}  // namespace Lodestride
