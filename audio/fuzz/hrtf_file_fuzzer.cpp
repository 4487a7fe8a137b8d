// HRTF data-set files (KYXAHRTF images and the older layouts) read from memory.
#include <cstddef>
#include <cstdint>

#include "dsp/hrtf/hrtf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kyxa::HRTF hrtf;
  hrtf.readMemory(data, size);
  return 0;
}
