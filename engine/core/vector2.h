// `Vector2`: a 2D vector for screen-space things (joystick direction, touch positions, UI
// placement). Single precision like Vector3; x is screen right, y is screen up.
#pragma once

#include <cmath>

namespace Engine {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 One() { return {1.0f, 1.0f}; }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { return *this = *this + o; }
  Vector2& operator-=(Vector2 o) { return *this = *this - o; }
  constexpr bool operator==(const Vector2&) const = default;

  float SqrMagnitude() const { return x * x + y * y; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  /// Unit vector, or zero for a vector too short to have a direction.
  Vector2 Normalized() const {
    const float length = Magnitude();
    return length > 1e-5f ? *this / length : Zero();
  }
  /// The same direction, shortened to `maxLength` when longer. Divides by the length, so a
  /// vector clamped to 1 never has an axis beyond -1..1.
  Vector2 ClampedTo(float maxLength) const {
    const float length = Magnitude();
    return length > maxLength && length > 0.0f ? *this / length * maxLength : *this;
  }

  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  /// Linear interpolation, t not clamped.
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
};

inline constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

}  // namespace Engine
