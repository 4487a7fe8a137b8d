#pragma once

#include <cmath>

// The math records of the interaction library. Quaternions are (x, y, z, w),
// taken as unit length and never renormalised.
namespace KYX {

struct Vector3 {
  float x = 0, y = 0, z = 0;

  friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vector3 operator*(float s, Vector3 a) { return a * s; }
  friend Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  friend bool operator==(Vector3, Vector3) = default;

  float length() const { return std::sqrt(x * x + y * y + z * z); }
  float squaredLength() const { return x * x + y * y + z * z; }
  // The vector divided by its length; a zero vector stays zero.
  Vector3 normalized() const {
    float l = length();
    return l == 0 ? *this : *this / l;
  }
};

inline float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3 cross(Vector3 a, Vector3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Above hi gives hi, below lo gives lo; unlike std::clamp defined for lo > hi.
inline float clampTo(float v, float lo, float hi) { return v > hi ? hi : (v < lo ? lo : v); }
inline float distance(Vector3 a, Vector3 b) { return (a - b).length(); }

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  friend bool operator==(Quaternion, Quaternion) = default;

  static Quaternion identity() { return {}; }
  Quaternion conjugate() const { return {-x, -y, -z, w}; }
  // Hamilton product this * other.
  Quaternion multiply(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  // q v q*.
  Vector3 rotate(Vector3 v) const {
    Quaternion p = multiply({v.x, v.y, v.z, 0}).multiply(conjugate());
    return {p.x, p.y, p.z};
  }
  // Turns local -Z onto direction and keeps local +Y on the side of up.
  static Quaternion lookRotation(Vector3 direction, Vector3 up);
};

struct Pose {
  Quaternion rotation;
  Vector3 position;

  friend bool operator==(const Pose&, const Pose&) = default;

  Pose inverse() const {
    Quaternion c = rotation.conjugate();
    return {c, c.rotate(-position)};
  }
};

}  // namespace KYX
