#include "engine/core/culture.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/statics.h"

namespace Engine {
namespace {

// Function-local so a number shown during another file's static set-up still sees '.'.
StaticValue<char>& Separator() {
  static StaticValue<char> separator{'.'};
  return separator;
}

}  // namespace

char Culture::DecimalSeparator() { return Separator(); }

bool Culture::SetDecimalSeparator(char separator) {
  if (separator != '.' && separator != ',') {
    Log::Warning(std::string("Culture: decimal separator '") + separator +
                 "' refused; only '.' or ',' are allowed");
    return false;
  }
  Separator() = separator;
  return true;
}

}  // namespace Engine
