#include "stream/stream.h"

#include <bit>
#include <cstring>
#include <limits>
#include <new>

namespace IPC {
namespace {

constexpr std::uint8_t kByteTag = 1;
constexpr std::uint8_t kWordTag = 8;
constexpr std::int64_t kMaxStringLength = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMaxNameLength = 62;

}  // namespace

void Stream::Attach(std::uint8_t* data, std::int32_t length, bool writing) {
  writing_ = writing;
  data_ = data;
  capacity_ = length;
  position_ = 1;
  error_ = false;
  if (data && length > 0) {
    if (writing) {
      data[0] = 0;
      tagged_ = false;
    } else {
      tagged_ = data[0] != 0;
    }
  }
}

std::uint8_t* Stream::Advance(std::int32_t n) {
  std::int64_t end = static_cast<std::int64_t>(position_) + n;
  if (n < 0 || end > capacity_) {
    if (end > std::numeric_limits<std::int32_t>::max() || !Grow(static_cast<std::int32_t>(end))) {
      error_ = true;
      return nullptr;
    }
  }
  std::uint8_t* at = data_ + position_;
  position_ = static_cast<std::int32_t>(end);
  return at;
}

bool Stream::Grow(std::int32_t needed) {
  if (!writing_ || needed <= 0) return false;
  std::uint64_t size = std::bit_floor(static_cast<std::uint64_t>(needed)) * 2;
  if (size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
  std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[size]);
  if (!buffer) return false;
  if (data_ && position_ > 0) std::memcpy(buffer.get(), data_, static_cast<std::size_t>(position_));
  owned_ = std::move(buffer);
  data_ = owned_.get();
  capacity_ = static_cast<std::int32_t>(size);
  return true;
}

void Stream::Rewind() {
  if (writing_) position_ = 1;
}

bool Stream::raw(void* value, std::int32_t size) {
  if (error_) return false;
  std::uint8_t* at = Advance(size);
  if (!at) return false;
  if (writing_) {
    std::memcpy(at, value, static_cast<std::size_t>(size));
  } else {
    std::memcpy(value, at, static_cast<std::size_t>(size));
  }
  return true;
}

bool Stream::tag(std::uint8_t expected) {
  if (writing_ || !tagged_) return true;
  std::uint8_t found = 0;
  if (!raw(&found, 1)) return false;
  if (found == expected) return true;
  error_ = true;
  return false;
}

bool Stream::Byte(std::uint8_t& value) { return !error_ && tag(kByteTag) && raw(&value, 1); }

bool Stream::Boolean(bool& value) {
  std::uint8_t byte = value ? 1 : 0;
  if (!Byte(byte)) return false;
  value = byte != 0;
  return true;
}

bool Stream::Int64(std::int64_t& value) { return !error_ && tag(kWordTag) && raw(&value, 8); }

bool Stream::UInt64(std::uint64_t& value) { return !error_ && tag(kWordTag) && raw(&value, 8); }

bool Stream::Int32(std::int32_t& value) {
  std::int64_t wide = value;
  if (!Int64(wide)) return false;
  value = static_cast<std::int32_t>(static_cast<std::uint32_t>(wide));
  return true;
}

bool Stream::UInt32(std::uint32_t& value) {
  std::uint64_t wide = value;
  if (!UInt64(wide)) return false;
  value = static_cast<std::uint32_t>(wide);
  return true;
}

bool Stream::bytes(std::uint8_t* text, std::int64_t length) {
  if (length == 0) return true;
  return raw(text, static_cast<std::int32_t>(length));
}

bool Stream::lengthPrefixed(std::string& value, std::int64_t maximum) {
  if (error_) return false;
  if (writing_) {
    std::int64_t length = static_cast<std::int64_t>(value.size());
    if (length > maximum) return false;
    return Int64(length) && bytes(reinterpret_cast<std::uint8_t*>(value.data()), length);
  }
  std::int64_t length = 0;
  if (!Int64(length)) return false;
  if (length < 0 || length > maximum || length > static_cast<std::int64_t>(capacity_) - position_) {
    error_ = true;
    return false;
  }
  value.assign(reinterpret_cast<const char*>(data_ + position_), static_cast<std::size_t>(length));
  position_ += static_cast<std::int32_t>(length);
  return true;
}

bool Stream::String(std::string& value) { return lengthPrefixed(value, kMaxStringLength); }

bool Stream::Name(CallName& value) {
  std::string text(value.view());
  if (!lengthPrefixed(text, writing_ ? CallName::kMaxLength : kMaxNameLength)) return false;
  if (!writing_) value = CallName(text);
  return true;
}

}  // namespace IPC
