#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "stream/call_name.h"

namespace IPC {

// Encodes or decodes one message. Byte 0 is the mode: 0 for the untagged form,
// which this side always writes; any other value marks the tagged form, where a
// tag (1 before a byte, 8 before an 8-byte value) precedes every value. Integers
// are little-endian; 32-bit values travel as 64-bit ones. A failed step sets the
// error, and every later value step then fails at once.
class Stream {
 public:
  Stream() = default;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // Position 1, error cleared. Writing over memory marks it untagged; reading takes
  // the form from byte 0.
  void Attach(std::uint8_t* data, std::int32_t length, bool writing);
  // The address of the next n bytes, growing a writing stream as needed; null and
  // the error set when they are not there.
  std::uint8_t* Advance(std::int32_t n);
  // Moves a writing stream into its own buffer of the smallest power of two above
  // needed (at most 1 GiB).
  bool Grow(std::int32_t needed);
  // Back to just after the mode byte (writing streams only).
  void Rewind();

  // Value steps: write the value, or read it into the variable.
  bool Byte(std::uint8_t& value);
  bool Boolean(bool& value);
  bool Int64(std::int64_t& value);
  bool UInt64(std::uint64_t& value);
  bool Int32(std::int32_t& value);    // sign-extended on the wire
  bool UInt32(std::uint32_t& value);  // zero-extended on the wire
  // A string longer than a signed 32-bit length is not written (false, no error).
  bool String(std::string& value);
  bool Name(CallName& value);  // reading refuses names above 62 bytes

  bool writing() const { return writing_; }
  bool error() const { return error_; }
  bool tagged() const { return tagged_; }
  std::uint8_t* data() const { return data_; }
  std::int32_t capacity() const { return capacity_; }
  std::int32_t position() const { return position_; }
  bool fullyConsumed() const { return position_ == capacity_; }
  void setError() { error_ = true; }

 private:
  bool tag(std::uint8_t expected);
  bool raw(void* value, std::int32_t size);
  bool bytes(std::uint8_t* text, std::int64_t length);
  bool lengthPrefixed(std::string& value, std::int64_t maximum);

  bool writing_ = true;
  std::uint8_t* data_ = nullptr;
  std::int32_t capacity_ = 0;
  std::int32_t position_ = 0;
  bool error_ = false;
  bool tagged_ = false;
  std::unique_ptr<std::uint8_t[]> owned_;
};

}  // namespace IPC
