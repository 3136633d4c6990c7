// Number text helpers, the one place where numbers become text and back.
//
// Display forms follow the device culture (Culture): the general form with 15 significant digits
// for doubles and 7 for floats, exponent written as 3.75E+15. Persisted forms never depend on the
// culture: the shortest text that reads back to the same value, '.' as separator, so a save
// written under one phone language reads back the same under another. Parsing is strict (the
// whole text must be a number), accepts '.' or ',' as the decimal separator, and reports failure
// instead of throwing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::NumberText {

/// General form, up to 15 significant digits, culture separator: 1250, 12.5, 3.75E+15, 1E-05.
std::string FormatGeneral(double value);
/// General form of a float, up to 7 significant digits, culture separator.
std::string FormatGeneral(float value);

/// Round-trip text of a double for saves: the 15-digit general form when it reads back exactly,
/// else 17 digits; always '.', never grouping. 1250 -> "1250", 0.1 + 0.2 -> "0.30000000000000004".
std::string FormatPersisted(double value);
/// Round-trip text of a float for saves (7 digits when exact, else 9), always '.'.
std::string FormatPersisted(float value);

/// One decimal, invariant culture, for numbers inside keys: 1.25f -> "1.2", -0.04f -> "-0.0".
std::string FormatOneDecimalInvariant(float value);

/// Strict parse: optional sign, digits with at most one '.' or ',' separator, optional exponent
/// (E or e). Leading/trailing spaces, grouping marks and trailing garbage fail. "NaN",
/// "Infinity" and "-Infinity" parse to their values.
std::optional<double> TryParseDouble(std::string_view text);
std::optional<float> TryParseFloat(std::string_view text);
/// Optional sign and decimal digits only; fails on overflow of int.
std::optional<int> TryParseInt(std::string_view text);
std::optional<int64_t> TryParseInt64(std::string_view text);

/// Nearest whole number, halves to the even neighbour: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
double RoundHalfToEven(double value);
/// RoundHalfToEven, then saturated into int (NaN gives 0).
int RoundHalfToEvenToInt(double value);

}  // namespace Engine::NumberText
