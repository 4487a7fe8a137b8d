/*
 * Reads a binary HRTF block into a data set record, checking the header numbers and the total
 * extent before handing out pointers into it. One entry point leaves the arrays in the caller's
 * memory, the other first takes a private copy and ties its lifetime to the record. Both build a
 * local record and assign the output only on success, so a refused block leaves the output as it
 * was.
 */
#include "direct_renderer/legacy_hrtf_format.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kyxa::hrtf {

namespace {

constexpr std::uint32_t kHeaderSize = 120;
constexpr std::uint32_t kMagic = 0x4B797848;
constexpr std::uint32_t kSecondMagic = 0xCAFEF00D;
constexpr std::uint32_t kVersion = 5;

template <class T>
T readAt(const std::uint8_t* p, std::int64_t offset) {
  // Copying the bytes allows reads at offsets of any alignment.
  T value;
  std::memcpy(&value, p + offset, sizeof value);
  return value;
}

// The elevations copied out of a block, held by the record.
struct Elevations {
  std::vector<float> values;
};

struct OwnedBlock {
  std::vector<std::uint8_t> bytes;
  // Keeps the clamped elevations alive beside the bytes; the shared pointer still destroys them as
  // their real type although it is held as void.
  std::shared_ptr<const void> elevations;
};

}  // namespace

// The rate is tested first, so curveTaps is only asked about a rate within range.
bool dataSetNumbersInRange(std::int32_t rate, std::int32_t order, std::int32_t rings, std::int32_t shLength) {
  return rate >= 16000 && rate <= 48000 && order >= 1 && order <= 9 && rings >= 1 && rings <= 359 && shLength >= 0 &&
         shLength <= KyxHQ::curveTaps(rate);
}

// Returns -1 when a ring is empty or the total reaches 1048576. That cap also keeps the byte sizes
// computed from the total well inside 64 bits.
std::int64_t checkedDirectionCount(const void* ringSizes, std::int32_t rings) {
  const auto* p = static_cast<const std::uint8_t*>(ringSizes);
  std::int64_t directions = 0;
  for (std::int32_t r = 0; r < rings; ++r) {
    const std::int32_t n = readAt<std::int32_t>(p, 4 * std::int64_t(r));
    if (n < 1) return -1;
    directions += n;
  }
  return directions < 1048576 ? directions : -1;
}

bool delaysNonNegative(const void* delays, std::int64_t count) {
  const auto* p = static_cast<const std::uint8_t*>(delays);
  for (std::int64_t i = 0; i < count; ++i)
    if (readAt<std::int32_t>(p, 4 * i) < 0) return false;
  return true;
}

// The record's arrays, except the elevations, point into the block, which must therefore outlive
// it and be aligned to 4 bytes; every section offset is a multiple of 4.
std::int32_t parseLegacyDataSet(const void* block, std::int64_t size, KyxHQ::HRTFDataSet& out) {
  if (!block || size < std::int64_t(kHeaderSize)) return kRefused;
  const auto* p = static_cast<const std::uint8_t*>(block);
  const std::int32_t rate = readAt<std::int32_t>(p, 20), order = readAt<std::int32_t>(p, 24);
  const std::int32_t shLength = readAt<std::int32_t>(p, 28), extraLength = readAt<std::int32_t>(p, 32);
  const std::int32_t rings = readAt<std::int32_t>(p, 52);
  // A negative extraLength would move the running position backwards and defeat the later size
  // check, so it is refused here.
  if (readAt<std::uint32_t>(p, 0) != kHeaderSize || readAt<std::uint32_t>(p, 4) != kMagic ||
      readAt<std::uint32_t>(p, 8) != kSecondMagic || readAt<std::uint32_t>(p, 12) != kVersion ||
      !dataSetNumbersInRange(rate, order, rings, shLength) || extraLength < 0)
    return kRefused;
  const std::int64_t taps = KyxHQ::responseTaps(rate), curve = KyxHQ::curveTaps(rate);
  // Each array follows one skipped word.
  std::int64_t position = kHeaderSize;
  // Returns where an array starts and moves the position to its end. With one ring, the ring sizes
  // start at 124 and end at 128, and the responses start at 132.
  auto section = [&](std::int64_t bytes) {
    const std::int64_t start = position + 4;
    position = start + bytes;
    return start;
  };
  const std::int64_t ringSizesAt = section(4 * std::int64_t(rings));
  // The ring sizes must lie inside the block before they are read, since the extents of the next
  // arrays depend on their sum.
  if (position > size) return kRefused;
  const std::int64_t directions = checkedDirectionCount(p + ringSizesAt, rings);
  if (directions < 0) return kRefused;
  // Order 3 has 16 coefficients, each with one curve per ear.
  const std::int64_t coefficients = std::int64_t(order + 1) * (order + 1);
  const std::int64_t responsesAt = section(4 * 2 * directions * taps);
  const std::int64_t delaysAt = section(4 * 2 * directions);
  const std::int64_t shDataAt = section(4 * 2 * coefficients * curve);
  // This array is stepped over, but its length still counts towards the elevations' offset.
  section(4 * 2 * coefficients * std::int64_t(extraLength));
  const std::int64_t elevationsAt = section(4 * std::int64_t(rings));
  // Positions only grow, so this one test covers every section laid out above.
  if (position > size) return kRefused;
  if (!delaysNonNegative(p + delaysAt, 2 * directions)) return kRefused;

  auto elevations = std::make_shared<Elevations>();
  elevations->values.resize(std::size_t(rings));
  // Clamping needs a writable copy, as the block itself is const.
  for (std::int32_t r = 0; r < rings; ++r)
    elevations->values[std::size_t(r)] = std::clamp(readAt<float>(p, elevationsAt + 4 * r), -90.0f, 90.0f);

  KyxHQ::HRTFDataSet set;
  set.symmetric = readAt<std::int32_t>(p, 16);
  set.sampleRate = rate;
  set.shOrder = order;
  set.shLength = shLength;
  set.minElevation = readAt<float>(p, 36);
  set.maxElevation = readAt<float>(p, 40);
  set.ringCount = rings;
  set.ringSizes = reinterpret_cast<const std::int32_t*>(p + ringSizesAt);
  set.responses = reinterpret_cast<const float*>(p + responsesAt);
  set.delays = reinterpret_cast<const std::int32_t*>(p + delaysAt);
  set.shData = reinterpret_cast<const float*>(p + shDataAt);
  set.ringElevations = elevations->values.data();
  // Moving the shared pointer leaves the vector where it is, so ringElevations stays valid for as
  // long as storage is held.
  set.storage = std::move(elevations);
  out = std::move(set);
  return 0;
}

std::int32_t loadLegacyDataSet(const void* block, std::int64_t size, KyxHQ::HRTFDataSet& out) {
  if (!block || size <= 0) return kRefused;
  auto owned = std::make_shared<OwnedBlock>();
  owned->bytes.assign(static_cast<const std::uint8_t*>(block), static_cast<const std::uint8_t*>(block) + size);
  KyxHQ::HRTFDataSet set;
  // Parsing the copy rather than the caller's block makes the record's pointers refer to memory it
  // will own.
  const std::int32_t result = parseLegacyDataSet(owned->bytes.data(), size, set);
  if (result != 0) return result;
  // The elevations must move into the owner before storage is replaced, or they would be freed
  // while ringElevations still points at them.
  owned->elevations = std::move(set.storage);
  set.storage = std::move(owned);
  out = std::move(set);
  return 0;
}

}  // namespace kyxa::hrtf
