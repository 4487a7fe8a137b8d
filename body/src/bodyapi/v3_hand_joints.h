// The V3 numbering's derived hand joints, shared by the V3 pose and the V3 skeleton.
#pragma once

#include "bodyapi/joint_numberings.h"
#include "bodyapi/pose_math.h"

namespace KYXBody {

// Derives the palm, the metacarpals of index, middle and ring, and the five tips of both
// hands from the V3 joints already in place; at(k) is V3 joint k's transform.
template <typename At>
void deriveV3HandJoints(At&& at) {
  constexpr int kWrist = 19, kPalm = 18, kThumbMetacarpal = 20;
  constexpr int kIndexMetacarpal = 24, kIndexProximal = 25, kMiddleMetacarpal = 29, kMiddleProximal = 30;
  constexpr int kRingMetacarpal = 34, kRingProximal = 35, kLittleMetacarpal = 39;
  constexpr int kDistals[] = {22, 27, 32, 37, 42};
  for (int side = 0; side < 2; ++side) {
    const int o = side * kV3HandStride;
    const kyxBodyTransform wrist = at(kWrist + o);
    const Vec3 w = positionOf(wrist);
    const Quat wq = orientationOf(wrist);
    auto p = [&](int joint) { return positionOf(at(joint + o)); };
    auto mid = [](Vec3 a, Vec3 b) { return 0.5f * (a + b); };
    at(kIndexMetacarpal + o) = makeTransform(mid(w + 0.4f * (p(kIndexProximal) - w), p(kThumbMetacarpal)), wq);
    Vec3 middle = mid(p(kThumbMetacarpal), p(kLittleMetacarpal));
    middle.y = 0.5f * (middle.y + p(kMiddleProximal).y);
    at(kMiddleMetacarpal + o) = makeTransform(middle, wq);
    at(kRingMetacarpal + o) = makeTransform(mid(w + 0.4f * (p(kRingProximal) - w), p(kLittleMetacarpal)), wq);
    at(kPalm + o) = makeTransform(w + 0.5f * (p(kMiddleProximal) - w), wq);
    for (int distal : kDistals) {
      const Vec3 a = p(distal - 1), b = p(distal);
      at(distal + 1 + o) = makeTransform(a + 1.5f * (b - a), orientationOf(at(distal + o)));
    }
  }
}

}  // namespace KYXBody
