/*
 * Vector, quaternion and matrix arithmetic for transforms. Matrices are stored row by row and act
 * on row vectors, so translation sits in elements 12 to 14 and multiply(a, b) applies a first.
 * Quaternions compose the other way round: multiplyQuaternions(a, b) applies b first. Mixing up
 * the two orders gives wrong poses without any error. Degenerate input gets a fixed result instead
 * of a failure, for example the identity matrix for a singular one.
 */
#include "math/transform_math.h"

#include <cmath>

namespace kyxavatar {

Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float length(Vector3 a) { return std::sqrt(dot(a, a)); }
// A zero vector has no direction and comes back unchanged, which avoids a division by zero.
Vector3 normalized(Vector3 a) {
  const float l = length(a);
  return l > 0 ? a * (1.0f / l) : a;
}

Vector3 positionOf(const AvatarTransform& t) { return {t.position[0], t.position[1], t.position[2]}; }
Quaternion orientationOf(const AvatarTransform& t) {
  return {t.orientation[0], t.orientation[1], t.orientation[2], t.orientation[3]};
}
void setPosition(AvatarTransform& t, Vector3 p) { t.position[0] = p.x, t.position[1] = p.y, t.position[2] = p.z; }
void setOrientation(AvatarTransform& t, Quaternion q) {
  t.orientation[0] = q.x, t.orientation[1] = q.y, t.orientation[2] = q.z, t.orientation[3] = q.w;
}
// The scale stays that of kIdentityTransform, as only position and orientation are written.
AvatarTransform makeTransform(Vector3 position, Quaternion orientation) {
  AvatarTransform t = kIdentityTransform;
  setPosition(t, position);
  setOrientation(t, orientation);
  return t;
}

// Scale multiplies whole rows, so it acts before the rotation, and translation comes last. With
// scale (2, 1, 1) and a quarter turn about z, orientation (0, 0, 0.7071, 0.7071), row 0 becomes
// (0, 2, 0): the point (1, 0, 0) lands at (0, 2, 0) plus the position. The formulas expect a unit
// quaternion.
Matrix4 matrixOf(const AvatarTransform& t) {
  const float x = t.orientation[0], y = t.orientation[1], z = t.orientation[2], w = t.orientation[3];
  const float rows[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)},
                            {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)},
                            {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)}};
  Matrix4 m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i * 4 + j] = t.scale[i] * rows[i][j];
  m[12] = t.position[0], m[13] = t.position[1], m[14] = t.position[2], m[15] = 1;
  return m;
}

Matrix4 matrixOf(Quaternion q) { return matrixOf(makeTransform({}, q)); }

Matrix4 translationMatrix(Vector3 p) { return matrixOf(makeTransform(p, {})); }

// With row vectors, the product takes a point through a and then through b, so a local matrix goes
// left of its parent's.
Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 m{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[i * 4 + k] * b[k * 4 + j];
      m[i * 4 + j] = sum;
    }
  return m;
}

Matrix4 inverse(const Matrix4& m) {
  // Cofactors of the transposed layout (the classic adjugate expansion).
  Matrix4 inv{};
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  // The determinant pairs row 0 of m with column 0 of the still unscaled cofactors, so it has to
  // be taken before the scaling loop.
  const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  // A singular matrix, or one whose determinant overflows, gives the identity; the caller is not
  // told.
  if (det == 0 || !std::isfinite(det)) return kIdentityMatrix;
  const float scale = 1.0f / det;
  for (float& value : inv) value *= scale;
  return inv;
}

Vector3 translationOf(const Matrix4& m) { return {m[12], m[13], m[14]}; }

