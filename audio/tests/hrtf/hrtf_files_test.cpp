/*
 * Reads HRTF files of both layouts from memory and checks the fields, the stored floats and the
 * refusal of malformed input. Valid bytes come from hrtftest::written or are assembled by datFile,
 * then single header words are overwritten at fixed offsets to make bad ones. A recurring rule is
 * that a failed read leaves the object as it was, so the failure tests look at the shells
 * afterwards. The last test parses the built-in image.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "dsp/hrtf/builtin_hrtf.h"
#include "dsp/hrtf/hrtf.h"
#include "hrtf_test_support.h"
#include "built_paths.h"

namespace {

using kyxa::HRTF;

// The stream holds a pointer into bytes and a position starting at 0. The caller owns both, and
// they must outlive the read.
kyxAudioSerializer reader(kyxa::MemoryStream& stream, const std::vector<unsigned char>& bytes) {
  stream = {bytes.data(), bytes.size(), 0};
  return kyxa::memorySerializer(stream);
}

TEST(HRTFFiles, WrittenFilesReadBackWithEveryField) {
  HRTF source, magnitude;
  hrtftest::makeImpulses(source, 2, 40, 2.0f);
  hrtftest::makeImpulses(source, 0, 40, 0.5f);  // clears: one shell of the octahedron
  ASSERT_TRUE(source.convertFormat(magnitude, kyxa::Magnitude, 0));
  magnitude.interpolation = 0;
  // A quarter turn in place of the identity, so a reader that ignored the stored orientation would
  // be noticed.
  magnitude.orientation = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  magnitude.sampleRate = 44100.0f;
  auto bytes = hrtftest::written(magnitude);
  EXPECT_EQ(bytes[10], 2);  // version 2
  HRTF back;
  kyxa::MemoryStream stream;
  ASSERT_TRUE(back.readData(reader(stream, bytes)));
  EXPECT_EQ(back.format, kyxa::Magnitude);
  EXPECT_EQ(back.sampleRate, 44100.0f);
  EXPECT_EQ(back.interpolation, 0u);
  EXPECT_EQ(back.orientation, magnitude.orientation);
  ASSERT_EQ(back.shells.size(), 1u);
  const auto& a = *back.shells[0];
  const auto& b = *magnitude.shells[0];
  EXPECT_EQ(a.directions, b.directions);
  for (std::uint64_t c = 0; c < 2; ++c) {
    EXPECT_EQ(std::memcmp(a.delays.row(c), b.delays.row(c), 4 * a.count), 0);
    // Just the stored length of each response is compared, not the full stride between responses.
    for (std::uint64_t k = 0; k < a.count; ++k)
      EXPECT_EQ(std::memcmp(a.response(c, k, back.stride), b.response(c, k, magnitude.stride), 4 * back.getStoredLength()), 0);
  }
}

TEST(HRTFFiles, VersionOneKeepsInterpolationAndOrientation) {
  HRTF source;
  hrtftest::makeImpulses(source, 0, 8);
  auto bytes = hrtftest::written(source);
  // Make it version 1: drop the interpolation word and the orientation.
  bytes[10] = 1;
  // The 40 bytes are one 4-byte interpolation word and nine 4-byte orientation floats, starting at
  // offset 48.
  bytes.erase(bytes.begin() + 48, bytes.begin() + 48 + 40);
  HRTF target;
  // Version 1 files carry neither field, so the values set here must come through the read
  // unchanged.
  target.interpolation = 0;
  target.orientation = {0, 0, 1, 0, 1, 0, -1, 0, 0};
  kyxa::MemoryStream stream;
  ASSERT_TRUE(target.readData(reader(stream, bytes)));
  EXPECT_EQ(target.interpolation, 0u);
  EXPECT_EQ(target.orientation[2], 1.0f);
  EXPECT_EQ(target.shells[0]->count, 6u);
}

TEST(HRTFFiles, BadFilesFailAndKeepTheLoadedHRTF) {
  HRTF good, target;
  hrtftest::makeImpulses(good, 2, 16);
  auto bytes = hrtftest::written(good);
  kyxa::MemoryStream stream;
  ASSERT_TRUE(target.readData(reader(stream, bytes)));

  // Both entry points must refuse the file, and the earlier load of 12 directions and 16 taps must
  // still be there. The checks run after each bad file, so one that damaged the target is named by
  // its label.
  auto refuse = [&](std::vector<unsigned char> file, const char* what) {
    kyxa::MemoryStream s;
    EXPECT_FALSE(target.readData(reader(s, file))) << what;
    EXPECT_FALSE(target.readMemory(file.data(), file.size())) << what;
    ASSERT_EQ(target.shells.size(), 1u) << what;
    EXPECT_EQ(target.shells[0]->count, 12u) << what;
    EXPECT_EQ(target.length, 16u) << what;
  };
  auto version3 = bytes;
  version3[10] = 3;
  refuse(version3, "version 3");
  auto truncated = bytes;
  truncated.resize(bytes.size() - 5);
  refuse(truncated, "truncated");
  auto huge = bytes;
  // Times 4 bytes this count is 2^32, which is 0 in 32-bit arithmetic, so a size check done in 32
  // bits would let it through.
  std::uint32_t count = 0x40000000;
  std::memcpy(huge.data() + 88, &count, 4);  // the shell's entry count
  refuse(huge, "entry count beyond the file");
  auto wide = bytes;
  // The responses here are 16 taps long, so 4096 floats each would run far past their slots.
  std::uint32_t stored = 4096;
  std::memcpy(wide.data() + 36, &stored, 4);  // floats per response beyond the stride
  refuse(wide, "floats per response beyond the stride");
  auto none = bytes;
  stored = 0;
  std::memcpy(none.data() + 36, &stored, 4);  // no floats per response, whatever the entry count
  refuse(none, "floats per response below the format's stored length");
  // An empty vector may hand over a null pointer with its zero size.
  refuse({}, "empty");
}

// A few dozen bytes declaring 256-sample responses of which none is stored: reading them
// must not size shells for responses the file does not carry.
TEST(HRTFFiles, AFileStoringNoResponseFloatsIsRefused) {
  std::ifstream file(testkit::builtPath(HRTF_FUZZ_FINDINGS "/no_stored_floats.hrtf"), std::ios::binary);
  ASSERT_TRUE(file);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  HRTF target;
  EXPECT_FALSE(target.readMemory(bytes.data(), bytes.size()));
  // The target was never loaded, so a refused read must leave it without shells.
  EXPECT_TRUE(target.shells.empty());
}

// 145 bytes declaring two billion channels and millions of empty shells: the read fails
// where the bytes end, after work bounded by the bytes it read.
TEST(HRTFFiles, ChannelsPaidForByNoDataCostNothing) {
  std::ifstream file(testkit::builtPath(HRTF_FUZZ_FINDINGS "/empty_shells_many_channels.hrtf"), std::ios::binary);
  ASSERT_TRUE(file);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  HRTF target;
  EXPECT_FALSE(target.readMemory(bytes.data(), bytes.size()));
  EXPECT_TRUE(target.shells.empty());
}

// Copies the word in the machine's own byte order.
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
  unsigned char b[4];
  std::memcpy(b, &v, 4);
  out.insert(out.end(), b, b + 4);
}
void putFloat(std::vector<unsigned char>& out, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  put32(out, bits);
}

// One block of three directions, responses of 4 taps (3 bins), every skipped
// section empty (orders 0).
std::vector<unsigned char> datFile(std::uint32_t marker, float firstLength) {
  // Three bins follow from 4 taps as 4 / 2 + 1.
  const std::uint32_t d = 3, bins = 3;
  std::vector<unsigned char> out;
  for (std::uint32_t w : {0u, 1u, 0u, 4u, bins, 48000u}) put32(out, w);
  put32(out, d);
  // Coordinates are stored as all x, then all y, then all z. The three directions lie on the axes,
  // and firstLength stretches the first one, which is where the shell's radius is read from.
  const float xs[3] = {firstLength, 0, 0}, ys[3] = {0, 1, 0}, zs[3] = {0, 0, 1};
  for (float v : xs) putFloat(out, v);
  for (float v : ys) putFloat(out, v);
  for (float v : zs) putFloat(out, v);
  put32(out, 1);
  out.insert(out.end(), 12, 0);
  // Entry j of array a holds 100a + j, with j = bin x 3 + direction, so a value read back tells
  // where it came from: 104 is array 1, bin 1, direction 1.
  for (int array = 0; array < 4; ++array)
    for (std::uint32_t j = 0; j < bins * d; ++j) putFloat(out, float(array * 100 + j));
  out.insert(out.end(), (d * bins + d) * 8, 0);
  // Each record is a zero order word followed by one entry of the given width.
  auto orders = [&](std::uint32_t records, std::uint32_t width) {
    for (std::uint32_t r = 0; r < records; ++r) {
      put32(out, 0);
      out.insert(out.end(), width, 0);
    }
  };
  orders(2, 4);
  orders(2 * bins, 4);
  out.insert(out.end(), d * bins * 24, 0);
  orders(2 * bins, 8);
  orders(2 * bins, 8);
  // The marker comes last, so it is found only if every section before it was skipped by its exact
  // size.
  put32(out, marker);
  return out;
}

TEST(HRTFFiles, DatLayoutReadsInEngineAxes) {
  auto bytes = datFile(2489, 2.0f);
  HRTF hrtf;
  kyxa::MemoryStream stream;
  ASSERT_TRUE(hrtf.readDat(reader(stream, bytes)));
  ASSERT_EQ(hrtf.shells.size(), 1u);
  const auto& shell = *hrtf.shells[0];
  EXPECT_EQ(shell.radius, 2.0f);
  // The file's (x, y, z) becomes (-y, z, -x): its x axis of length 2 turns into -2 along z. Zeros
  // may come out negative, which compares equal.
  EXPECT_EQ(shell.directions[0], (std::array<float, 3>{-0.0f, 0, -2}));
  EXPECT_EQ(shell.directions[1], (std::array<float, 3>{-1, 0, -0.0f}));
  EXPECT_EQ(shell.directions[2], (std::array<float, 3>{-0.0f, 1, -0.0f}));
  EXPECT_EQ(hrtf.format, kyxa::Spectrum);
  // Direction 1, left ear: bin 0 real, bin 2 real, then bin 1 (re, im).
  const float* left = shell.response(0, 1, hrtf.stride);
  // The real parts of direction 1 are 1, 4 and 7 for bins 0, 1 and 2. Bins 0 and 2 have no
  // imaginary part to keep, so their real parts share the first two slots.
  EXPECT_EQ(left[0], 1.0f);
  EXPECT_EQ(left[1], 7.0f);
  EXPECT_EQ(left[2], 4.0f);
  EXPECT_EQ(left[3], 104.0f);
  EXPECT_EQ(shell.response(1, 1, hrtf.stride)[0], 201.0f);

  // The wrong marker shows up after all the data has been read, so the new shell must not replace
  // the old one before that check.
  auto wrongMarker = datFile(2488, 1.0f);
  kyxa::MemoryStream again;
  EXPECT_FALSE(hrtf.readDat(reader(again, wrongMarker)));
  EXPECT_EQ(hrtf.shells[0]->radius, 2.0f);  // the earlier read stays
  auto cut = datFile(2489, 1.0f);
  // The header and direction count take 28 bytes and the coordinates 36, so 60 bytes end just
  // before the last z value.
  cut.resize(60);
  kyxa::MemoryStream shortStream;
  EXPECT_FALSE(hrtf.readDat(reader(shortStream, cut)));
}

// Dat files whose counts ask for gigabytes the file does not hold: four billion
// directions in 28 bytes (a fuzz finding), and millions of bins for three directions.
// Each read fails where the bytes end, having allocated no more than they hold, and
// the object keeps what it held.
TEST(HRTFFiles, DatCountsBeyondTheFileAreRefusedWithoutAllocatingForThem) {
  std::ifstream finding(testkit::builtPath(HRTF_FUZZ_FINDINGS "/dat_direction_count_beyond_the_file.dat"), std::ios::binary);
  ASSERT_TRUE(finding);
  std::vector<unsigned char> manyBins;
  // This asks for 2^23 + 1 bins. Four float arrays over three directions would need about 400 MB,
  // while the file holds 68 bytes.
  constexpr std::uint32_t kLength = 1u << 24;
  for (std::uint32_t w : {0u, 1u, 0u, kLength, kLength / 2 + 1, 48000u}) put32(manyBins, w);
  put32(manyBins, 3);
  // Entries 0, 4 and 8 are 1, giving three unit axes, so the directions themselves are valid and
  // the read goes on to the bins.
  for (int i = 0; i < 9; ++i) putFloat(manyBins, i % 4 == 0 ? 1.0f : 0.0f);
  put32(manyBins, 0);
  const std::vector<std::vector<unsigned char>> files = {
      {std::istreambuf_iterator<char>(finding), std::istreambuf_iterator<char>()}, manyBins};
  for (const auto& bytes : files) {
    HRTF target;
    kyxa::MemoryStream loaded;
    const auto good = datFile(2489, 2.0f);
    // A good file is loaded first, so the checks below can tell a kept shell from a replaced one.
    ASSERT_TRUE(target.readDat(reader(loaded, good)));
    kyxa::MemoryStream stream;
    EXPECT_FALSE(target.readDat(reader(stream, bytes))) << bytes.size() << " bytes";
    ASSERT_EQ(target.shells.size(), 1u);
    EXPECT_EQ(target.shells[0]->radius, 2.0f);
  }
}

TEST(BuiltinHRTF, ImageParsesToTheDocumentedLayout) {
  // The size includes the closing zero byte at index 32864.
  ASSERT_EQ(kyxa::kBuiltinHRTFImageSize, 32865u);
  EXPECT_EQ(kyxa::kBuiltinHRTFImage[32864], 0);
  EXPECT_EQ(std::memcmp(kyxa::kBuiltinHRTFImage, "KYXAHRTF", 8), 0);
  HRTF hrtf;
  ASSERT_TRUE(kyxa::readBuiltinHRTF(hrtf));
  EXPECT_EQ(hrtf.domain, kyxa::HRTFDomain::SphericalHarmonic);
  EXPECT_EQ(hrtf.format, kyxa::Spectrum);
  EXPECT_EQ(hrtf.channelCount, 2u);
  EXPECT_EQ(hrtf.length, 256u);
  EXPECT_EQ(hrtf.sampleRate, 48000.0f);
  EXPECT_EQ(hrtf.interpolation, 1u);
  EXPECT_EQ(hrtf.orientation, (std::array<float, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  ASSERT_EQ(hrtf.shells.size(), 1u);
  // In the spherical-harmonic domain the entries are coefficients, not directions: 16 is (3 + 1)
  // squared, a full set up to order 3.
  EXPECT_EQ(hrtf.shells[0]->count, 16u);
  EXPECT_EQ(hrtf.shells[0]->radius, 1.0f);
}

}  // namespace
