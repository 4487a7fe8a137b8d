#pragma once

#include <array>

#include "kyxAvatar.h"

// The transform arithmetic of the avatar code. Matrices are row-major for row vectors:
// a point p maps to (p, 1) x M, rows 0 to 2 hold the turned and scaled axes and row 3
// the translation; in A x B, A acts first, so a child's world matrix is its local
// matrix times its parent's world matrix. Quaternion products are Hamilton products,
// the right factor acting first.
namespace kyxavatar {

struct Vector3 {
  float x = 0, y = 0, z = 0;
};

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
};

using Matrix4 = std::array<float, 16>;

inline constexpr Matrix4 kIdentityMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
inline constexpr AvatarTransform kIdentityTransform = {{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};

Vector3 operator+(Vector3 a, Vector3 b);
Vector3 operator-(Vector3 a, Vector3 b);
Vector3 operator*(Vector3 a, float s);
float dot(Vector3 a, Vector3 b);
Vector3 cross(Vector3 a, Vector3 b);
float length(Vector3 a);
// a unchanged when its length is 0.
Vector3 normalized(Vector3 a);

Vector3 positionOf(const AvatarTransform& transform);
Quaternion orientationOf(const AvatarTransform& transform);
void setPosition(AvatarTransform& transform, Vector3 position);
void setOrientation(AvatarTransform& transform, Quaternion orientation);
AvatarTransform makeTransform(Vector3 position, Quaternion orientation);

// Scale x rotation x translation.
Matrix4 matrixOf(const AvatarTransform& transform);
Matrix4 matrixOf(Quaternion orientation);
Matrix4 translationMatrix(Vector3 position);
Matrix4 multiply(const Matrix4& a, const Matrix4& b);
// The identity when the matrix cannot be inverted.
Matrix4 inverse(const Matrix4& m);
Vector3 translationOf(const Matrix4& m);
// The point (p, 1) x M, divided by its fourth component when that is not 0.
Vector3 transformPoint(const Matrix4& m, Vector3 p);
Quaternion quaternionOf(const Matrix4& m);
// The rotation, unit scale and translation of a matrix; skew, scale and perspective are
// dropped. The identity for a matrix whose bottom-right element or upper 3x3 determinant
// is 0.
AvatarTransform matrixToTransform(const Matrix4& m);

Quaternion multiplyQuaternions(Quaternion a, Quaternion b);
float dot(Quaternion a, Quaternion b);
// The conjugate divided by the squared length.
Quaternion inverse(Quaternion q);
Quaternion normalized(Quaternion q);
Vector3 rotate(Vector3 v, Quaternion q);
// Along the shortest arc; componentwise linear (not normalised) above a dot of 0.9999999.
Quaternion slerp(Quaternion a, Quaternion b, float t);
// The rotation of angle radians about a unit axis.
Quaternion axisAngle(Vector3 axis, float angle);

}  // namespace kyxavatar
