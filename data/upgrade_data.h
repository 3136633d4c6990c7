// What an upgrade building hands to the interface with its upgrade events: the level reached and
// what that level gives. One record per building is reused; Set overwrites every field.
#pragma once

#include <string>
#include <utility>

namespace Lodestride {

class UpgradeData {
 public:
  virtual ~UpgradeData() = default;

  int level = 0;

  void Set(int newLevel) { level = newLevel; }
};

class PickaxeUpgradeData : public UpgradeData {
 public:
  double damage = 0;

  void Set(int newLevel, double newDamage) {
    level = newLevel;
    damage = newDamage;
  }
};

class StackUpgradeData : public UpgradeData {
 public:
  int capacity = 0;

  void Set(int newLevel, int newCapacity) {
    level = newLevel;
    capacity = newCapacity;
  }
};

class IdleMinerUpgradeData : public UpgradeData {
 public:
  /// Production rate text prepared by the generator building.
  std::string mineRate;
  /// Names the content asset of the produced ore's icon.
  std::string oreSprite;

  void Set(int newLevel, std::string newMineRate, std::string newOreSprite) {
    level = newLevel;
    mineRate = std::move(newMineRate);
    oreSprite = std::move(newOreSprite);
  }
};

}  // namespace Lodestride
