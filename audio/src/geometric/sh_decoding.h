#pragma once

#include <cstdint>

#include "platform/float_matrix.h"

namespace kyxa {

// The least-squares decoding matrix W = Y (Y^T Y)^-1 (directions x coefficients)
// of the direction set for `order`: the value at direction i of a field with
// coefficients c is the sum over k of W(i, k) c(k). False when Y^T Y cannot be
// inverted (orders above 14 on the 240-point set) or memory is short.
bool buildSHDecodingMatrix(std::uint64_t order, FloatMatrix& decoding);

}  // namespace kyxa
