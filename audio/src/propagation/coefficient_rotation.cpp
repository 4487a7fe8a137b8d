/*
 * Looks up a rotation routine in a table by order; the minimum with 5 keeps the index at 5 or
 * below.
 */
#include <algorithm>

#include "geometric/geometric_audio_context.h"
#include "rendering/sh/sh_rotation_records.h"

namespace kyxa {

void GeometricAudioContext::rotateCoefficients(const float rotation[9], const CoefficientRecords& in,
                                               CoefficientRecords& out) const {
  const std::uint64_t order = std::min<std::uint64_t>({settings_.largerOrder, in.order, 5});
  rotateCoefficientRecords[order](rotation, in, out);
}

}  // namespace kyxa
