#pragma once

#include <cstdint>

#include "direct_renderer/hrtf_data_set.h"

namespace kyxa::hrtf {

// Result of a refused data-set block.
inline constexpr std::int32_t kRefused = 100;

// The ranges a data set's numbers must keep for the manager to read inside its
// arrays: rate 16000 .. 48000 Hz, order 1 .. 9, 1 .. 359 rings and curves of at
// most curveTaps(rate) values.
bool dataSetNumbersInRange(std::int32_t rate, std::int32_t order, std::int32_t rings, std::int32_t shLength);

// The sum of the ring sizes at ringSizes (read unaligned), or -1 when a ring is
// empty or the sum reaches 1048576 directions.
std::int64_t checkedDirectionCount(const void* ringSizes, std::int32_t rings);

// Whether none of the count delays at delays (read unaligned) is negative.
bool delaysNonNegative(const void* delays, std::int64_t count);

// Parses a legacy data-set block (the 120-byte "KyxH" header and its six arrays)
// into a record that points into the block, which must outlive the record. The
// ring elevations are copied, clamped to ±90 degrees, into storage the record
// owns. 0, or kRefused for a malformed block (the record is then untouched).
std::int32_t parseLegacyDataSet(const void* block, std::int64_t size, KyxHQ::HRTFDataSet& out);

// Copies the block into storage of its own and parses the copy: the record keeps
// the copy alive.
std::int32_t loadLegacyDataSet(const void* block, std::int64_t size, KyxHQ::HRTFDataSet& out);

}  // namespace kyxa::hrtf
