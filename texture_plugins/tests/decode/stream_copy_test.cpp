#include "decode/stream_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace texplug {
namespace {

// Every target alignment within a line, for copies shorter than the alignment's head,
// ending inside the first line, of whole lines and of lines with a tail: each byte
// copied and none beside the range touched.
TEST(StreamCopy, CopiesEveryByteAtEveryTargetAlignment) {
  constexpr size_t kLine = 64, kGuard = 64;
  const size_t sizes[] = {0, 1, 15, 63, 64, 65, 127, 128, 129, 5 * kLine + 17, 40 * kLine};
  std::vector<uint8_t> source(40 * kLine + kLine);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 131 + 7);
  alignas(64) static uint8_t target[kGuard + 41 * kLine + kGuard];
  for (size_t alignment = 0; alignment < kLine; ++alignment) {
    for (size_t bytes : sizes) {
      std::fill(std::begin(target), std::end(target), uint8_t{0xA5});
      uint8_t* const at = target + kGuard + alignment;
      const uint8_t* const from = source.data() + (alignment * 7) % kLine;  // unaligned sources too
      streamCopy(at, from, bytes);
      finishStreamedCopies();
      std::vector<uint8_t> expected(sizeof target, uint8_t{0xA5});
      std::copy(from, from + bytes, expected.begin() + (at - target));
      const auto wrong = std::mismatch(expected.begin(), expected.end(), std::begin(target));
      ASSERT_TRUE(wrong.first == expected.end()) << "alignment " << alignment << ", " << bytes << " bytes: byte "
                                                 << (wrong.first - expected.begin()) << " differs";
    }
  }
}

}  // namespace
}  // namespace texplug
