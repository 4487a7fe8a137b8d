// HRTF data-set files (KYXAHRTF images and the older layouts) read from memory, as
// the object checks them against the bytes it holds, and again as
// kyxAudio_HRTFReadMemory reads them: through a serializer that knows no size.
#include <cstddef>
#include <cstdint>

#include "dsp/hrtf/hrtf.h"
#include "geometric/serializer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kyxa::HRTF hrtf;
  hrtf.readMemory(data, size);
  kyxa::HRTF streamed;
  kyxa::MemoryStream stream{data, size, 0};
  streamed.readData(kyxa::memorySerializer(stream));
  return 0;
}
