// The preference store as one JSON document, the form every backend keeps it in:
//   {"format":"lodestride-prefs","version":1,"ints":{..},"floats":{..},"strings":{..}}
// Floats are written so they read back bit for bit; infinities and NaN as the texts "Infinity",
// "-Infinity" and "NaN". The native file, the browser's localStorage and a player's save code
// all hold this text. Values that did not read sit in "setAside" as texts, and top-level keys
// of another make are written back as they came.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/prefs_backend.h"

namespace Engine {

/// The document of `data`, one entry a line, then what `kept` holds; a key or text that is not
/// valid UTF-8 is written with its bad bytes replaced and a warning in the log.
std::string WritePrefsDocument(const PrefsData& data, const PrefsKept& kept = {});

/// What a document read gave beside its values: what it set aside and why, once per value.
struct PrefsDocumentRead {
  PrefsKept kept;
  std::vector<std::string> errors;    ///< values that did not read, each set aside
  std::vector<std::string> warnings;  ///< values read as what they obviously mean, unknown keys
};

/// Fills `data` from `text`; answers what is wrong with the text as a whole (naming the line and
/// column, or the section), or nothing when it was read. A single value that does not read
/// (a number beyond range, a text among the ints) costs only that value: it goes to `read.kept`
/// with a line in `read.errors`. Without `read`, those lines go to the log. A text nested deeper
/// than 100 levels is refused whole: no store is, and writing such a value back would take the
/// stack.
std::optional<std::string> ReadPrefsDocument(std::string_view text, PrefsData& data,
                                             PrefsDocumentRead* read = nullptr);

}  // namespace Engine
