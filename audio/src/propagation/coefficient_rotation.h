#pragma once

#include <cstdint>

namespace kyxa {

struct EngineSettings;
struct CoefficientRecords;

// Rotates a set of coefficient records (rotation rows x, y, z, nine floats) at the
// lower of its own order and the context's largest rendering order, at most 5.
void rotateCoefficients(const EngineSettings& settings, const float rotation[9], const CoefficientRecords& in,
                        CoefficientRecords& out);

}  // namespace kyxa
