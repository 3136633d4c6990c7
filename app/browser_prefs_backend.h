// The browser's preference backend: the whole store as one document (prefs_document.h) in the
// page's localStorage. A save keeps the previous good copy beside it, and a copy that does not
// read is set aside under a time-stamped key rather than overwritten, as the native file does.
// Built only for the web.
#pragma once

#include <string>

#include "engine/store/prefs_backend.h"

namespace Lodestride {

class BrowserPrefsBackend : public Engine::PrefsBackend {
 public:
  static constexpr const char* kKey = "lodestride-prefs";
  static constexpr const char* kBackupKey = "lodestride-prefs.bak";
  static constexpr const char* kDamagedKey = "lodestride-prefs.damaged";

  Engine::PrefsLoad Load() override;
  bool Save(const Engine::PrefsData& data) override;
  std::string Describe() const override { return "the browser's localStorage"; }

 private:
  bool mainDamaged_ = false;
  // What the saved game held beside its values, written back by every save.
  Engine::PrefsKept kept_;
};

}  // namespace Lodestride
