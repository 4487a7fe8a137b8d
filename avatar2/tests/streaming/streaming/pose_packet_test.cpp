/*
 * Checks the pose packet byte by byte and as a round trip from PoseFrame to bytes and back. A
 * packet is a 7-byte header followed by chunks; the pose chunk has a 9-byte header with the
 * packing hash, then the pose as a bit stream in whole 64-bit words. Writer and reader share the
 * SkeletonPacking that PoseFixture builds from a hierarchy and an encoding. It sets the mode, and
 * so the bit count, of each value per level of detail, which lets the tests work out sizes by
 * hand.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "animation/pose.h"
#include "encoding_builder.h"
#include "streaming/bit_stream.h"
#include "streaming/packet.h"
#include "streaming/pose_frame.h"
#include "streaming/skeleton_packing.h"

namespace {

using namespace avatar::streaming;
using namespace streaming_test;

// Members are initialized in the order they are declared, and packing is built from hierarchy and
// def, so it must stay last.
struct PoseFixture {
  PoseFixture(std::vector<JointEntry> joints, std::vector<std::string> jointNames, std::vector<ParamEntry> params = {},
              std::vector<std::string> floats = {})
      : hierarchy(buildHierarchy(std::move(jointNames), std::move(floats))),
        def(loadEncoding(buildEncoding(joints, params))),
        packing(buildSkeletonPacking(hierarchy, *def)) {}

  // Each call makes a new pose, so filling one frame leaves the others as they were.
  PoseFrame frame(std::int32_t lod = 0) const {
    return {true, 1234567, lod, std::make_shared<animation::Pose>(hierarchy)};
  }

  std::shared_ptr<animation::Hierarchy> hierarchy;
  std::unique_ptr<ISkeletonEncodingDef> def;
  SkeletonPacking packing;
};

std::vector<std::uint8_t> writePacket(const SkeletonPacking& packing, const PoseFrame& frame) {
  BitWriter writer;
  std::vector<std::uint8_t> stream;
  EXPECT_TRUE(writePosePacket(writer, packing, frame, stream).has_value());
  return stream;
}

// Takes the receiver's route: parsing checks the framing and finds the pose chunk, its data is
// copied into 64-bit words, and the bit reader decodes those into the frame. An error from parsing
// is returned before the frame is touched.
StreamingResult readPacket(const std::vector<std::uint8_t>& bytes, const SkeletonPacking& packing, PoseFrame& frame) {
  const auto packet = parsePosePacket(bytes.data(), bytes.size());
  if (!packet) return std::unexpected(packet.error());
  std::vector<std::uint64_t> words;
  copyPoseWords(*packet, words);
  BitReader reader(words.data(), static_cast<std::uint32_t>(words.size()));
  return deserializePose(reader, packing, frame);
}

TEST(PosePacket, FloatModesGiveTheDocumentedSizes) {
  const PoseFixture fixture({{{"A"}, {}, {}, {{0, 2, 4, 2}}}}, {"A"});
  const auto bytes = writePacket(fixture.packing, fixture.frame());
  // The pose takes 46 header bits and 96 + 128 + 96 bits for the joint, 366 in all, which round up
  // to 6 words or 48 bytes.
  ASSERT_EQ(bytes.size(), 7u + 9u + 48u);
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[3], 0xB7);
  // The payload size counts the chunk header too: 9 + 48. Both sizes are 16 bits with the low byte
  // first.
  EXPECT_EQ(bytes[5] | bytes[6] << 8, 57);
  EXPECT_EQ(bytes[10] | bytes[11] << 8, 48);
  std::uint32_t hash;
  std::memcpy(&hash, &bytes[12], 4);
  EXPECT_EQ(hash, fixture.packing.hash());
}

TEST(PosePacket, PoseRoundTripsWithSetAndDefaultJoints) {
  const PoseFixture fixture({{{"A", "B"}, {0, 1, 0}, {0, 0, 1}, {{0, 2, 4, 2}, {1, 4, 7, 0}}}}, {"A", "B"},
                            {{{"f0", "f1"}, {{0, 1}, {1, 3}}}, {{"f2", "f3"}, {{0, 2}, {1, 3}}}, {{"f4"}, {{0, 1}}}},
                            {"f0", "f1", "f2", "f3", "f4"});
  auto sent = fixture.frame();
  auto& pose = *sent.pose;
  pose.jointTransforms[0].translation = {0.1f, 0.2f, 0.3f, 1.0f};
  pose.jointTransforms[0].rotation = glm::angleAxis(0.5f, glm::vec3(0, 0, 1));
  // Bit 0 marks only joint 0 as set.
  pose.setMask.jointMask[0] = 1;
  pose.jointTransforms[1].translation = {5, 5, 5, 1};  // not set: the default pose goes out
  pose.floatValues = {0.5f, 1.0f, 0.25f, -2.0f, 0.0f};
  const auto bytes = writePacket(fixture.packing, sent);
  // Modes 1,1,2,2,1 make three runs: 7 + 7 + 16 + 16 + 7 bits after the joints.
  EXPECT_EQ(bytes.size(), 16u + 8u * ((46u + 2u * (96 + 128 + 96) + 53u + 63u) / 64u));

  auto received = fixture.frame();
  received.isSnapshot = false;
  ASSERT_TRUE(readPacket(bytes, fixture.packing, received).has_value());
  EXPECT_TRUE(received.isSnapshot);
  EXPECT_EQ(received.timeUs, 1234567u);
  const auto& out = *received.pose;
  // Level 0 sends the joints as full floats, so they must come back exactly.
  EXPECT_EQ(out.jointTransforms[0].translation, pose.jointTransforms[0].translation);
  EXPECT_EQ(out.jointTransforms[0].rotation, pose.jointTransforms[0].rotation);
  EXPECT_EQ(out.jointTransforms[1].translation, glm::vec4(0, 0, 0, 1));
  const float expected[5] = {0.5f, 1.0f, 0.25f, -2.0f, 0.0f};
  // The tolerance is for the 7-bit values; 0.25 and -2 travel as half floats, which hold them
  // exactly.
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(out.floatValues[i], expected[i], 4e-3f) << i;

  // Level 1: the translation is projected on the reference, the rotation a twist.
  auto coarse = fixture.frame(1);
  coarse.pose->jointTransforms = pose.jointTransforms;
  coarse.pose->setMask = pose.setMask;
  auto decoded = fixture.frame();
  ASSERT_TRUE(readPacket(writePacket(fixture.packing, coarse), fixture.packing, decoded).has_value());
  EXPECT_EQ(decoded.lod, 1);
  // The reference is the y axis, so only y of the translation survives. The rotation is about z,
  // the twist axis, so the twist carries all of it.
  EXPECT_NEAR(decoded.pose->jointTransforms[0].translation.y, 0.2f, 1e-4f);
  EXPECT_NEAR(decoded.pose->jointTransforms[0].rotation.z, pose.jointTransforms[0].rotation.z, 2e-2f);
}

TEST(PosePacket, DeserializeReportsMismatchAndOverflow) {
  const PoseFixture fixture({{{"A", "B"}, {}, {}, {{0, 2, 4, 2}}}}, {"A", "B"}, {{{"f"}, {{0, 3}}}}, {"f"});
  const auto bytes = writePacket(fixture.packing, fixture.frame());

  // The packing has two joints and one float; each of these poses lacks room for one of them.
  PoseFrame fewerJoints{false, 0, 0, std::make_shared<animation::Pose>(1, 1)};
  EXPECT_EQ(readPacket(bytes, fixture.packing, fewerJoints).error(), StreamingError::SkeletonMismatch);
  PoseFrame fewerFloats{false, 0, 0, std::make_shared<animation::Pose>(2, 0)};
  EXPECT_EQ(readPacket(bytes, fixture.packing, fewerFloats).error(), StreamingError::SkeletonMismatch);

  std::vector<std::uint64_t> words((bytes.size() - 16) / 8);
  std::memcpy(words.data(), bytes.data() + 16, words.size() * 8);
  auto frame = fixture.frame();
  // Three words are 192 bits, which end inside the first joint's 320.
  BitReader cut(words.data(), 3);
  EXPECT_EQ(deserializePose(cut, fixture.packing, frame).error(), StreamingError::BufferTooSmall);
  BitReader none(words.data(), 0);
  EXPECT_EQ(deserializePoseHeader(none, frame).error(), StreamingError::BufferTooSmall);

  // The level sits above 43 bits, the snapshot flag and the 42-bit time, and 5 is out of its
  // range.
  std::uint64_t badLod = 5ull << 43;
  BitReader lod(&badLod, 1);
  EXPECT_EQ(deserializePoseHeader(lod, frame).error(), StreamingError::InvalidData);
}

// The time wraps after 2^42 us, about 51 days, so a receiver gets only the remainder, here 99.
TEST(PosePacket, TimeTravelsModulo2To42) {
  const PoseFixture fixture({{{"A"}, {}, {}, {}}}, {"A"});
  auto sent = fixture.frame();
  sent.timeUs = (1ull << 42) + 99;
  auto received = fixture.frame();
  ASSERT_TRUE(readPacket(writePacket(fixture.packing, sent), fixture.packing, received).has_value());
  EXPECT_EQ(received.timeUs, 99u);
}

// Puts a valid packet header before the chunks. The high byte of the size is fixed at 0, so the
// chunks must stay below 256 bytes.
std::vector<std::uint8_t> packetBytes(std::vector<std::uint8_t> chunks) {
  const std::uint8_t header[7] = {0x00, 0xB4, 0xB1, 0xB7, 0, static_cast<std::uint8_t>(chunks.size()), 0};
  chunks.insert(chunks.begin(), header, header + 7);
  return chunks;
}

// A chunk starts with a type byte, a 16-bit header size and a 16-bit data size, and the next one
// begins after both sizes. A zero-size chunk must be refused because skipping it would not move
// forward. Bytes missing for the packet's header or payload give BufferTooSmall, while faults
// among the chunks give InvalidData.
TEST(PosePacket, MalformedPacketsAreRefusedWithoutReadingPast) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    StreamingError error;
  } cases[] = {
      {"short header", {0x00, 0xB4, 0xB1}, StreamingError::BufferTooSmall},
      {"bad magic", {1, 2, 3, 4, 0, 0, 0}, StreamingError::InvalidData},
      {"payload past the bytes", {0x00, 0xB4, 0xB1, 0xB7, 0, 20, 0}, StreamingError::BufferTooSmall},
      {"no chunk", packetBytes({}), StreamingError::InvalidData},
      {"zero-size skipped chunk", packetBytes({1, 0, 0, 0, 0}), StreamingError::InvalidData},
      {"pose header below 9", packetBytes({0, 5, 0, 0, 0, 0, 0, 0, 0}), StreamingError::InvalidData},
      {"skipped chunk past the bytes", packetBytes({1, 5, 0, 0xFF, 0xFF}), StreamingError::InvalidData},
      {"pose data past the bytes", packetBytes({0, 9, 0, 8, 0, 1, 2, 3, 4}), StreamingError::InvalidData},
      {"pose data not whole words", packetBytes({0, 9, 0, 3, 0, 1, 2, 3, 4, 0, 0, 0}), StreamingError::InvalidData},
  };
  for (const auto& c : cases) {
    // A copy of exactly the packet's bytes, so the sanitizer sees any read past them.
    const auto heap = std::make_unique<std::uint8_t[]>(c.bytes.size());
    std::memcpy(heap.get(), c.bytes.data(), c.bytes.size());
    const auto result = parsePosePacket(heap.get(), c.bytes.size());
    ASSERT_FALSE(result.has_value()) << c.what;
    EXPECT_EQ(result.error(), c.error) << c.what;
  }
}

TEST(PosePacket, PoseChunkIsFoundAfterSkippedChunks) {
  // The first chunk has a 6-byte header and 1 data byte, so the pose chunk starts 7 bytes later.
  // Its hash is stored low byte first.
  auto bytes = packetBytes({1, 6, 0, 1, 0, 0xEE, 0xEE, 0, 9, 0, 0, 0, 0x78, 0x56, 0x34, 0x12});
  const auto packet = parsePosePacket(bytes.data(), bytes.size());
  ASSERT_TRUE(packet.has_value());
  EXPECT_EQ(packet->packingHash, 0x12345678u);
  EXPECT_EQ(packet->dataSize, 0u);
}

// 1700 joints of 320 bits need 68,000 bytes, more than a 16-bit size can state. The 42 already in
// the stream shows that a failed write leaves earlier content as it was.
TEST(PosePacket, OversizedPoseAppendsNothing) {
  std::vector<std::string> names;
  for (int i = 0; i < 1700; ++i) names.push_back("j" + std::to_string(i));
  const PoseFixture fixture({{names, {}, {}, {{0, 2, 4, 2}}}}, names);
  BitWriter writer;
  std::vector<std::uint8_t> stream = {42};
  EXPECT_EQ(writePosePacket(writer, fixture.packing, fixture.frame(), stream).error(), StreamingError::InvalidData);
  EXPECT_EQ(stream, std::vector<std::uint8_t>{42});
}

}  // namespace
