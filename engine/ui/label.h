// `Label`: an on-screen or in-world text. The text may hold rich-text tags (<color=...>, <b>);
// the front-end renders them. State only: nothing here lays text out.
#pragma once

#include <string>

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace Engine {

class Label final : public Component {
 public:
  /// Hidden while false.
  bool enabled = true;
  std::string text;
  /// Font asset name; empty for the front-end's default font.
  std::string fontName;
  float fontSize = 36.0f;
  Color color;
  /// Drawn in the 3D world at the object's place (a price over a building) instead of on the
  /// screen canvas.
  bool worldSpace = false;
};

}  // namespace Engine
