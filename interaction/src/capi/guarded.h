#pragma once

#include <cstdint>

#include "capi/mirror.h"

namespace tacx::capi {

// Runs an export's body; an exception (allocation failure) answers -1 instead of
// crossing the boundary.
template <class Body>
std::int32_t guarded(Body body) noexcept {
  try {
    return body();
  } catch (...) {
    return kFailed;
  }
}

}  // namespace tacx::capi
