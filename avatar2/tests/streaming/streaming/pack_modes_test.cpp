/*
 * Checks how the streaming code packs vectors, rotations and floats in each of its modes, from
 * full floats down to a few bits. Most tests pack a value into a BitWriter, read it back through a
 * BitReader with the same mode and reference or axis, and compare it within the error that mode
 * allows. Others pin the exact bits, since sender and receiver must agree on them. Modes outside
 * the enums must write nothing and be reported.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "logger/logger.h"
#include "streaming/bit_stream.h"
#include "streaming/smallest_three.h"
#include "streaming/streaming.h"

namespace {

using avatar::streaming::BitReader;
using avatar::streaming::BitWriter;
using avatar::streaming::PackFloat;
using avatar::streaming::PackQuat;
using avatar::streaming::PackVector;
using avatar::streaming::Streaming;

// Keeps the writer alive for the reader, which points into the writer's words. Pack everything
// first, then call reader(): it flushes, and later writes could move the words it reads from.
struct Written {
  BitWriter writer;
  std::size_t bits() const { return writer.words().size() * 64; }
  BitReader reader() {
    writer.flush();
    return BitReader(writer.words().data(), static_cast<std::uint32_t>(writer.words().size()));
  }
};

// An empty writer gives 0 here, as there is no first word to look at.
std::uint64_t firstWord(BitWriter& writer) {
  writer.flush();
  return writer.words().empty() ? 0 : writer.words()[0];
}

// The projected modes send one number, the dot product with the reference over x, y and z (-1.5),
// and rebuild the reference times that, so w becomes -1.5 too. The mean modes send (0.25 - 1.5 +
// 2) / 3 = 0.25 and put it in all four lanes; the input's w of 7 plays no part.
TEST(PackModes, VectorsRoundTripWithinTheirModesError) {
  const glm::vec4 value(0.25f, -1.5f, 2.0f, 7.0f);
  const glm::vec4 reference(0.0f, 1.0f, 0.0f, 1.0f);
  const struct {
    PackVector mode;
    glm::vec4 expected;
    float tolerance;
  } cases[] = {
      {PackVector::None, {9, 9, 9, 9}, 0},
      {PackVector::Half3, {0.25f, -1.5f, 2.0f, 1.0f}, 1e-3f},
      {PackVector::Float3, {0.25f, -1.5f, 2.0f, 9.0f}, 0},
      {PackVector::ProjectedFloat, {0, -1.5f, 0, -1.5f}, 0},
      {PackVector::ProjectedHalf, {0, -1.5f, 0, -1.5f}, 1e-3f},
      {PackVector::MeanFloat, glm::vec4(0.25f), 1e-6f},
      {PackVector::MeanHalf, glm::vec4(0.25f), 1e-3f},
  };
  for (const auto& c : cases) {
    Written written;
    Streaming::packVector(written.writer, c.mode, value, reference);
    auto reader = written.reader();
    // The 9s show which lanes a mode leaves untouched: all four for None, and w for Float3, while
    // Half3 sets w to 1.
    glm::vec4 out(9.0f);
    Streaming::unpackVector(reader, c.mode, out, reference);
    for (int lane = 0; lane < 4; ++lane)
      EXPECT_NEAR(out[lane], c.expected[lane], c.tolerance) << static_cast<int>(c.mode) << " lane " << lane;
  }
}

TEST(PackModes, ProjectionOnAZeroReferenceWritesZero) {
  BitWriter writer;
  Streaming::packVector(writer, PackVector::ProjectedFloat, glm::vec4(1.0f), glm::vec4(0.0f));
  EXPECT_EQ(firstWord(writer), 0u);
}

// The low two bits name the component left out, here 3 for w, and three 9-bit codes follow from
// bits 2, 11 and 20. Zero falls between two codes, as the middle of 0 to 511 is 255.5. Code 256
// decodes to (2 * 256 / 511 - 1) / sqrt(2) = 0.00138, so the identity does not come back exactly.
TEST(PackModes, SmallestThreeOfTheIdentity) {
  const std::uint64_t bits = avatar::streaming::packSmallestThree(glm::quat(1, 0, 0, 0), 9);
  EXPECT_EQ(bits & 3, 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ((bits >> (2 + 9 * i)) & 511, 256u);
  const glm::quat decoded = avatar::streaming::unpackSmallestThree(bits, 9);
  EXPECT_NEAR(decoded.w, 1.0f, 1e-4f);
  EXPECT_NEAR(decoded.x, 0.00138f, 1e-4f);
}

TEST(PackModes, SmallestThreeIndexAndSign) {
  const float h = std::sqrt(0.5f);
  // glm's constructor takes w first, so w and x are equally large here. The tie goes to x, index
  // 0.
  EXPECT_EQ(avatar::streaming::packSmallestThree(glm::quat(h, h, 0, 0), 9) & 3, 0u);
  // The largest component is rebuilt from the other three as a positive number. A quaternion whose
  // largest one is negative is therefore negated first, which is the same rotation: w -0.8 and x
  // 0.6 come back as 0.8 and -0.6.
  const glm::quat negative(-0.8f, 0.6f, 0.0f, 0.0f);
  const glm::quat decoded = avatar::streaming::unpackSmallestThree(avatar::streaming::packSmallestThree(negative, 20), 20);
  EXPECT_GT(decoded.w, 0.0f);
  EXPECT_NEAR(decoded.x, -0.6f, 1e-5f);
}

TEST(PackModes, RotationsRoundTripWithinTheirModesError) {
  const glm::vec4 axis(0, 0, 1, 0);
  // The twist modes can only carry a turn about the given axis, so their input turns about z just
  // as axis does.
  const glm::quat twist = glm::angleAxis(0.7f, glm::vec3(0, 0, 1));
  // The largest component, y, is positive, so the smallest-three modes keep the sign and the lanes
  // can be compared directly.
  const glm::quat general = glm::normalize(glm::quat(0.5f, -0.3f, 0.6f, 0.2f));
  const struct {
    PackQuat mode;
    glm::quat input;
    float tolerance;
  } cases[] = {
      {PackQuat::SmallestThree9, general, 4e-3f}, {PackQuat::SmallestThree20, general, 1.5f * 2.44e-4f},
      {PackQuat::Half4, general, 1e-3f},          {PackQuat::Float4, general, 0},
      {PackQuat::TwistFloat, twist, 1e-6f},       {PackQuat::Twist16, twist, 1e-4f},
      {PackQuat::Twist8, twist, 1.5e-2f},
  };
  for (const auto& c : cases) {
    Written written;
    Streaming::packQuaternion(written.writer, c.mode, c.input, axis);
    auto reader = written.reader();
    glm::quat out;
    Streaming::unpackQuaternion(reader, c.mode, out, axis);
    for (int lane = 0; lane < 4; ++lane)
      EXPECT_NEAR(out[lane], c.input[lane], c.tolerance) << static_cast<int>(c.mode) << " lane " << lane;
  }
}

// No turn is coded as 128, near the middle of the 8-bit range, and not as 0.
TEST(PackModes, Twist8OfTheIdentity) {
  BitWriter writer;
  Streaming::packQuaternion(writer, PackQuat::Twist8, glm::quat(1, 0, 0, 0), glm::vec4(1, 0, 0, 0));
  EXPECT_EQ(firstWord(writer), 128u);
}

TEST(PackModes, FloatCodesClampAndRound) {
  const struct {
    PackFloat mode;
    float value;
    std::uint64_t code;
    float decoded;
  } cases[] = {
      {PackFloat::Linear7, 2.0f, 127, 1.0f},
      {PackFloat::Linear7, -1.0f, 0, 0.0f},
      {PackFloat::Linear7, NAN, 0, 0.0f},
      {PackFloat::SqrtCompanded4, 1.0f, 15, 1.0f},
      {PackFloat::SqrtCompanded4, 0.25f, 8, 0.2844f},
      {PackFloat::SqrtCompanded4, -3.0f, 0, 0.0f},
      {PackFloat::SqrtCompanded4, NAN, 0, 0.0f},
  };
  for (const auto& c : cases) {
    Written written;
    const float in[1] = {c.value};
    Streaming::packFloats(written.writer, c.mode, in);
    // Must come before words() is read below, because it flushes the partial word that holds the
    // code.
    auto reader = written.reader();
    EXPECT_EQ(written.writer.words()[0], c.code) << c.value;
    float out[1] = {5.0f};
    Streaming::unpackFloats(reader, c.mode, out);
    EXPECT_NEAR(out[0], c.decoded, 1e-4f) << c.value;
  }
}

TEST(PackModes, HalfRunsAndEmptyRuns) {
  // Each of these is exact as a half float, so the results can be compared for equality. Six
  // halves take 96 bits and so run into a second word.
  const float in[6] = {0.5f, -1.0f, 2.0f, 0.125f, 3.0f, -0.25f};
  Written written;
  Streaming::packFloats(written.writer, PackFloat::Half, in);
  Streaming::packFloats(written.writer, PackFloat::None, in);
  auto reader = written.reader();
  float out[6] = {};
  Streaming::unpackFloats(reader, PackFloat::Half, out);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], in[i]);
  float zeros[2] = {4.0f, 4.0f};
  // For floats, None overwrites the output with zeros, whereas PackVector::None leaves its output
  // as it was.
  Streaming::unpackFloats(reader, PackFloat::None, zeros);
  EXPECT_EQ(zeros[0], 0.0f);
  EXPECT_EQ(zeros[1], 0.0f);
  EXPECT_FALSE(reader.overflow());
}

TEST(PackModes, UnknownModesWriteAndReadNothing) {
  BitWriter writer;
  Streaming::packVector(writer, static_cast<PackVector>(9), glm::vec4(1.0f), glm::vec4(1.0f));
  Streaming::packQuaternion(writer, static_cast<PackQuat>(9), glm::quat(1, 0, 0, 0), glm::vec4(1.0f));
  const float value[1] = {1.0f};
  Streaming::packFloats(writer, static_cast<PackFloat>(9), value);
  writer.flush();
  EXPECT_TRUE(writer.words().empty());
}

TEST(PackModes, UnknownModesAreReportedUnderTheDataStem) {
  ASSERT_TRUE(logger::start());
  std::vector<std::string> texts;
  // The sink refers to the local texts, which must therefore outlive any message sent to it.
  logger::setSink([&](logger::Level, const char* text, const char*, std::int32_t) { texts.emplace_back(text); });
  BitWriter writer;
  Streaming::packVector(writer, static_cast<PackVector>(9), glm::vec4(1.0f), glm::vec4(1.0f));
  logger::stop();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "Data::Streaming::packVector - Failed to Pack Vector: invalid mode 9 passed");
}

}  // namespace
