#pragma once

#include <cstddef>
#include <span>

namespace platform {

// Fills out from the system's cryptographic random source; false when it failed.
bool fillSecureRandom(std::span<std::byte> out);

}  // namespace platform
