#pragma once

#include <cstdint>
#include <memory>

#include "platform/event.h"
#include "rings/ring_layout.h"

namespace IPC {

// What the writer and the reader of one ring share: the ring's bytes in the shared
// section and its two events (data: the writer published; space: the reader released).
class RingCommon {
 public:
  RingCommon() = default;
  RingCommon(const RingCommon&) = delete;
  RingCommon& operator=(const RingCommon&) = delete;
  virtual ~RingCommon() = default;

  // False when an event or the base is missing or the ring is below 512 bytes.
  // Takes the events either way.
  bool Init(std::unique_ptr<platform::Event> space, std::unique_ptr<platform::Event> data, std::uint8_t* base,
            std::int64_t size);

  platform::Event* spaceEvent() const { return space_.get(); }
  platform::Event* dataEvent() const { return data_.get(); }
  std::int32_t slotCount() const { return slotCount_; }
  std::uint8_t* header() const { return header_; }

 protected:
  std::uint8_t* slot(std::int32_t index) const { return slots_ + static_cast<std::ptrdiff_t>(index) * kSlotBytes; }
  // The other side's index: an acquiring load, so the bytes it covers are visible.
  std::int32_t loadIndex(std::int32_t offset) const;
  // Publishes this side's index after every byte it covers has been written.
  void publishIndex(std::int32_t offset, std::int32_t value);

 private:
  std::unique_ptr<platform::Event> space_;
  std::unique_ptr<platform::Event> data_;
  std::uint8_t* header_ = nullptr;
  std::uint8_t* slots_ = nullptr;
  std::int32_t slotCount_ = 0;
};

}  // namespace IPC
