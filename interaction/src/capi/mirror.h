#pragma once

#include "core/kyx_math.h"
#include "tacx_kit.h"

namespace tacx::capi {

// The host's frame is the library's reflected across the XY plane: position z and
// quaternion z and w change sign (exact sign flips, their own inverse).
inline KYX::Pose fromHost(const tacx_Pose& p) { return {{p.qx, p.qy, -p.qz, -p.qw}, {p.px, p.py, -p.pz}}; }
inline tacx_Pose toHost(const KYX::Pose& p) {
  return {p.rotation.x, p.rotation.y, -p.rotation.z, -p.rotation.w, p.position.x, p.position.y, -p.position.z};
}
inline KYX::Vector3 fromHost(const tacx_Vector3& v) { return {v.x, v.y, -v.z}; }
inline tacx_Vector3 toHost(KYX::Vector3 v) { return {v.x, v.y, -v.z}; }
inline KYX::Quaternion mirrored(KYX::Quaternion q) { return {q.x, q.y, -q.z, -q.w}; }
// Sizes and extents cross unmirrored.
inline KYX::Vector3 sizeFromHost(const tacx_Vector3& v) { return {v.x, v.y, v.z}; }

inline constexpr int kOk = 0;
inline constexpr int kFailed = -1;

}  // namespace tacx::capi
