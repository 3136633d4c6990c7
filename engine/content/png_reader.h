// `PngReader`: turns PNG files (terrain diagrams, sprites) into 32-bit RGBA pixels, bottom row
// first, through Debian's stb_image. Anything that is not a PNG, is damaged, or is larger than
// 8192 x 8192 pixels is refused with a message saying which. Before anything is allocated the
// chunks are walked (every claimed length and checksum checked against the file) and the size
// the header claims is checked against the limit and against what its image data can inflate
// to, so a hostile header cannot make us allocate gigabytes: no file of 1 KB costs 64 MB.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/view/render_assets.h"

namespace Engine {

class PngReader {
 public:
  static constexpr int kMaxSide = 8192;

  struct Result {
    /// Set exactly when `error` is empty.
    std::optional<Image> image;
    std::string error;
  };

  static Result Decode(std::string_view bytes);
  /// Reads and decodes the file at `path`; a file that cannot be opened is an error too.
  static Result ReadFile(const std::string& path);
};

}  // namespace Engine
