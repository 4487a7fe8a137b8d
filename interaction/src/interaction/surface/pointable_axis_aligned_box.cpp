/*
 * Answers ray and closest-point queries against a world-aligned box held as min, max, center and
 * extents together. Every change of shape runs through setBounds, which recomputes center and
 * extents, so the queries can read whichever form suits them. Both queries take their normal from
 * closestFace and faceNormal, so the face numbering of those two and of the switch in
 * closestSurfacePoint must stay in step.
 */
#include "interaction/surface/pointable_axis_aligned_box.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tacx::interaction::surface {

PointableAxisAlignedBox::PointableAxisAlignedBox(KYX::Vector3 center, KYX::Vector3 size) {
  KYX::Vector3 extents = size * 0.5f;
  setBounds(center - extents, center + extents);
}

void PointableAxisAlignedBox::setBounds(KYX::Vector3 min, KYX::Vector3 max) {
  bounds_.min = min;
  bounds_.max = max;
  // Corners in the wrong order give negative extents but a correct center: min (1, 1, 1) and max
  // (0, 2, 0) give extents (-0.5, 0.5, -0.5) and center (0.5, 1.5, 0.5).
  bounds_.extents = (max - min) * 0.5f;
  bounds_.center = min + bounds_.extents;
}

void PointableAxisAlignedBox::setCentroidAndSize(KYX::Vector3 center, KYX::Vector3 size) {
  setBounds(center - size * 0.5f, center + size * 0.5f);
}

int PointableAxisAlignedBox::closestFace(KYX::Vector3 point) const {
  KYX::Vector3 d = point - bounds_.center;
  const KYX::Vector3& e = bounds_.extents;
  // Each entry is the signed distance past one face, positive outside, so the largest picks the
  // face. With extents of 1 and a point 0.9 along x from the center, entry 1 is -0.1 and the rest
  // are -1 or less.
  std::array<float, 6> faces{-d.x - e.x, d.x - e.x, -d.y - e.y, d.y - e.y, -d.z - e.z, d.z - e.z};
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    if (faces[i] >= faces[best]) best = i;
  }
  return best;
}

KYX::Vector3 PointableAxisAlignedBox::faceNormal(int face) {
  static constexpr std::array<KYX::Vector3, 6> normals{
      KYX::Vector3{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
  return normals[face];
}

bool PointableAxisAlignedBox::raycast(const SurfaceRay& ray, SurfaceHit& hit, float maxDistance) const {
  auto slab = [](float min, float max, float origin, float direction) {
    // A zero direction component gives infinities of opposite sign while the origin lies strictly
    // between the two faces, so that axis does not limit the ray.
    float t1 = (min - origin) / direction;
    float t2 = (max - origin) / direction;
    return std::pair{std::min(t1, t2), std::max(t1, t2)};
  };
  auto [nx, fx] = slab(bounds_.min.x, bounds_.max.x, ray.origin.x, ray.direction.x);
  auto [ny, fy] = slab(bounds_.min.y, bounds_.max.y, ray.origin.y, ray.direction.y);
  auto [nz, fz] = slab(bounds_.min.z, bounds_.max.z, ray.origin.z, ray.direction.z);
  float tNear = std::max({nx, ny, nz});
  float tFar = std::min({fx, fy, fz});
  // A negative tFar puts the whole box behind the origin; tNear above tFar means the three spans
  // share no point.
  if (tFar < 0 || tNear > tFar) return false;
  float t = tNear;  // negative when the origin is inside: the entry face behind it
  if (maxDistance > 0 && t > maxDistance) return false;
  KYX::Vector3 point = ray.origin + ray.direction * t;
  hit = {point, faceNormal(closestFace(point)), t};
  return true;
}

bool PointableAxisAlignedBox::closestSurfacePoint(KYX::Vector3 point, SurfaceHit& hit,
                                                  float maxDistance) const {
  const auto& [min, max, center, extents] = bounds_;
  KYX::Vector3 c{KYX::clampTo(point.x, min.x, max.x), KYX::clampTo(point.y, min.y, max.y),
                 KYX::clampTo(point.z, min.z, max.z)};
  bool inside = point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y &&
                point.z >= min.z && point.z <= max.z;
  int face = closestFace(point);
  // Clamping leaves an inside point where it is, so one coordinate is moved onto the chosen face.
  if (inside) {
    switch (face) {
      case 0: c.x = min.x; break;
      case 1: c.x = max.x; break;
      case 2: c.y = min.y; break;
      case 3: c.y = max.y; break;
      case 4: c.z = min.z; break;
      default: c.z = max.z; break;
    }
  }
  hit = {c, faceNormal(face), (c - point).length()};
  return !(maxDistance > 0 && hit.distance > maxDistance);
}

}  // namespace tacx::interaction::surface
