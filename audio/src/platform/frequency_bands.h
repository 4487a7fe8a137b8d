#pragma once

#include <cstdint>
#include <vector>

namespace kyxa {

// Bands log-spaced between two frequencies: each with its centre and its upper edge.
class FrequencyBands {
 public:
  struct Band {
    float centre;
    float edge;
  };

  FrequencyBands(std::int32_t count, float low, float high);
  // Upper edges at the geometric means of neighbouring centres; the last band
  // reaches to 20 kHz at least.
  void computeEdges();
  static void computeEdges(std::vector<Band>& bands);

  std::int32_t count() const { return std::int32_t(bands_.size()); }
  float centre(std::int32_t i) const { return bands_[std::size_t(i)].centre; }
  float edge(std::int32_t i) const { return bands_[std::size_t(i)].edge; }

 private:
  std::vector<Band> bands_;
};

// The direct renderer's four bands, centred log-spaced between 40 Hz and 15 kHz:
// built once, at the first call.
const FrequencyBands& engineBands();

}  // namespace kyxa
