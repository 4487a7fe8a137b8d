// Whether, seen from the head, the two hands' spheres overlap on the screen.
#include "quillet/hand_pose_synthesis.h"

#include <cmath>
#include <numbers>

namespace quillet {
namespace {

using Mat4 = std::array<std::array<double, 4>, 4>;
using Vec4 = std::array<double, 4>;

// Vectors are columns, so in product(a, b) the matrix b acts first.
Mat4 product(const Mat4& a, const Mat4& b) {
  Mat4 out{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) out[r][c] += a[r][k] * b[k][c];
  return out;
}

Vec4 apply(const Mat4& m, const Vec4& v) {
  Vec4 out{};
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) out[r] += m[r][k] * v[k];
  return out;
}

// Gauss-Jordan with partial pivoting; a singular matrix gives zeros.
Mat4 inverse(Mat4 m) {
  Mat4 inv{};
  for (int i = 0; i < 4; ++i) inv[i][i] = 1.0;
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
    // The zero matrix later yields 0/0 in divided, and the resulting NaN makes the final
    // comparison false, meaning no overlap.
    if (m[pivot][c] == 0.0) return Mat4{};
    std::swap(m[c], m[pivot]);
    std::swap(inv[c], inv[pivot]);
    const double scale = 1.0 / m[c][c];
    for (int k = 0; k < 4; ++k) m[c][k] *= scale, inv[c][k] *= scale;
    for (int r = 0; r < 4; ++r) {
      // Skipping the pivot row keeps its 1 in place; the other rows lose their entry in this
      // column.
      if (r == c || m[r][c] == 0.0) continue;
      const double factor = m[r][c];
      for (int k = 0; k < 4; ++k) m[r][k] -= factor * m[c][k], inv[r][k] -= factor * inv[c][k];
    }
  }
  return inv;
}

// The quaternion is x, y, z, w and must have unit length, or the matrix would also scale.
Mat4 rotationMatrix(const Quat& q) {
  const double x = q[0], y = q[1], z = q[2], w = q[3];
  return {{{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w), 0},
           {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w), 0},
           {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y), 0},
           {0, 0, 0, 1}}};
}

// A view from the eye toward the target, world up (0, 1, 0), looking along its -z axis.
Mat4 lookAt(const Vec3& eye, const Vec3& target) {
  // The eye and target must differ horizontally: otherwise s has zero length and the divisions
  // fail. The caller handles the vertical case itself.
  double f[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
  const double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  for (double& v : f) v /= fl;
  double s[3] = {-f[2], 0.0, f[0]};  // f x (0, 1, 0)
  const double sl = std::sqrt(s[0] * s[0] + s[2] * s[2]);
  for (double& v : s) v /= sl;
  const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
  auto dotEye = [&](const double* a) { return a[0] * eye[0] + a[1] * eye[1] + a[2] * eye[2]; };
  return {{{s[0], s[1], s[2], -dotEye(s)}, {u[0], u[1], u[2], -dotEye(u)}, {-f[0], -f[1], -f[2], dotEye(f)}, {0, 0, 0, 1}}};
}

Vec4 divided(const Vec4& v) { return {v[0] / v[3], v[1] / v[3], v[2] / v[3], 1.0}; }

}  // namespace

// Views the scene from the head toward the midpoint of the hands, projects both sphere centres,
// and estimates each sphere's screen radius from the local scale at its depth. The spheres overlap
// when the radii add up to more than the distance between the centres.
bool HandPoseSynthesis::handsOccludeEachOther(const InputFrame& frame) const {
  Vec3 centres[2] = {toVec3(frame.handSpheres[0].centre), toVec3(frame.handSpheres[1].centre)};
  const Vec3 head = toVec3(frame.head.position);
  const Vec3 mid = {(centres[0][0] + centres[1][0]) * 0.5f, (centres[0][1] + centres[1][1]) * 0.5f,
                    (centres[0][2] + centres[1][2]) * 0.5f};
  // A midpoint at the head gives no viewing direction, so the answer is no overlap.
  bool sameAsHead = true;
  for (int i = 0; i < 3; ++i) sameAsHead = sameAsHead && std::fabs(mid[i] - head[i]) <= 1e-5f;
  if (sameAsHead) return false;
  // Centres exactly at the origin are nudged apart in opposite directions, so two of them do not
  // coincide. The midpoint was taken before this.
  for (int h = 0; h < 2; ++h)
    if (centres[h] == Vec3{0.0f, 0.0f, 0.0f}) centres[h][1] = h == 0 ? -1e-5f : 1e-5f;

  Mat4 view;
  if (std::fabs(mid[0] - head[0]) >= 1e-5f || std::fabs(mid[2] - head[2]) >= 1e-5f) {
    view = lookAt(head, mid);
  } else {
    const Vec3 headX = rotateVector(toQuat(frame.head.rotation), {1.0f, 0.0f, 0.0f});
    // Here the hands lie straight above or below the head. With the head above and its x axis
    // along world x, +90 degrees carries down onto -z, the direction the view looks along.
    const float angle = head[1] > mid[1] ? std::numbers::pi_v<float> / 2.0f : -std::numbers::pi_v<float> / 2.0f;
    view = rotationMatrix(axisAngleQuaternion(headX, angle));
  }
  Mat4 projectionMatrix;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) projectionMatrix[r][c] = projection[r][c];
  const Mat4 viewProjection = product(projectionMatrix, view);
  const Mat4 unproject = inverse(viewProjection);

  Vec4 projected[2];
  double scale[2];
  for (int h = 0; h < 2; ++h) {
    projected[h] = divided(apply(viewProjection, {centres[h][0], centres[h][1], centres[h][2], 1.0}));
    // A point 0.1 to the side on the screen is taken back into the world at the same depth. If it
    // lands 0.05 from the centre, one world unit spans 2 screen units there, before
    // occlusionRadiusScale is applied.
    const Vec4 aside = divided(apply(unproject, {projected[h][0] + 0.1, projected[h][1], projected[h][2], 1.0}));
    const double dx = aside[0] - centres[h][0], dy = aside[1] - centres[h][1], dz = aside[2] - centres[h][2];
    scale[h] = 0.1 * occlusionRadiusScale / std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  const double screenDistance =
      std::hypot(projected[0][0] - projected[1][0], projected[0][1] - projected[1][1]);
  // Spheres that merely touch do not count as overlapping.
  return frame.handSpheres[0].radius * scale[0] + frame.handSpheres[1].radius * scale[1] > screenDistance;
}

}  // namespace quillet
