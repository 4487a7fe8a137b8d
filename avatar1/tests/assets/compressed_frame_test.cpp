/*
 * Checks how one zstd frame is unpacked: the size its header declares is judged first, and only an
 * acceptable size leads to decompression. Each outcome is pinned by the returned value and by the
 * lines it logs.
 */
#include <gtest/gtest.h>

#include "asset_files.h"
#include "cache/compressed_frame.h"
#include "log_capture.h"

namespace kyxavatar {
namespace {

using avatar1_files::zstdFrame;

TEST(CompressedFrame, DecompressesFramesUnderTheCap) {
  avatar1_test::LogCapture log;
  // One byte under the cap, 15728639, is the largest content accepted.
  const avatar1_files::Bytes content(kMaxAssetFrameSize - 1, 7);
  const avatar1_files::Bytes frame = zstdFrame(content);
  const std::optional<ByteBuffer> bytes = DecompressAssetFrame(frame);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, content);
  EXPECT_EQ(log.all(), (std::vector<std::string>{
                           "kyx_avatarassetloadercdn::ZSTD_decompress Success:",
                           "kyx_avatarassetloadercdn::\tInput Buffersize: " + std::to_string(frame.size()),
                           "kyx_avatarassetloadercdn::\tCalculated Frame Size Buffersize: 15728639",
                           "kyx_avatarassetloadercdn::\tOutput Buffer Size: 15728639"}));
}

TEST(CompressedFrame, RefusesFramesWithoutAUsableSize) {
  const avatar1_files::Bytes garbage = {1, 2, 3, 4, 5, 6, 7, 8};
  // The two junky sizes are zstd's own markers: 2^64 - 1 for a frame that does not state its size,
  // and 2^64 - 2 for bytes that are no valid frame header. An empty content also yields no buffer.
  const struct {
    avatar1_files::Bytes frame;
    std::string line;
  } cases[] = {
      {zstdFrame(avatar1_files::Bytes(kMaxAssetFrameSize, 7)),
       "ZSTD Decompression failed with too large frame size. We cap at 15meg - 15728640"},
      {zstdFrame(avatar1_files::Bytes(100, 7), false),
       "ZSTD Decompression failed with junky frame size, 18446744073709551615"},
      {garbage, "ZSTD Decompression failed with junky frame size, 18446744073709551614"},
      {zstdFrame({}), "ZSTD Decompression succeeded but with empty frame size, 0"},
  };
  for (const auto& c : cases) {
    avatar1_test::LogCapture log;
    EXPECT_EQ(DecompressAssetFrame(c.frame), std::nullopt) << c.line;
    EXPECT_EQ(log.all(), std::vector<std::string>{"kyx_avatarassetloadercdn::" + c.line});
  }
}

TEST(CompressedFrame, ReportsACorruptFrame) {
  avatar1_files::Bytes frame = zstdFrame(avatar1_files::Bytes(1000, 3));
  // Cutting the end leaves the header and its size of 1000 intact, so the size checks pass and the
  // decompression itself fails.
  frame.resize(frame.size() - 3);
  avatar1_test::LogCapture log;
  EXPECT_EQ(DecompressAssetFrame(frame), std::nullopt);
  ASSERT_EQ(log.all().size(), 1u);
  // Only the start of the line is compared, since the rest is zstd's error text.
  EXPECT_EQ(log.all()[0].rfind("kyx_avatarassetloadercdn::ZSTD_decompress Failed with error: ", 0), 0u);
}

}  // namespace
}  // namespace kyxavatar
