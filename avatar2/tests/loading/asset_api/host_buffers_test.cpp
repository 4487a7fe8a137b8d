/*
 * Checks the size arithmetic for strided copies and the rules for writing names into a caller's
 * buffer, including what is left in the buffer when a call is refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gltf_fixtures.h"
#include "loading/asset_api/host_buffers.h"

namespace {

TEST(StridedSize, LastElementNeedsOnlyItsOwnSize) {
  // Two full strides plus one element: 2 x 16 + 12 = 44, with no padding after the last element.
  EXPECT_EQ(asset_api::stridedSize(3, 12, 16), 44u);
  EXPECT_EQ(asset_api::stridedSize(0, 12, 16), 0u);
  // 2^32 elements at the largest 32-bit stride, so the arithmetic has to be done in 64 bits.
  EXPECT_EQ(asset_api::stridedSize(0x100000000ull, 4, 0xFFFFFFFFu), 0xFFFFFFFFull * 0xFFFFFFFFull + 4);
  gltf_test::LogCapture log;
  EXPECT_EQ(asset_api::checkStridedSize("copy", 3, 12, 16, 43), kyxAvatar2Result_BufferTooSmall);
  EXPECT_NE(log.text().find("Buffer size too small in copy: Needed 44 > Available 43"), std::string::npos);
  EXPECT_EQ(asset_api::checkStridedSize("copy", 3, 12, 16, 44), kyxAvatar2Result_Success);
  EXPECT_EQ(asset_api::checkStridedSize("copy", 0, 12, 16, 0), kyxAvatar2Result_Success);
}

TEST(NameBuffers, RefusedBuffersStillGetTheirFirstByteCleared) {
  char buffer[2] = {'x', 'x'};
  EXPECT_EQ(asset_api::prepareNameBuffer("GetName", nullptr, 4), kyxAvatar2Result_BadParameter);
  // With size 0 no byte belongs to the call, so the x must survive.
  EXPECT_EQ(asset_api::prepareNameBuffer("GetName", buffer, 0), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(asset_api::prepareNameBuffer("GetName", buffer, 0x80000000u), kyxAvatar2Result_BadParameter);
  // A size of 1 has room for the terminator only and is refused, yet the first byte is cleared.
  EXPECT_EQ(asset_api::prepareNameBuffer("GetName", buffer, 1), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(buffer[0], '\0');
  buffer[0] = 'x';
  EXPECT_EQ(asset_api::prepareNameBuffer("GetName", buffer, 2), kyxAvatar2Result_Success);
  // On success the last byte is cleared as well.
  EXPECT_EQ(buffer[1], '\0');
}

TEST(NameBuffers, LongNamesAreCutAndReported) {
  char buffer[8];
  EXPECT_EQ(asset_api::copyName("a", buffer, 2), kyxAvatar2Result_Success);
  EXPECT_STREQ(buffer, "a");
  gltf_test::LogCapture log;
  // Ten characters and a terminator need 11 bytes. Seven characters are kept, and the result is
  // still terminated.
  EXPECT_EQ(asset_api::copyName("abcdefghij", buffer, 8), kyxAvatar2Result_BufferTooSmall);
  EXPECT_STREQ(buffer, "abcdefg");
  EXPECT_NE(log.text().find("Buffer size: 8 is smaller than: 11"), std::string::npos);
  EXPECT_EQ(asset_api::copyName("abcdefg", buffer, 8), kyxAvatar2Result_Success);
}

}  // namespace
