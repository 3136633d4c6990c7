// Levels beyond the last designed row of a level table: each further level multiplies the last
// row's value by the table's multiplier once more. The power is taken in single precision, which
// is what the designed numbers were balanced with; where that power overflows a float, double
// precision takes over and the answer is capped, so a price stays a finite number and a capacity
// an int however far a player climbs.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace Lodestride::TableGrowth {

/// Levels beyond the last row: `level` = `rowCount` is 1 step.
int StepsBeyond(int level, size_t rowCount);

/// round-half-to-even(lastValue x multiplier^steps), the product in double. Never infinite: an
/// overflow answers the largest finite double.
double GrownValue(double lastValue, float multiplier, int steps);

/// The capacity form: lastCapacity x multiplier^steps in single precision, rounded half-to-even,
/// saturated into 0..INT_MAX.
int GrownCapacity(int lastCapacity, float multiplier, int steps);

/// Reports once per table that it has no rows, so a broken asset shows up without flooding
/// the log from per-frame lookups.
class EmptyTableNotice {
 public:
  explicit EmptyTableNotice(std::string tableName) : tableName_(std::move(tableName)) {}

  /// True when `rowCount` > 0; otherwise logs an error the first time and answers false.
  bool HasRows(size_t rowCount) const;

 private:
  std::string tableName_;
  mutable bool reported_ = false;
};

}  // namespace Lodestride::TableGrowth
