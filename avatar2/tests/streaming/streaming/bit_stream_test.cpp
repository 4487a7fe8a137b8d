/*
 * Checks the bit-level writer and reader that the streaming code packs its data with. Values go in
 * from the lowest bit of each 64-bit word upwards, flush brings out the last partial word, and a
 * reader given the same widths in the same order gets the values back.
 */
#include <gtest/gtest.h>

#include "streaming/bit_stream.h"

using avatar::streaming::BitReader;
using avatar::streaming::BitWriter;

TEST(BitStream, WholeWordOnEmptyWordIsAppendedUnchanged) {
  BitWriter writer;
  writer.write(64, 0x0123456789ABCDEFull);
  ASSERT_EQ(writer.words().size(), 1u);
  EXPECT_EQ(writer.words()[0], 0x0123456789ABCDEFull);
}

TEST(BitStream, OnlyTheLowBitsAreWritten) {
  BitWriter writer;
  writer.write(4, 0xFF);
  writer.write(4, 0x0);
  writer.flush();
  EXPECT_EQ(writer.words()[0], 0x0Fu);
}

// Each field starts where the last one ended: 1 at bit 0, 5 at bit 1 (10) and 2 at bit 43 (2^44).
// The low two add up to 0xB.
TEST(BitStream, FrameHeaderBitsFillTheFirstWord) {
  BitWriter writer;
  writer.write(1, 1);
  writer.write(42, 5);
  writer.write(3, 2);
  writer.flush();
  EXPECT_EQ(writer.words()[0], 0x10000000000Bull);
}

// The first two values fill word 0 exactly. The second 64-bit value starts at bit 40 of its word,
// after 33 + 7 bits, so 24 of its bits go there and 40 into the next.
TEST(BitStream, ValuesStraddlingWordsReadBack) {
  const struct {
    std::uint32_t bits;
    std::uint64_t value;
  } values[] = {{3, 5}, {61, 0x1FFFFFFFFFFFFFFFull}, {64, 0xDEADBEEFCAFEF00Dull}, {0, 0}, {33, 0x1ABCDEF01ull},
                {7, 0x55}, {64, ~0ull}, {1, 1}};
  BitWriter writer;
  for (const auto& v : values) writer.write(v.bits, v.value);
  writer.flush();
  BitReader reader(writer.words().data(), static_cast<std::uint32_t>(writer.words().size()));
  for (const auto& v : values) EXPECT_EQ(reader.read(v.bits), v.value) << v.bits;
  EXPECT_FALSE(reader.overflow());
}

TEST(BitStream, ReadingPastTheEndGivesZeroAndOverflow) {
  const std::uint64_t word = ~0ull;
  BitReader reader(&word, 1);
  EXPECT_EQ(reader.read(60), (1ull << 60) - 1);
  EXPECT_FALSE(reader.overflow());
  // Four bits are left, but a read of 8 gives 0 and not those four ones.
  EXPECT_EQ(reader.read(8), 0u);
  EXPECT_TRUE(reader.overflow());

  BitReader empty(nullptr, 0);
  EXPECT_EQ(empty.read(1), 0u);
  EXPECT_TRUE(empty.overflow());
}

TEST(BitStream, WordRunsKeepTheBytesAfterAPartialWord) {
  const std::uint64_t source[2] = {0x1111111122222222ull, 0x0000000033333333ull};
  BitWriter writer;
  writer.write(5, 0x1F);
  writer.writeWords(96, source);
  writer.flush();
  BitReader reader(writer.words().data(), static_cast<std::uint32_t>(writer.words().size()));
  EXPECT_EQ(reader.read(5), 0x1Fu);
  // A run of 96 bits is one whole word and half of another. The upper half of out[1] is filled
  // beforehand to show that readWords leaves it alone.
  std::uint64_t out[2] = {0, 0xAAAAAAAAAAAAAAAAull};
  reader.readWords(96, out);
  EXPECT_EQ(out[0], source[0]);
  EXPECT_EQ(out[1], 0xAAAAAAAA33333333ull);
  EXPECT_FALSE(reader.overflow());
}
