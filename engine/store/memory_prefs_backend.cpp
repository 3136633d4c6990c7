/*
 * Holds the saved preferences as a plain member: Load hands out a copy, and Save overwrites it and
 * counts, unless saves are set to fail, which changes neither.
 */
#include "engine/store/memory_prefs_backend.h"

#include <utility>

#include "engine/core/log.h"

namespace Engine {

MemoryPrefsBackend::MemoryPrefsBackend(PrefsData saved) : saved_(std::move(saved)) {}

PrefsLoad MemoryPrefsBackend::Load() { return PrefsLoad{saved_, {}, {}, {}}; }

bool MemoryPrefsBackend::Save(const PrefsData& data) {
  if (savesFail_) {
    Log::Error("prefs: cannot save to memory: saves are set to fail");
    return false;
  }
  saved_ = data;
  ++saveCount_;
  return true;
}

std::string MemoryPrefsBackend::Describe() const { return "memory"; }

}  // namespace Engine
