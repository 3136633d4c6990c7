// A building that records every switch its zone makes, for the zone and level-manager tests.
#pragma once

#include <vector>

#include "economy/building.h"

namespace TestSupport {

class RecordingBuilding : public Lodestride::Building {
 public:
  void SetActive(bool active) override {
    switches.push_back(active);
    Building::SetActive(active);
  }
  std::vector<bool> switches;
};

}  // namespace TestSupport
