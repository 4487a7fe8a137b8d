#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rings/ring_reader.h"
#include "rings/ring_writer.h"
#include "stream/stream.h"
#include "transport/close_event.h"

namespace ipc_test {

// One ring in memory of this process, with its writer and its reader sharing the
// ring's two events as the two processes do.
struct TestRing {
  explicit TestRing(std::int64_t size = 262144);

  std::uint8_t* base() { return reinterpret_cast<std::uint8_t*>(memory.data()); }
  std::uint8_t* slot(std::int32_t index) { return base() + 256 + 128 * index; }
  IPC::RingChunkHeader chunkAt(std::int32_t index);
  void writeChunk(std::int32_t index, IPC::RingChunkHeader header, std::string_view payload = {});
  std::int32_t& writeIndex() { return *reinterpret_cast<std::int32_t*>(base()); }
  std::int32_t& readIndex() { return *reinterpret_cast<std::int32_t*>(base() + 128); }

  // Writes a message of the given bytes (mode byte first) through Begin and Commit.
  bool send(const std::string& message);
  // The next whole message, or nothing.
  std::optional<std::string> receive();

  std::vector<std::uint64_t> memory;
  IPC::CloseEvent close;
  IPC::RingWriter writer;
  IPC::RingReader reader;
};

// A message of n bytes: the mode byte 0, then a recognisable pattern.
std::string patternMessage(std::size_t n, unsigned seed = 1);

}  // namespace ipc_test
