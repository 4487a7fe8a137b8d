#pragma once

#include <cstdint>
#include <cstdio>

extern "C" {
// Stream callbacks through which meshes, HRTFs and scene impulse responses are
// read and written. read and write answer the bytes moved; seek moves relative to
// the current position and answers the distance moved (0 on failure).
struct kyxAudioSerializer {
  std::uint64_t (*read)(void* userData, void* destination, std::uint64_t bytes);
  std::uint64_t (*write)(void* userData, const void* source, std::uint64_t bytes);
  std::int64_t (*seek)(void* userData, std::int64_t offset);
  void* userData;
};
}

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
