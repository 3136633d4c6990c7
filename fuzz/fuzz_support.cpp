/*
 * The scratch folder comes into being on the first ScratchFolder call, which also books its
 * removal, while FreshGame touches no files and can run before each input.
 */
#include "fuzz/fuzz_support.h"

#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"

namespace Fuzz {
namespace {

std::string MakeScratchFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset; mkdtemp then overwrites the six X's in place, so the string
  // returned is the real folder name.
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/lodestride-fuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) Fail(__FILE__, __LINE__, "cannot make a scratch folder " + pattern);
  return pattern;
}

void RemoveScratchFolder() {
  std::error_code ignored;
  // The error_code overload reports failure without throwing, since an exception leaving an exit
  // handler would terminate the process.
  std::filesystem::remove_all(ScratchFolder(), ignored);
}

}  // namespace

const std::string& ScratchFolder() {
  static const std::string folder = MakeScratchFolder();
  // Registered once the folder's name is made, so it runs before the name is destroyed.
  static const bool removedAtExit = std::atexit(RemoveScratchFolder) == 0;
  (void)removedAtExit;
  return folder;
}

void FreshGame() {
  Engine::Statics::ResetAll();
  Engine::Prefs::UseBackend(std::make_unique<Engine::MemoryPrefsBackend>());
  Engine::Log::SetEcho(false);
  // Cleared last, so messages logged by the steps above are dropped too.
  Engine::Log::Clear();
}

}  // namespace Fuzz
