// A preference backend that keeps its values in memory: the default of every test, and a way to
// start a test from a given saved store and to look at what the store saved.
#pragma once

#include "engine/store/prefs_backend.h"

namespace Engine {

class MemoryPrefsBackend : public PrefsBackend {
 public:
  /// Load answers `saved` until the first save.
  explicit MemoryPrefsBackend(PrefsData saved = {});

  PrefsLoad Load() override;
  bool Save(const PrefsData& data) override;
  std::string Describe() const override;

  /// The data of the last successful save (or the initial data).
  const PrefsData& SavedData() const { return saved_; }
  int SaveCount() const { return saveCount_; }
  /// While set, every save fails (and logs), so tests can see what a failed save leaves.
  void SetSavesFail(bool fail) { savesFail_ = fail; }

 private:
  PrefsData saved_;
  int saveCount_ = 0;
  bool savesFail_ = false;
};

}  // namespace Engine
