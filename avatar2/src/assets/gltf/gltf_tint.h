#pragma once

#include <array>

namespace asset {

// Red, green and blue in sRGB encoding; scales the base colours of the default model.
using TintColor = std::array<float, 3>;

}  // namespace asset
