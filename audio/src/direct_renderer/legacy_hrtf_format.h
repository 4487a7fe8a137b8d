#pragma once

#include <cstdint>

#include "direct_renderer/hrtf_data_set.h"

namespace kyxa::hrtf {

// Result of a refused data-set block.
inline constexpr std::int32_t kRefused = 100;

// Parses a legacy data-set block (the 120-byte "KyxH" header and its six arrays)
// into a record that points into the block, which must outlive the record. The
// ring elevations are copied, clamped to ±90 degrees, into storage the record
// owns. 0, or kRefused for a malformed block (the record is then untouched).
std::int32_t parseLegacyDataSet(const void* block, std::int64_t size, KyxHQ::HRTFDataSet& out);

// Copies the block into storage of its own and parses the copy: the record keeps
// the copy alive.
std::int32_t loadLegacyDataSet(const void* block, std::int64_t size, KyxHQ::HRTFDataSet& out);

}  // namespace kyxa::hrtf
