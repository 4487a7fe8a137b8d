/*
 * Copies a block in three parts: an ordinary copy up to the target's next 64-byte boundary,
 * streamed whole lines, then an ordinary copy of the rest. The line routine is picked by processor
 * on the first call and kept. A thread that has streamed data must call finishStreamedCopies
 * before handing the data to another thread.
 */
#include "decode/stream_copy.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "platform/cpu_features.h"

namespace texplug {
namespace {

constexpr size_t kLine = 64;

// Whole 64-byte lines to a line-aligned target: one 64-byte store a line where the
// processor has 512-bit registers, else four of 16 bytes.
__attribute__((target("avx512f"))) void streamLinesWide(uint8_t* target, const uint8_t* source, size_t lines) {
  for (size_t i = 0; i < lines * kLine; i += kLine) {
    // The streaming store faults on an unaligned target, while the load accepts a source at any
    // address.
    _mm512_stream_si512(reinterpret_cast<__m512i*>(target + i), _mm512_loadu_si512(source + i));
  }
}

void streamLinesNarrow(uint8_t* target, const uint8_t* source, size_t lines) {
  for (size_t i = 0; i < lines * kLine; i += sizeof(__m128i)) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(target + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)));
  }
}

}  // namespace

void streamCopy(uint8_t* target, const uint8_t* source, size_t bytes) {
  static const auto streamLines = platform::cpuFeatures().avx512f ? streamLinesWide : streamLinesNarrow;
  // The unsigned negation gives the distance to the next line: a target 16 bytes past a boundary
  // gets a head of 48. The minimum keeps a shorter copy within its length.
  const size_t head = std::min(bytes, -reinterpret_cast<uintptr_t>(target) % kLine);
  std::memcpy(target, source, head);
  const size_t lines = (bytes - head) / kLine;
  streamLines(target + head, source + head, lines);
  const size_t done = head + lines * kLine;
  std::memcpy(target + done, source + done, bytes - done);
}

void finishStreamedCopies() { _mm_sfence(); }

}  // namespace texplug
