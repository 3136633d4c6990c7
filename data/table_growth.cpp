/*
 * Computes the values beyond a table's last row. StepsBeyond gives the exponent, SinglePower
 * raises the multiplier to it in float, and DoublePower steps in only when that is infinite, so
 * ordinary levels keep their single-precision results. GrownValue multiplies in double,
 * GrownCapacity normally in float, and both round last.
 */
#include "data/table_growth.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/number_text.h"

namespace Lodestride::TableGrowth {
namespace {

constexpr double kLargestDouble = std::numeric_limits<double>::max();

float SinglePower(float multiplier, int steps) {
  const float exponent = static_cast<float>(steps);
  // The narrowing to float is what turns too large a power into infinity, which both callers test
  // for.
  return static_cast<float>(std::pow(static_cast<double>(multiplier), static_cast<double>(exponent)));
}

double DoublePower(float multiplier, int steps) {
  return std::pow(static_cast<double>(multiplier), static_cast<double>(static_cast<float>(steps)));
}

// A zero row times an overflowed power is still zero; anything beyond the double range is capped.
double CappedProduct(double value, double power) {
  // Zero times infinity would be NaN, which clamp lets through.
  if (value == 0) return 0;
  return std::clamp(value * power, -kLargestDouble, kLargestDouble);
}

}  // namespace

int StepsBeyond(int level, size_t rowCount) { return level - static_cast<int>(rowCount) + 1; }

double GrownValue(double lastValue, float multiplier, int steps) {
  const float single = SinglePower(multiplier, steps);
  const double power = std::isinf(single) ? DoublePower(multiplier, steps) : single;
  return Engine::NumberText::RoundHalfToEven(CappedProduct(lastValue, power));
}

int GrownCapacity(int lastCapacity, float multiplier, int steps) {
  const float single = SinglePower(multiplier, steps);
  const double product =
      std::isinf(single) ? CappedProduct(lastCapacity, DoublePower(multiplier, steps))
                         : static_cast<double>(static_cast<float>(lastCapacity) * single);
  return std::max(0, Engine::NumberText::RoundHalfToEvenToInt(product));
}

bool EmptyTableNotice::HasRows(size_t rowCount) const {
  if (rowCount > 0) return true;
  // The flag is mutable so that const lookups can set it, and it is never cleared.
  if (!reported_) {
    Engine::Log::Error(tableName_ + " has no rows; its lookups answer 0");
    reported_ = true;
  }
  return false;
}

}  // namespace Lodestride::TableGrowth
