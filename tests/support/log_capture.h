// Test helpers for reading what the engine log received during one test.
#pragma once

#include <string>
#include <vector>

namespace TestSupport {

/// Texts of every kept log line, oldest first.
std::vector<std::string> LogTexts();

}  // namespace TestSupport
