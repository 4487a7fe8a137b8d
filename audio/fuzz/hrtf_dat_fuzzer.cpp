// Dat-layout HRTF files as kyxAudio_HRTFReadMemoryDat reads them: through a memory
// serializer that knows no size, so every count in the file is checked only by the
// bytes that follow it.
#include <cstddef>
#include <cstdint>

#include "dsp/hrtf/hrtf.h"
#include "geometric/serializer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kyxa::HRTF hrtf;
  kyxa::MemoryStream stream{data, size, 0};
  hrtf.readDat(kyxa::memorySerializer(stream));
  return 0;
}
