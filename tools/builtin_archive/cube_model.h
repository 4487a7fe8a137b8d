#pragma once

#include <cstdint>
#include <vector>

// The default model: a red cube of edge 1 centred on the origin, as a GLB file.
std::vector<std::uint8_t> cubeModelGlb();
