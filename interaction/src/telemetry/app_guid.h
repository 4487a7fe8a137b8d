#pragma once

#include <cstdint>
#include <string>

namespace tacx::telemetry {

// The application run identifier: four draws of a linear congruential generator
// seeded with the time, in lower-case hexadecimal.
std::string generateAppGuid(std::uint32_t seed);

}  // namespace tacx::telemetry
