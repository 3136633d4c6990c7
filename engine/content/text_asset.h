// `TextAsset`: a text resource read from the content folder's text/ tree (a translation table,
// for instance), reached by name like any other asset. `StyleSheet`: a style sheet of its ui/
// tree, the look of the canvas widgets, which the front-end takes whole.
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

/// Not an asset: nothing in content names a sheet; a front-end applies every one, in file order.
struct StyleSheet {
  /// Its path in the content folder ("ui/base.css").
  std::string file;
  std::string text;
};

}  // namespace Engine
