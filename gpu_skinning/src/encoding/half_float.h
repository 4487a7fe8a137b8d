#pragma once

#include <cstdint>

namespace KYX::GpuSkinning {

// IEEE 754 binary16 of a float, rounded to nearest even; overflow gives infinity,
// NaN stays NaN.
std::uint16_t floatToHalf(float value);

}  // namespace KYX::GpuSkinning
