/*
 * Copies the text out of each kept log line, so the result outlives a later clearing.
 */
#include "tests/support/log_capture.h"

#include "engine/core/log.h"

namespace TestSupport {

std::vector<std::string> LogTexts() {
  std::vector<std::string> texts;
  for (const Engine::LogLine& line : Engine::Log::Lines()) texts.push_back(line.text);
  return texts;
}

}  // namespace TestSupport
