// `TextAsset`: a text resource read from the content folder's text/ tree (a translation table,
// for instance), reached by name like any other asset.
#pragma once

#include <string>

#include "engine/core/asset.h"

namespace Engine {

class TextAsset : public Asset {
 public:
  using Asset::Asset;
  /// The file's text as written, without a leading UTF-8 byte-order mark.
  std::string text;
};

}  // namespace Engine
