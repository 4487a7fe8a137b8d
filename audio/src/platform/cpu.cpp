#include "platform/cpu.h"

#include "platform/cpu_features.h"

namespace kyxa {

bool cpuHasAvx = platform::cpuFeatures().avx;

}  // namespace kyxa
