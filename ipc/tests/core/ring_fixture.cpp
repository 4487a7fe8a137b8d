#include "ring_fixture.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstring>

namespace ipc_test {
namespace {

std::unique_ptr<platform::Event> sharedWith(const platform::Event& event) {
  return std::make_unique<platform::Event>(platform::Event::Adopt{fcntl(event.nativeHandle(), F_DUPFD_CLOEXEC, 0)},
                                           platform::Event::Reset::Automatic);
}

}  // namespace

TestRing::TestRing(std::int64_t size) : memory(static_cast<std::size_t>(size + 7) / 8, 0) {
  EXPECT_TRUE(close.Reset());
  auto space = std::make_unique<platform::Event>();
  auto data = std::make_unique<platform::Event>();
  auto readerSpace = sharedWith(*space);
  auto readerData = sharedWith(*data);
  EXPECT_TRUE(writer.Init(std::move(space), std::move(data), base(), size));
  EXPECT_TRUE(reader.Init(std::move(readerSpace), std::move(readerData), base(), size));
}

IPC::RingChunkHeader TestRing::chunkAt(std::int32_t index) {
  IPC::RingChunkHeader header;
  std::memcpy(&header, slot(index), sizeof(header));
  return header;
}

void TestRing::writeChunk(std::int32_t index, IPC::RingChunkHeader header, std::string_view payload) {
  std::memcpy(slot(index), &header, sizeof(header));
  if (!payload.empty()) std::memcpy(slot(index) + 16, payload.data(), payload.size());
}

bool TestRing::send(const std::string& message) {
  IPC::Stream stream;
  if (!writer.Begin(stream, close)) return false;
  std::uint8_t* at = stream.Advance(static_cast<std::int32_t>(message.size() - 1));
  if (!at) return false;
  std::memcpy(at, message.data() + 1, message.size() - 1);
  return writer.Commit(stream, close);
}

std::optional<std::string> TestRing::receive() {
  std::uint8_t* data = nullptr;
  std::size_t length = 0;
  if (!reader.Read(data, length)) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(data), length);
}

std::string patternMessage(std::size_t n, unsigned seed) {
  std::string message(n, '\0');
  for (std::size_t i = 1; i < n; ++i) message[i] = static_cast<char>((i * 131 + seed * 7) % 251);
  return message;
}

}  // namespace ipc_test
