#pragma once

#include <cstddef>
#include <memory>

#include "rings/ring_common.h"

namespace IPC {

// Allocates the buffer for a message that spans chunks (freed with delete[]); null
// when it cannot.
using AssemblyAllocator = std::uint8_t* (*)(std::size_t bytes);
std::uint8_t* allocateAssembly(std::size_t bytes);

// The reading end of a ring. A chunk that fails a check stops the ring there: the
// read index stays on it, so nothing more is delivered until the connection closes.
class RingReader : public RingCommon {
 public:
  void setAllocator(AssemblyAllocator allocate) { allocate_ = allocate; }

  // True with a whole message: in place in the ring (valid until the next Release)
  // or assembled (valid until the next Read).
  bool Read(std::uint8_t*& data, std::size_t& length);
  // Hands the slots of every message read so far back to the writer.
  void Release();

  // A message too large to assemble stopped the ring: the connection must close.
  bool allocationFailed() const { return allocationFailed_; }
  std::int32_t readIndex() const { return read_; }

 private:
  struct FreeBuffer {
    void operator()(std::uint8_t* buffer) const { delete[] buffer; }
  };

  AssemblyAllocator allocate_ = allocateAssembly;
  std::uint32_t expectedSequence_ = 0;
  std::int32_t read_ = 0;
  std::int32_t writeSeen_ = 0;
  std::int32_t readPublished_ = 0;
  std::unique_ptr<std::uint8_t[], FreeBuffer> buffer_;
  std::size_t capacity_ = 0;
  bool assembling_ = false;
  std::uint32_t expectedTotal_ = 0;
  std::uint32_t assembled_ = 0;
  bool allocationFailed_ = false;
};

}  // namespace IPC