Vector3 transformPoint(const Matrix4& m, Vector3 p) {
  Vector3 out{p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
              p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
  const float w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
  // The division matters only for matrices with a projective last column. A w of 0 would divide by
  // zero, so the point is returned undivided.
  return w != 0 && w != 1 ? out * (1.0f / w) : out;
}

namespace {

// Names the component that is taken straight from the square root; the other three are derived
// from it.
enum class QuaternionCase { kW, kX, kY, kZ };

// The quaternion of a rotation block r (r[i][j] row i, column j) by one of the four
// formulas, k the value the case was chosen by.
Quaternion quaternionByCase(const float r[3][3], QuaternionCase which, float k) {
  // For a rotation, k is 4c * c - 1 with c the chosen component, so h is its absolute value and v
  // is 1 / (4h). The identity has k = 3, h = 1 and v = 0.25. A k of -1 would make h zero, so
  // callers must choose a case well above that.
  const float h = 0.5f * std::sqrt(k + 1);
  const float v = 0.25f / h;
  switch (which) {
    case QuaternionCase::kW:
      return {(r[1][2] - r[2][1]) * v, (r[2][0] - r[0][2]) * v, (r[0][1] - r[1][0]) * v, h};
    case QuaternionCase::kX:
      return {h, (r[0][1] + r[1][0]) * v, (r[0][2] + r[2][0]) * v, (r[1][2] - r[2][1]) * v};
    case QuaternionCase::kY:
      return {(r[0][1] + r[1][0]) * v, h, (r[1][2] + r[2][1]) * v, (r[2][0] - r[0][2]) * v};
    case QuaternionCase::kZ:
      break;
  }
  return {(r[0][2] + r[2][0]) * v, (r[1][2] + r[2][1]) * v, h, (r[0][1] - r[1][0]) * v};
}

void rotationBlock(const Matrix4& m, float r[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = m[i * 4 + j];
}

}  // namespace

// Picks the component with the largest square. For a rotation the four candidates add up to 0, so
// the largest is at least 0 and h at least 0.5. A half turn about y has the diagonal (-1, 1, -1):
// ay is 3, the others are -1, and the result is (0, 1, 0, 0). The block must be free of scale,
// which is not removed here.
Quaternion quaternionOf(const Matrix4& m) {
  float r[3][3];
  rotationBlock(m, r);
  const float tr = r[0][0] + r[1][1] + r[2][2];
  const float ax = r[0][0] - r[1][1] - r[2][2];
  const float ay = r[1][1] - r[0][0] - r[2][2];
  const float az = r[2][2] - r[0][0] - r[1][1];
  QuaternionCase which = tr >= ax ? QuaternionCase::kW : QuaternionCase::kX;
  float k = tr >= ax ? tr : ax;
  if (ay > k) which = QuaternionCase::kY, k = ay;
  if (az > k) which = QuaternionCase::kZ, k = az;
  return quaternionByCase(r, which, k);
}

// Reduces a matrix to position and orientation; scale and shear are dropped, and the result has
// the identity's scale. A matrix with w of 0 or a flat rotation block gives the identity
// transform.
AvatarTransform matrixToTransform(const Matrix4& source) {
  const float w = source[15];
  float r[3][3];
  rotationBlock(source, r);
  const float det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                    r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                    r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
  if (w == 0 || det == 0) return kIdentityTransform;
  Matrix4 m = source;
  for (float& value : m) value /= w;
  Vector3 basis[3];
  for (int i = 0; i < 3; ++i) basis[i] = {m[i * 4], m[i * 4 + 1], m[i * 4 + 2]};
  // Gram-Schmidt in row order: row 0 keeps its direction, row 1 loses its share along row 0, and
  // row 2 its shares along both. Each step needs the earlier rows already at unit length.
  basis[0] = normalized(basis[0]);
  basis[1] = normalized(basis[1] - basis[0] * dot(basis[1], basis[0]));
  basis[2] = normalized(basis[2] - basis[0] * dot(basis[2], basis[0]) - basis[1] * dot(basis[2], basis[1]));
  // A mirrored basis is no rotation and has no quaternion. Negating three axes flips the sign of
  // the determinant: a mirror in x, (-1, 1, 1) on the diagonal, becomes (1, -1, -1), a half turn
  // about x.
  if (dot(basis[0], cross(basis[1], basis[2])) < 0)
    for (Vector3& axis : basis) axis = axis * -1.0f;
  float b[3][3];
  for (int i = 0; i < 3; ++i) b[i][0] = basis[i].x, b[i][1] = basis[i].y, b[i][2] = basis[i].z;
  // This is 4w * w, so the w formula is used while w is above about 0.005. Closer to a half turn
  // it would divide by almost nothing, and the largest diagonal element picks the axis instead.
  const float t = b[0][0] + b[1][1] + b[2][2] + 1;
  Quaternion q;
  if (t > 1e-4f)
    q = quaternionByCase(b, QuaternionCase::kW, t - 1);
  else if (b[0][0] > b[1][1] && b[0][0] > b[2][2])
    q = quaternionByCase(b, QuaternionCase::kX, b[0][0] - b[1][1] - b[2][2]);
  else if (b[1][1] > b[2][2])
    q = quaternionByCase(b, QuaternionCase::kY, b[1][1] - b[0][0] - b[2][2]);
  else
    q = quaternionByCase(b, QuaternionCase::kZ, b[2][2] - b[0][0] - b[1][1]);
  return makeTransform(translationOf(m), normalized(q));
}

Quaternion multiplyQuaternions(Quaternion a, Quaternion b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

float dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// Dividing by the squared length makes this the inverse for quaternions of other lengths too; at
// unit length it is the conjugate.
Quaternion inverse(Quaternion q) {
  const float n = dot(q, q);
  if (n == 0) return {};
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion normalized(Quaternion q) {
  const float l = std::sqrt(dot(q, q));
  // Written as a negation so that a NaN length also ends here.
  if (!(l > 0)) return {};
  return {q.x / l, q.y / l, q.z / l, q.w / l};
}

// Uses the conjugate as the inverse, so q must have unit length; a q of length 2 would also
// stretch v by 4.
Vector3 rotate(Vector3 v, Quaternion q) {
  const Quaternion p = multiplyQuaternions(multiplyQuaternions(q, {v.x, v.y, v.z, 0}), {-q.x, -q.y, -q.z, q.w});
  return {p.x, p.y, p.z};
}

Quaternion slerp(Quaternion a, Quaternion b, float t) {
  float d = dot(a, b);
  // q and -q are the same rotation, so flipping b makes the blend take the shorter arc.
  if (d < 0) b = {-b.x, -b.y, -b.z, -b.w}, d = -d;
  // Near d = 1 the sine below goes to 0, so a linear blend takes over. This also keeps a dot
  // product rounded above 1 away from acos.
  if (d > 0.9999999f)
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  const float theta = std::acos(d);
  const float s = std::sin(theta);
  // Halfway from the identity to a quarter turn about z, theta is 45 degrees and both weights are
  // 0.3827 / 0.7071 = 0.541, which gives z = 0.3827, a turn of 45 degrees.
  const float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
}

// The angle is in radians and the axis must have unit length, or the result will not.
Quaternion axisAngle(Vector3 axis, float angle) {
  const float s = std::sin(angle / 2);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2)};
}

}  // namespace kyxavatar
