// Colours: `Color` (float channels 0..1) for materials, `Color32` (bytes) for image pixels.
#pragma once

#include <cstdint>

namespace Engine {

struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
  bool operator==(const Color&) const = default;
};

struct Color32 {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;
  bool operator==(const Color32&) const = default;
};

}  // namespace Engine
