// `LODESTRIDE_ASSERT(condition, message)`: a check of an internal invariant of the engine. A
// broken one prints where and why, then aborts. It is compiled only into checking builds
// (Debug, and the sanitizer build of `make test-sanitize`, which define LODESTRIDE_ASSERTIONS);
// everywhere else, the measured builds included, it compiles away, condition and all. Bad
// content, saves or input are never asserted: they get a logged error.
#pragma once

#ifdef LODESTRIDE_ASSERTIONS
#include <cstdio>
#include <cstdlib>
#define LODESTRIDE_ASSERT(condition, message)                                                    \
  ((condition) ? (void)0                                                                         \
               : (std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", __FILE__, __LINE__, \
                               message, #condition),                                             \
                  std::abort()))
#else
#define LODESTRIDE_ASSERT(condition, message) ((void)0)
#endif
