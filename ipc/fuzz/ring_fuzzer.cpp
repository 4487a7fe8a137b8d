// The rings as the service's process may leave them: the input is the shared bytes of
// a ring (the write index, the read index and the slots with their chunk headers:
// slots used, sequence number, chunk offset and total length). The incoming side reads
// and releases every message it can; the outgoing side then sends messages of the
// sizes the input's unused header bytes name, against the read index the input holds
// and against each read index that follows in the input. Waits for space end at once:
// the close event is set, as when the connection closes. Messages that span chunks
// are assembled in buffers of at most 1 MiB; a larger one is refused as in a process
// out of memory, since freeing a buffer of the format's 1 GiB under the address
// sanitizer takes a tenth of a second.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/event.h"
#include "rings/ring_reader.h"
#include "rings/ring_writer.h"
#include "stream/stream.h"
#include "transport/close_event.h"

namespace {

constexpr std::int32_t kFuzzedRingMostSlots = 64;

std::uint8_t* allocateSmallAssembly(std::size_t bytes) {
  return bytes <= (std::size_t{1} << 20) ? IPC::allocateAssembly(bytes) : nullptr;
}

struct FuzzedRing {
  explicit FuzzedRing(std::int32_t slots) : memory(static_cast<std::size_t>(256 + 128 * slots) / 8, 0) {}
  std::uint8_t* base() { return reinterpret_cast<std::uint8_t*>(memory.data()); }
  std::int64_t size() const { return static_cast<std::int64_t>(memory.size() * 8); }
  std::vector<std::uint64_t> memory;
};

bool initRing(IPC::RingCommon& ring, FuzzedRing& memory) {
  return ring.Init(std::make_unique<platform::Event>(), std::make_unique<platform::Event>(), memory.base(),
                   memory.size());
}

std::uint32_t word(const std::uint8_t* bytes) {
  std::uint32_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// Every byte of a message the reader hands over is read, so one outside the ring or
// the assembly buffer is found.
std::uint32_t touch(const std::uint8_t* data, std::size_t length) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < length; ++i) sum += data[i];
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::int32_t slots = 2 + data[0] % (kFuzzedRingMostSlots - 1);
  FuzzedRing incoming(slots);
  const std::size_t image = std::min<std::size_t>(size - 1, static_cast<std::size_t>(incoming.size()));
  std::memcpy(incoming.base(), data + 1, image);

  IPC::RingReader reader;
  if (!initRing(reader, incoming)) std::abort();
  reader.setAllocator(allocateSmallAssembly);
  std::uint8_t* message = nullptr;
  std::size_t length = 0;
  volatile std::uint32_t sink = 0;
  for (int round = 0; round < 4 * kFuzzedRingMostSlots && reader.Read(message, length); ++round) {
    if (!message || length == 0 || length > IPC::kMaximumMessageBytes) std::abort();
    sink = sink + touch(message, length);
    reader.Release();
  }
  if (reader.readIndex() < 0 || reader.readIndex() >= slots) std::abort();

  // The outgoing ring: this side writes, the input plays the reader's index.
  FuzzedRing outgoing(slots);
  std::memcpy(outgoing.base(), incoming.base(), 256);
  IPC::RingWriter writer;
  if (!initRing(writer, outgoing)) std::abort();
  IPC::CloseEvent close;
  if (!close.Reset()) std::abort();
  close.Set();
  const std::uint32_t sizes[2] = {word(incoming.base() + 4) % (3 * 128 * kFuzzedRingMostSlots),
                                  word(incoming.base() + 8) % (3 * 128 * kFuzzedRingMostSlots)};
  std::size_t nextIndex = 1 + 256;
  for (const std::uint32_t bytes : sizes) {
    IPC::Stream stream;
    if (writer.Begin(stream, close)) {
      std::uint8_t* at = stream.Advance(static_cast<std::int32_t>(bytes));
      if (at) std::memset(at, 0x5a, bytes);
      writer.Commit(stream, close);
    } else {
      writer.Cancel();
    }
    if (nextIndex + 4 > size) break;
    std::memcpy(outgoing.base() + 128, data + nextIndex, 4);
    nextIndex += 4;
  }
  return 0;
}
