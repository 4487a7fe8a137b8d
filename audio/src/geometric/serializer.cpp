/*
 * Adapts memory buffers and stdio files to one serializer record of read, write and seek callbacks
 * plus a user pointer, and moves exact byte counts and the KYXA header through it. The callbacks
 * recover their stream from that pointer, so the stream must outlive the record. An unsupported
 * direction is a null callback, which the exact-count helpers report as failure.
 */
#include "geometric/serializer.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace kyxa {
namespace {

MemoryStream& stream(void* user) { return *static_cast<MemoryStream*>(user); }

std::uint64_t memoryRead(void* user, void* destination, std::uint64_t bytes) {
  MemoryStream& s = stream(user);
  // Subtracting avoids the overflow that position + bytes could have; it relies on position not
  // exceeding size.
  if (bytes > s.size - s.position) return 0;
  if (bytes) std::memcpy(destination, s.data + s.position, bytes);
  s.position += bytes;
  return bytes;
}

std::int64_t memorySeek(void* user, std::int64_t offset) {
  MemoryStream& s = stream(user);
  if (offset < 0 ? std::uint64_t(-offset) > s.position : std::uint64_t(offset) > s.size - s.position) return 0;
  s.position += offset;
  return offset;
}

std::uint64_t clampingRead(void* user, void* destination, std::uint64_t bytes) {
  MemoryStream& s = stream(user);
  std::uint64_t count = std::min(bytes, s.size - s.position);
  if (count) std::memcpy(destination, s.data + s.position, count);
  s.position += count;
  return count;
}

std::int64_t clampingSeek(void* user, std::int64_t offset) {
  MemoryStream& s = stream(user);
  if (offset >= 0) {
    std::uint64_t moved = std::min(std::uint64_t(offset), s.size - s.position);
    s.position += moved;
    return std::int64_t(moved);
  }
  // The magnitude is taken one step short of the negation, so the lowest 64-bit value does not
  // overflow: -5 gives 4 + 1 = 5, and from position 3 the move is cut to 3.
  std::uint64_t moved = std::min(std::uint64_t(-(offset + 1)) + 1, s.position);
  s.position -= moved;
  return std::int64_t(moved);
}

std::uint64_t fileRead(void* user, void* destination, std::uint64_t bytes) {
  return std::fread(destination, 1, bytes, static_cast<std::FILE*>(user));
}

std::uint64_t fileWrite(void* user, const void* source, std::uint64_t bytes) {
  return std::fwrite(source, 1, bytes, static_cast<std::FILE*>(user));
}

std::int64_t fileSeek(void* user, std::int64_t offset) {
  // Where long has 32 bits, a larger offset would be cut by the cast and land elsewhere, so it is
  // refused.
  if (offset > LONG_MAX || offset < LONG_MIN) return 0;
  return std::fseek(static_cast<std::FILE*>(user), long(offset), SEEK_CUR) == 0 ? offset : 0;
}

}  // namespace

kyxAudioSerializer memorySerializer(MemoryStream& s) { return {memoryRead, nullptr, memorySeek, &s}; }
kyxAudioSerializer clampingMemorySerializer(MemoryStream& s) { return {clampingRead, nullptr, clampingSeek, &s}; }
kyxAudioSerializer fileSerializer(std::FILE* file, bool writing) {
  return {writing ? nullptr : fileRead, writing ? fileWrite : nullptr, fileSeek, file};
}

// After a false result the stream may still have moved: the clamping reader consumes what was
// left, while the all-or-nothing one stays put.
bool readBytes(const kyxAudioSerializer& s, void* destination, std::uint64_t bytes) {
  return s.read && s.read(s.userData, destination, bytes) == bytes;
}

bool writeBytes(const kyxAudioSerializer& s, const void* source, std::uint64_t bytes) {
  return s.write && s.write(s.userData, source, bytes) == bytes;
}

bool writeFileHeader(const kyxAudioSerializer& s, const char kind[4], std::uint16_t version) {
  char magic[8] = {'K', 'Y', 'X', 'A', kind[0], kind[1], kind[2], kind[3]};
  const std::uint8_t zero = 0;
  const std::uint32_t reserved = 0;
  return writeBytes(s, magic, 8) && writeValue(s, zero) && writeValue(s, zero) && writeValue(s, version) &&
         writeValue(s, reserved);
}

bool readFileHeader(const kyxAudioSerializer& s, const char kind[4], std::uint16_t& version) {
  char magic[8];
  std::uint8_t a = 0, b = 0;
  std::uint32_t reserved = 0;
  if (!readBytes(s, magic, 8)) return false;
  const char expected[8] = {'K', 'Y', 'X', 'A', kind[0], kind[1], kind[2], kind[3]};
  for (int i = 0; i < 8; ++i) {
    if (magic[i] != expected[i]) return false;
  }
  // The padding is read only to move past it; its value is not compared. `version` is already set
  // if the last read fails.
  return readValue(s, a) && readValue(s, b) && readValue(s, version) && readValue(s, reserved);
}

}  // namespace kyxa
