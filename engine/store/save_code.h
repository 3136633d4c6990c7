// Save codes: the whole preference store as one line of text a player can copy out of the
// game and paste back in (a backup, or a move to another browser or phone). The line is
// "LSAVE1:" + base64 of the store's document + ":" + its checksum, so a code cut short or
// mistyped is refused with a reason instead of loading half a game.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/store/prefs_backend.h"

namespace Engine {

class SaveCode {
 public:
  static constexpr std::string_view kPrefix = "LSAVE1:";

  static std::string Export(const PrefsData& data);

  struct Import {
    std::optional<PrefsData> data;
    /// Why the code was refused; empty when data holds the store.
    std::string problem;
  };
  /// Reads a code; spaces and line breaks a paste may add are ignored.
  static Import Read(std::string_view code);
};

}  // namespace Engine
