#include "core/dyno/blob.h"

#include <cstring>
#include <new>
#include <utility>

namespace dyno {

Blob::Blob(std::uint16_t size, TypeID type)
    : storage_(static_cast<std::byte*>(::operator new(size))), storageSize_(size) {
  std::memset(storage_, 0, size);
  view_ = RawBlob{storage_, size, type};
}

Blob::Blob(Blob&& other) noexcept
    : view_(std::exchange(other.view_, RawBlob{})),
      storage_(std::exchange(other.storage_, nullptr)),
      storageSize_(std::exchange(other.storageSize_, 0)) {}

Blob& Blob::operator=(Blob&& other) noexcept {
  if (this != &other) {
    release();
    view_ = std::exchange(other.view_, RawBlob{});
    storage_ = std::exchange(other.storage_, nullptr);
    storageSize_ = std::exchange(other.storageSize_, 0);
  }
  return *this;
}

Blob::~Blob() { release(); }

void Blob::release() {
  if (storage_ == nullptr) return;
  std::memset(view_.data, static_cast<int>(kScrubByte), view_.size);
  ::operator delete(storage_, storageSize_);
  storage_ = nullptr;
  storageSize_ = 0;
  view_ = RawBlob{};
}

}  // namespace dyno
