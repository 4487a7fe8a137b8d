#include <cstdint>

#include "direct_renderer/hrtf_data_set.h"
#include "platform/no_destructor.h"

namespace KyxHQ {

namespace builtin_hrtf {
// Synthesised at build time by tools/hrtf_sphere.
extern const std::int32_t kRingSizes[21];
extern const float kRingElevations[21];
extern const std::int32_t kDelays[726];
extern const float kResponses[363 * 2 * 128];
extern const float kCurves[2 * 81 * 256];
}  // namespace builtin_hrtf

// Never destroyed: renderers the host never destroyed may read it while the process
// ends.
const HRTFDataSet& builtinHRTFDataSet() {
  static const platform::NoDestructor<HRTFDataSet> set([] {
    HRTFDataSet s;
    s.symmetric = 0;
    s.sampleRate = 48000;
    s.shOrder = 8;
    s.shLength = 256;
    s.minElevation = -90;
    s.maxElevation = 90;
    s.ringCount = 21;
    s.ringSizes = builtin_hrtf::kRingSizes;
    s.responses = builtin_hrtf::kResponses;
    s.delays = builtin_hrtf::kDelays;
    s.shData = builtin_hrtf::kCurves;
    s.ringElevations = builtin_hrtf::kRingElevations;
    return s;
  }());
  return *set;
}

}  // namespace KyxHQ
