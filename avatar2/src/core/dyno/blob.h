#pragma once

#include <cstdint>

#include "core/dyno/raw_blob.h"

namespace dyno {

// An owned value: zero-filled storage from the library's allocator and a view of it.
// Moves, never copies. Destruction overwrites the viewed bytes with 0xAA before the
// storage is freed, so stale views show a recognisable pattern.
class Blob {
 public:
  static constexpr std::byte kScrubByte{0xAA};

  Blob() = default;
  Blob(std::uint16_t size, TypeID type);
  Blob(Blob&& other) noexcept;
  Blob& operator=(Blob&& other) noexcept;
  Blob(const Blob&) = delete;
  Blob& operator=(const Blob&) = delete;
  ~Blob();

  const RawBlob& view() const { return view_; }
  std::byte* data() const { return view_.data; }
  std::uint16_t size() const { return view_.size; }
  TypeID type() const { return view_.type; }
  bool hasStorage() const { return storage_ != nullptr; }

 private:
  void release();

  RawBlob view_;
  std::byte* storage_ = nullptr;
  std::uint16_t storageSize_ = 0;
};

}  // namespace dyno
