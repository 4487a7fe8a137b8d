#include "platform/frequency_bands.h"

#include <algorithm>
#include <cmath>

#include "platform/no_destructor.h"

namespace kyxa {

FrequencyBands::FrequencyBands(std::int32_t count, float low, float high) : bands_(std::size_t(std::max(count, 0))) {
  const float lnLow = std::log(low), lnHigh = std::log(high);
  for (std::size_t i = 0; i < bands_.size(); ++i)
    bands_[i].centre = std::exp(lnLow + (lnHigh - lnLow) * (float(i) + 0.5f) / float(count));
  computeEdges();
}

// Never destroyed: a job of a context the host never destroyed may read it while the
// process ends.
const FrequencyBands& engineBands() {
  static const platform::NoDestructor<FrequencyBands> bands(4, 40, 15000);
  return *bands;
}

void FrequencyBands::computeEdges() { computeEdges(bands_); }

void FrequencyBands::computeEdges(std::vector<Band>& bands) {
  if (bands.empty()) return;
  for (std::size_t i = 0; i + 1 < bands.size(); ++i)
    bands[i].edge = std::exp(0.5f * std::log(bands[i].centre * bands[i + 1].centre));
  bands.back().edge = std::max(bands.back().centre, 20000.0f);
}

}  // namespace kyxa
