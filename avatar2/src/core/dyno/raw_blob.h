#pragma once

#include <cstddef>
#include <cstdint>

#include "core/dyno/ids.h"

namespace dyno {

// A view of value bytes; owns nothing. For one element of an array it covers that
// element only.
struct RawBlob {
  std::byte* data = nullptr;
  std::uint16_t size = 0;
  TypeID type = TypeID::None;
};

// A view of an array: the blob covers all elements.
struct ArrayView : RawBlob {
  std::uint16_t count = 0;
  std::uint16_t elementSize = 0;
};

}  // namespace dyno
