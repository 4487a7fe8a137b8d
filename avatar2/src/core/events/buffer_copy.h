#pragma once

#include <cstdint>
#include <string_view>

#include "kyxAvatar2/kyxAvatar2_Event.h"

namespace events {

// Copies as much of the text as the buffer holds, then a terminating zero only when
// room is left; answers the characters copied. The buffer's size is not written.
std::uint64_t copyIntoBuffer(std::string_view text, kyxAvatar2DataBuffer& buffer);

}  // namespace events
