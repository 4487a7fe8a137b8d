// Small pose arithmetic on the body API's transforms: quaternions x, y, z, w, Hamilton
// products with the parent first.
#pragma once

#include "kyxBodyRecords.h"

namespace KYXBody {

struct Vec3 {
  float x, y, z;
};
struct Quat {
  float x, y, z, w;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(float s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }

Quat multiply(Quat a, Quat b);
// Conjugate over the squared norm; all zero for a zero quaternion.
Quat inverse(Quat q);
Vec3 rotate(Quat q, Vec3 v);

inline Vec3 positionOf(const kyxBodyTransform& t) { return {t.position[0], t.position[1], t.position[2]}; }
inline Quat orientationOf(const kyxBodyTransform& t) {
  return {t.orientation[0], t.orientation[1], t.orientation[2], t.orientation[3]};
}
void setPosition(kyxBodyTransform& t, Vec3 p);
void setOrientation(kyxBodyTransform& t, Quat q);
void setUnitScale(kyxBodyTransform& t);

kyxBodyTransform identityTransform();
kyxBodyTransform makeTransform(Vec3 position, Quat orientation);

// The parent's position and orientation applied to the local ones; scale 1.
kyxBodyTransform composeTransforms(const kyxBodyTransform& parent, const kyxBodyTransform& local);
// inverse(parent) times child, both as rigid transforms; scale 1.
kyxBodyTransform relativeTransform(const kyxBodyTransform& parent, const kyxBodyTransform& child);

}  // namespace KYXBody
