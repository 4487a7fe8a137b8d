#include "rings/ring_common.h"

#include <atomic>

namespace IPC {
namespace {

std::atomic_ref<std::int32_t> indexAt(std::uint8_t* header, std::int32_t offset) {
  return std::atomic_ref<std::int32_t>(*reinterpret_cast<std::int32_t*>(header + offset));
}

}  // namespace

bool RingCommon::Init(std::unique_ptr<platform::Event> space, std::unique_ptr<platform::Event> data,
                      std::uint8_t* base, std::int64_t size) {
  space_ = std::move(space);
  data_ = std::move(data);
  if (!space_ || !data_ || !base || size < kMinimumRingBytes) return false;
  header_ = base;
  slots_ = base + kRingHeaderBytes;
  slotCount_ = static_cast<std::int32_t>((size - kRingHeaderBytes) / kSlotBytes);
  return true;
}

std::int32_t RingCommon::loadIndex(std::int32_t offset) const {
  return indexAt(header_, offset).load(std::memory_order_acquire);
}

void RingCommon::publishIndex(std::int32_t offset, std::int32_t value) {
  indexAt(header_, offset).exchange(value, std::memory_order_acq_rel);
}

}  // namespace IPC
