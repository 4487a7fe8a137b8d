/*
 * Pins down how the two memory serializers behave at the ends of a buffer, and which header
 * readFileHeader accepts. The strict one refuses a read or seek that does not fit; the clamping
 * one does as much as it can.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "geometric/serializer.h"

namespace {

using kyxa::MemoryStream;

TEST(MemorySerializers, ShortReadsAndSeeksAtTheEnds) {
  std::uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::uint8_t out[5];
  MemoryStream exact{bytes, 10, 7}, clamped{bytes, 10, 7};
  auto strict = kyxa::memorySerializer(exact);
  auto clamping = kyxa::clampingMemorySerializer(clamped);
  // Three bytes are left, so a request for five reads nothing and leaves the position alone.
  EXPECT_EQ(strict.read(strict.userData, out, 5), 0u);
  EXPECT_EQ(exact.position, 7u);
  EXPECT_EQ(clamping.read(clamping.userData, out, 5), 3u);
  EXPECT_EQ(clamped.position, 10u);
  EXPECT_EQ(strict.seek(strict.userData, 4), 0);
  EXPECT_EQ(strict.seek(strict.userData, -7), -7);
  EXPECT_EQ(exact.position, 0u);
  // The clamped seek returns the distance moved, 10, without a sign.
  EXPECT_EQ(clamping.seek(clamping.userData, -20), 10);
  EXPECT_EQ(clamped.position, 0u);
  EXPECT_EQ(strict.write, nullptr);
}

TEST(FileHeader, AcceptsOnlyTheExactMagic) {
  std::uint8_t header[16] = {'K', 'Y', 'X', 'A', 'H', 'R', 'T', 'F', 7, 9, 2, 0, 1, 2, 3, 4};
  std::uint16_t version = 0;
  MemoryStream good{header, 16, 0};
  EXPECT_TRUE(kyxa::readFileHeader(kyxa::memorySerializer(good), "HRTF", version));  // nonzero padding is fine
  EXPECT_EQ(version, 2);
  // Byte 5 is the R of HRTF: the comparison is case-sensitive.
  header[5] = 'r';
  MemoryStream lower{header, 16, 0};
  EXPECT_FALSE(kyxa::readFileHeader(kyxa::memorySerializer(lower), "HRTF", version));
  MemoryStream empty{header, 0, 0};
  EXPECT_FALSE(kyxa::readFileHeader(kyxa::memorySerializer(empty), "HRTF", version));
}

}  // namespace
