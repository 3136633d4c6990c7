// `AudioClip`: one sound as content names it. The core never decodes it; it only needs to say
// which sound to play and for how long it lasts. Each clip comes in two encodings side by side,
// so every browser finds one it can play: Ogg Opus (.ogg) and AAC (.m4a, for Safari).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace Engine {

class AudioClip : public Asset {
 public:
  using Asset::Asset;

  /// The encodings every clip comes in, as file extensions.
  static constexpr std::array<const char*, 2> kEncodings = {".ogg", ".m4a"};
  /// Where clip files lie in a content folder, so a front-end can serve that folder whole.
  static constexpr const char* kFolder = "sounds/";

  /// The sound's file in the content folder without its extension ("sounds/mine_1").
  std::string file;
  /// Seconds of one play at pitch 1.
  float length = 0.0f;

  /// What a content check finds wrong that the clip can tell alone: no file, a file outside
  /// sounds/, a length below zero. Whether the files exist is the content folder's question.
  std::vector<std::string> Problems() const override;
};

}  // namespace Engine
