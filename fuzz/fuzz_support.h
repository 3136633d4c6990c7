// What the fuzz targets share: a check that stops the run naming the promise the game broke (a
// sanitizer report is the other way a target fails), the input as text, a scratch folder of
// the process's own, and a fresh start of the statics, store and log before each input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace Fuzz {

[[noreturn]] inline void Fail(const char* file, int line, const std::string& what) {
  std::fprintf(stderr, "%s:%d: %s\n", file, line, what.c_str());
  std::fflush(stderr);
  std::abort();
}

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// The shipped content folder of the tree the target was built from.
inline std::string ContentFolder() { return LODESTRIDE_SOURCE_DIR "/content"; }

/// A folder under $TMPDIR (or /tmp) made once per process and removed at its exit.
const std::string& ScratchFolder();

/// As a new process starts: every static reset, a store in memory, an empty muted log.
void FreshGame();

}  // namespace Fuzz

/// Stops the run when `condition` does not hold; `what` (a std::string expression) is only
/// worked out then.
#define FUZZ_EXPECT(condition, what)                                                        \
  do {                                                                                       \
    if (!(condition)) ::Fuzz::Fail(__FILE__, __LINE__, std::string(#condition ": ") + (what)); \
  } while (false)
