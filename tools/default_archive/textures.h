#pragma once

#include <array>
#include <cstdint>
#include <vector>

// A small RGBA texture as PNG bytes: two tones in a checker of 2 x 2 texel cells, so
// that a renderer shows where the texture coordinates run.
std::vector<std::uint8_t> checkerPng(int size, const std::array<std::uint8_t, 4>& light,
                                     const std::array<std::uint8_t, 4>& dark);
