#include "propagation/coefficient_rotation.h"

#include <algorithm>

#include "geometric/context_settings.h"
#include "rendering/sh/sh_rotation_records.h"

namespace kyxa {

void rotateCoefficients(const EngineSettings& settings, const float rotation[9], const CoefficientRecords& in,
                        CoefficientRecords& out) {
  const std::uint64_t order = std::min<std::uint64_t>({settings.largerOrder, in.order, 5});
  rotateCoefficientRecords[order](rotation, in, out);
}

}  // namespace kyxa
