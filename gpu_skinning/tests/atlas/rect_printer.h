/*
 * Lets gtest print a Rect as (x, y, width, height), found by argument-dependent lookup in the
 * namespace of Rect.
 */
#pragma once

#include <ostream>

#include "atlas/rect.h"

namespace KYX::GpuSkinning {

inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

}  // namespace KYX::GpuSkinning
