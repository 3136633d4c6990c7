/*
 * Checks a clip's own fields and returns one readable message per problem found, or an empty list.
 */
#include "engine/platform/audio_clip.h"

#include "engine/core/number_text.h"

namespace Engine {

std::vector<std::string> AudioClip::Problems() const {
  std::vector<std::string> problems;
  if (file.empty()) {
    problems.push_back("AudioClip.file: a clip names its sound file, as \"sounds/mine_1\"");
  } else if (file.rfind(kFolder, 0) != 0) {
    // Searching backwards from position 0 can match only a prefix, so "old/sounds/x" is reported
    // too.
    problems.push_back("AudioClip.file: '" + file + "' lies outside " + kFolder +
                       ", where the page looks for sounds");
  }
  if (length < 0.0f) {
    problems.push_back("AudioClip.length: " + NumberText::FormatPersisted(length) + " is below 0");
  }
  return problems;
}

}  // namespace Engine
