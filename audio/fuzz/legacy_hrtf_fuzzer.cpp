// The direct renderer's legacy "KyxH" data-set blocks.
#include <cstddef>
#include <cstdint>

#include "direct_renderer/legacy_hrtf_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KyxHQ::HRTFDataSet set;
  kyxa::hrtf::loadLegacyDataSet(data, std::int64_t(size), set);
  return 0;
}
