#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "QuenbyXRAudioRecords.h"

namespace kyxa {

struct MemoryStream {
  const std::uint8_t* data = nullptr;
  std::uint64_t size = 0;
  std::uint64_t position = 0;
};

// All-or-nothing reads; seeks that would leave the buffer do nothing.
kyxAudioSerializer memorySerializer(MemoryStream& stream);
// Reads deliver what remains; seeks stop at the ends.
kyxAudioSerializer clampingMemorySerializer(MemoryStream& stream);
// A stdio stream closed when its owner goes.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Over an open stdio stream: reading or writing as `writing` says.
kyxAudioSerializer fileSerializer(std::FILE* file, bool writing);

// Exact-count helpers: false on a short transfer.
bool readBytes(const kyxAudioSerializer& s, void* destination, std::uint64_t bytes);
bool writeBytes(const kyxAudioSerializer& s, const void* source, std::uint64_t bytes);
template <class T>
bool readValue(const kyxAudioSerializer& s, T& value) {
  return readBytes(s, &value, sizeof(T));
}
template <class T>
bool writeValue(const kyxAudioSerializer& s, const T& value) {
  return writeBytes(s, &value, sizeof(T));
}

// The 16-byte KYXA header: "KYXA" + kind, two zero bytes, a 16-bit version and a
// 32-bit zero. The reader compares the magic and hands back the version.
bool writeFileHeader(const kyxAudioSerializer& s, const char kind[4], std::uint16_t version);
bool readFileHeader(const kyxAudioSerializer& s, const char kind[4], std::uint16_t& version);

}  // namespace kyxa
