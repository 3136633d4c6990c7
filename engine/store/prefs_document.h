// The preference store as one JSON document, the form every backend keeps it in:
//   {"format":"lodestride-prefs","version":1,"ints":{..},"floats":{..},"strings":{..}}
// Floats are written so they read back bit for bit; infinities and NaN as the texts "Infinity",
// "-Infinity" and "NaN". The native file, the browser's localStorage and a player's save code
// all hold this text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/store/prefs_backend.h"

namespace Engine {

/// The document of `data`, one entry a line; a key or text that is not valid UTF-8 is written
/// with its bad bytes replaced and a warning in the log.
std::string WritePrefsDocument(const PrefsData& data);
/// Fills `data` from `text`; answers what is wrong with the text (naming the line and column,
/// or the section and key), or nothing when it was read whole.
std::optional<std::string> ReadPrefsDocument(std::string_view text, PrefsData& data);

}  // namespace Engine
