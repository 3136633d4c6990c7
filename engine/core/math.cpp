/*
 * Implements the rotation and interpolation helpers on plain floats. Angles enter and leave in
 * degrees and are converted to radians for the trigonometry. Rotations are built as unit
 * quaternions, and results are normalized again so rounding does not build up; degenerate input
 * falls back to zero or identity instead of dividing by nearly nothing.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <numbers>

namespace Engine {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

Quaternion Normalize(Quaternion q) {
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (length < 1e-12f) return Quaternion::Identity();
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}

float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

}  // namespace

Vector3 Vector3::Normalized() const {
  const float length = Magnitude();
  return length > 1e-5f ? *this / length : Zero();
}

Vector3 Vector3::Cross(Vector3 a, Vector3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  const Vector3 unit = axis.Normalized();
  // Quaternions hold half the angle: 90 degrees about up gives y and w of about 0.707. A zero axis
  // leaves no rotation.
  const float half = degrees * kDegToRad * 0.5f;
  const float s = std::sin(half);
  return Normalize({unit.x * s, unit.y * s, unit.z * s, std::cos(half)});
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
  // A product applies its right factor first, so z stands last.
  return AngleAxis(yDegrees, Vector3::Up()) * AngleAxis(xDegrees, Vector3::Right()) *
         AngleAxis(zDegrees, Vector3::Forward());
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = forward.Normalized();
  if (f == Vector3::Zero()) return Identity();
  Vector3 r = Vector3::Cross(up, f).Normalized();
  // With forward straight up, the cross product with up is zero. Forward then stands in for up and
  // gives r = (-1, 0, 0).
  if (r == Vector3::Zero()) r = Vector3::Cross(Vector3::Forward(), f).Normalized();
  const Vector3 u = Vector3::Cross(f, r);
  // Rotation matrix with columns r, u, f turned into a quaternion.
  const float trace = r.x + u.y + f.z;
  Quaternion q;
  // The branches pick a component that is well away from zero, because s is the divisor. For
  // identity the trace is 3, s is 4 and w is 1.
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
  } else if (r.x > u.y && r.x > f.z) {
    const float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
    q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
  } else if (u.y > f.z) {
    const float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
    q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
  } else {
    const float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
    q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
  }
  return Normalize(q);
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // q and -q are the same rotation, hence the absolute value. The cap keeps rounding from pushing
  // acos out of its domain.
  const float dot = std::min(std::fabs(Dot(a, b)), 1.0f);
  // Angles under roughly 0.16 degrees read as 0, which lets RotateTowards land exactly on its
  // target.
  return dot > 1.0f - 1e-6f ? 0.0f : std::acos(dot) * 2.0f * kRadToDeg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Clamp01(t);
  float dot = Dot(a, b);
  // Negating b keeps the same rotation but takes the shorter arc.
  if (dot < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  // Near 1, sin(theta) approaches zero and the division below would lose precision, so a
  // normalized linear blend is used.
  if (dot > 0.9995f) {
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t});
  }
  const float theta = std::acos(dot);
  const float sa = std::sin((1.0f - t) * theta) / std::sin(theta);
  const float sb = std::sin(t * theta) / std::sin(theta);
  return Normalize({a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb,
                    a.w * sa + b.w * sb});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // With 90 degrees to go and a limit of 30, t is 1/3.
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Quaternion::operator*(Quaternion o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
          w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Rotates without building a matrix; the quaternion must have unit length.
Vector3 Quaternion::operator*(Vector3 v) const {
  const Vector3 u{x, y, z};
  const Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * w + Vector3::Cross(u, t);
}

Vector3 Quaternion::EulerAngles() const {
  auto wrap = [](float degrees) {
    // fmod keeps the sign, so -90 stays -90 and becomes 270 below.
    float d = std::fmod(degrees, 360.0f);
    return d < 0.0f ? d + 360.0f : d;
  };
  // Rounding can push this slightly past 1, where asin would give NaN.
  const float sinX = Clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
  const float ex = std::asin(sinX);
  const float ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
  const float ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
  return {wrap(ex * kRadToDeg), wrap(ey * kRadToDeg), wrap(ez * kRadToDeg)};
}

float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
// If low exceeds high, low wins.
float Clamp(float value, float low, float high) { return std::max(low, std::min(high, value)); }

float MoveTowards(float current, float target, float maxDelta) {
  // Returning the target itself avoids overshoot: from 9.8 toward 10 by 0.5 gives exactly 10.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace Engine
