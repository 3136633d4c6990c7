// What the ore buyer asks of the HUD when coins arrive, held apart from the HUD so the buyer
// need not know it: the "+39" that punches over the coin counter. The call is raised as an
// event that the HUD's coin pop-up (`CoinCollectedOnUI`) answers; with no pop-up in the scene
// nobody listens and nothing shows.
#pragma once

#include <string>

#include "engine/core/event.h"

namespace Lodestride {

class CoinPunchCalls {
 public:
  /// (amount, text put before it), for whoever shows the punch.
  static inline Engine::StaticEvent<double, const std::string&> OnPunchAsked;

  static void ShowWithPunchAnimation(double value, const std::string& additionalChar) {
    OnPunchAsked.Invoke(value, additionalChar);
  }
};

}  // namespace Lodestride
