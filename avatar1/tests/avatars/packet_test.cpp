/*
 * Checks the packet format bit by bit against streams packed by hand, then through round trips,
 * damaged buffers and playback. A recording goes through BeginPacket, AddPacketFrame and
 * FinishPacket in that order; WritePacket turns it into bytes, ReadPacket turns bytes back into
 * frames or returns null, and PlayPacket samples those frames at a time into PoseInputs. Most
 * comparisons are exact because they are made on quantised words: the rounding happens before
 * recording, and the packet has to keep those words unchanged.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "math/transform_math.h"
#include "packets/pose_packet.h"

namespace kyxavatar {
namespace {

using Bytes = std::vector<std::uint8_t>;

// BeginPacket and ReadPacket return raw pointers that the caller has to delete. Holding them in a
// unique_ptr frees them even when a failed ASSERT leaves the test early.
struct PacketDeleter {
  void operator()(PosePacket* p) const { delete p; }
};
using Packet = std::unique_ptr<PosePacket, PacketDeleter>;

// Packs (value, width) fields least significant bit first: the expected streams, by hand.
struct Field {
  std::uint32_t value;
  int bits;
};
// For example, {1, 4} followed by {1, 1} sets bits 0 and 4 and gives 17. A field may run across a
// word boundary, and the unused top bits of the last word stay 0.
std::vector<std::uint32_t> pack(const std::vector<Field>& fields) {
  std::vector<std::uint32_t> words;
  std::size_t at = 0;
  for (const Field& f : fields)
    for (int b = 0; b < f.bits; ++b, ++at) {
      if (at / 32 >= words.size()) words.push_back(0);
      if ((f.value >> b) & 1) words[at / 32] |= 1u << (at % 32);
    }
  return words;
}

// Expects a finished packet. The buffer is exactly as large as PacketSize says, so the size and
// the writer are checked against each other.
Bytes written(const PosePacket& packet) {
  Bytes bytes(PacketSize(packet));
  EXPECT_TRUE(WritePacket(packet, static_cast<std::uint32_t>(bytes.size()), bytes.data()));
  return bytes;
}

Packet read(const Bytes& bytes) { return Packet(ReadPacket(static_cast<std::uint32_t>(bytes.size()), bytes.data())); }

// Joins bytes with the lowest first, independent of the host's byte order: 97, 1, 0, 0 becomes 97
// + 256. The fourth byte is widened to unsigned before its shift, since shifting an int by 24
// could reach the sign bit.
std::vector<std::uint32_t> words(const Bytes& bytes) {
  std::vector<std::uint32_t> out(bytes.size() / 4);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 | std::uint32_t{bytes[4 * i + 3]} << 24;
  return out;
}

// The same x gives the same words again, while another x moves the head, hands and weights. The
// two hands differ only in their buttons, 5 and 2, which would reveal a swap. Weight i is i / 28 *
// x, so with x = 0 all 29 are 0.
PoseInputs someInputs(float x) {
  PoseInputs in{};
  in.head = quantizeTransform(makeTransform({x, 1.6f, -0.5f}, normalized(Quaternion{0.1f, 0.2f, 0, 1})));
  in.voice = quantizeVoice(0.3f);
  HandInput hand{};
  hand.transform = makeTransform({x + 0.2f, 1, -0.3f}, normalized(Quaternion{0, 0, 0.3f, 1}));
  hand.buttons = 5, hand.contacts = 0x41, hand.stickX = -0.25f, hand.indexTrigger = 0.75f, hand.active = true;
  in.left = quantizeHand(hand);
  hand.buttons = 2;
  in.right = quantizeHand(hand);
  float weights[29];
  for (int i = 0; i < 29; ++i) weights[i] = static_cast<float>(i) / 28 * x;
  in.expressive = quantizeWeights(29, weights);
  return in;
}

// The uncompressed layout: 58 bits of position, 2 for largest and 60 for the components, 120 in
// total.
std::vector<Field> rawTransform(const QuantizedTransform& t) {
  return {{t.position[0], 20}, {t.position[1], 18}, {t.position[2], 20}, {t.largest, 2},
          {t.components[0], 20}, {t.components[1], 20}, {t.components[2], 20}};
}

TEST(PosePackets, AOneFrameRecordingIsItsHeaderAndFrameZero) {
  PoseInputs in = someInputs(0.5f);
  Packet packet(BeginPacket(1, in));
  FinishPacket(*packet);
  // The four bits hold the frame's update bits, here only the head. Frame 0 has no time field.
  std::vector<Field> fields = {{1, 4}};
  for (const Field& f : rawTransform(in.head)) fields.push_back(f);
  fields.push_back({1, 1});  // the expressive section
  fields.push_back({0, 1});  // frame 0 has no weights
  // The header keeps version 97 in its low byte and the frame count from bit 8 up. The body is 4 +
  // 120 + 2 = 126 bits, which fill four words, so the packet is five words or 20 bytes.
  std::vector<std::uint32_t> expected = {97 + 256};
  for (std::uint32_t w : pack(fields)) expected.push_back(w);
  EXPECT_EQ(words(written(*packet)), expected);
  EXPECT_EQ(PacketSize(*packet), 4 * expected.size());
  EXPECT_EQ(PacketDuration(*packet), 0.0f);
}

TEST(PosePackets, ASteadyHeadCostsThirtyFourBitsAFrame) {
  const PoseInputs in = someInputs(0.5f);
  Packet packet(BeginPacket(1, in));
  PoseInputs next = in;
  AddPacketFrame(*packet, 0.25f, 1, next);
  FinishPacket(*packet);
  std::vector<Field> fields = {{1, 4}};
  for (const Field& f : rawTransform(in.head)) fields.push_back(f);
  // The head has not changed, so the value fields are 0 and only flags are set. This replaces the
  // 120 bits of the uncompressed layout.
  const std::vector<Field> steady = {{1, 1}, {0, 5}, {0, 4}, {0, 5}, {0, 1}, {1, 1}, {0, 5}, {1, 1}, {0, 5}, {1, 1}, {0, 5}};
  int bits = 0;
  for (const Field& f : steady) bits += f.bits;
  EXPECT_EQ(bits, 34);
  // A later frame starts with its time as raw float bits, followed by its update bits. The whole
  // body is 4 + 120 + 32 + 4 + 34 + 3 = 197 bits, or seven words after the header.
  fields.push_back({std::bit_cast<std::uint32_t>(0.25f), 32});
  fields.push_back({1, 4});
  for (const Field& f : steady) fields.push_back(f);
  // The flag of the expressive section, then one bit for each of the two frames, both 0 because
  // neither recorded weights.
  for (const Field& f : std::vector<Field>{{1, 1}, {0, 1}, {0, 1}}) fields.push_back(f);
  std::vector<std::uint32_t> expected = {97 + 2 * 256};
  for (std::uint32_t w : pack(fields)) expected.push_back(w);
  EXPECT_EQ(words(written(*packet)), expected);
  EXPECT_EQ(PacketDuration(*packet), 0.25f);
}

// bits names the parts to compare; a part that was not recorded may differ, since the packet
// doesn't carry it. Times are compared exactly because they are stored as whole floats. Weights
// are compared only up to the count.
void expectSameParts(const PoseFrame& a, const PoseFrame& b, std::uint32_t bits, const std::string& what) {
  EXPECT_EQ(a.inputs.updateBits & 43, b.inputs.updateBits & 43) << what;
  EXPECT_EQ(a.time, b.time) << what;
  if (bits & kUpdateHeadPose) {
    EXPECT_EQ(std::memcmp(&a.inputs.head, &b.inputs.head, sizeof a.inputs.head), 0) << what;
  }
  if (bits & kUpdateVoice) {
    EXPECT_EQ(a.inputs.voice, b.inputs.voice) << what;
  }
  if (bits & kUpdateHands) {
    EXPECT_EQ(std::memcmp(&a.inputs.left, &b.inputs.left, sizeof a.inputs.left), 0) << what;
    EXPECT_EQ(std::memcmp(&a.inputs.right, &b.inputs.right, sizeof a.inputs.right), 0) << what;
  }
  if (bits & kUpdateExpressive) {
    EXPECT_EQ(a.inputs.expressive.count, b.inputs.expressive.count) << what;
    for (std::uint32_t k = 0; k < a.inputs.expressive.count; ++k)
      EXPECT_EQ(a.inputs.expressive.weights[k], b.inputs.expressive.weights[k]) << what << " weight " << k;
  }
}

TEST(PosePackets, EveryUpdateBitCombinationRoundTrips) {
  const std::uint32_t parts[4] = {kUpdateHeadPose, kUpdateHands, kUpdateVoice, kUpdateExpressive};
  // Each bit of combination selects one entry of parts: 5 takes entries 0 and 2, the head and the
  // voice.
  for (std::uint32_t combination = 0; combination < 16; ++combination) {
    std::uint32_t bits = 0;
    for (int p = 0; p < 4; ++p)
      if (combination & (1u << p)) bits |= parts[p];
    Packet packet(BeginPacket(kUpdateAll, someInputs(0)));
    // Frames that switch the combination's parts on and off, near and far apart.
    for (int f = 1; f < 12; ++f) {
      // Frames 3, 7 and 11 record no part, so the parts drop out and come back within one packet.
      const std::uint32_t pending = f % 4 == 3 ? 0 : bits;
      // At frames 5 and 10 the head leaps to x = 40 and then back. Such a step is far too large
      // for a five-bit difference, so the longer encoding is exercised as well.
      AddPacketFrame(*packet, 1.0f / 90, pending, someInputs(f % 5 == 0 ? 40.0f : 0.01f * static_cast<float>(f)));
    }
    FinishPacket(*packet);
    Packet back = read(written(*packet));
    ASSERT_NE(back, nullptr) << combination;
    ASSERT_EQ(back->frames.size(), packet->frames.size());
    // flags holds the low four update bits of the first frame, which here recorded all parts.
    EXPECT_EQ(back->flags, kUpdateAll & 15u);
    for (std::size_t f = 0; f < back->frames.size(); ++f)
      expectSameParts(back->frames[f], packet->frames[f], packet->frames[f].inputs.updateBits,
                      "combination " + std::to_string(combination) + " frame " + std::to_string(f));
    EXPECT_EQ(PacketSize(*back), 4u) << "a read packet has no encoded words";
  }
}

TEST(PosePackets, ReadingRefusesWhatIsNoWholePacket) {
  // Update bits 3 record the head and the hands.
  Packet good(BeginPacket(3, someInputs(1)));
  FinishPacket(*good);
  const Bytes bytes = written(*good);
  struct Case {
    const char* name;
    Bytes buffer;
  };
  Bytes notVersion = bytes;
  // Byte 0 is the version and bytes 1 to 3 are the frame count, lowest byte first.
  notVersion[0] = 96;
  Bytes noFrames = bytes;
  noFrames[1] = noFrames[2] = noFrames[3] = 0;
  Bytes tooMany = bytes;
  tooMany[1] = tooMany[2] = tooMany[3] = 0xff;  // 16,777,215 frames claimed
  // Eight bytes leave one word after the header, 32 bits, while the update bits and the head alone
  // need 124.
  Bytes cut(bytes.begin(), bytes.begin() + 8);
  const std::vector<Case> cases = {{"3 bytes", Bytes(3, 97)},     {"6 bytes", Bytes(6, 97)},
                                   {"not version 97", notVersion}, {"the header alone 97", Bytes{97, 0, 0, 0}},
                                   {"no frames", noFrames},       {"more frames than bits", tooMany},
                                   {"a cut frame", cut}};
  for (const Case& c : cases) EXPECT_EQ(read(c.buffer), nullptr) << c.name;
  // Every cut at a word boundary either reads or is refused, never past the buffer.
  for (std::size_t size = 4; size <= bytes.size(); size += 4) read(Bytes(bytes.begin(), bytes.begin() + size));
}

// The weights are packed after all the frames, so a cut at the end reaches them first. The frame
// itself survives and only loses its expressive bit.
TEST(PosePackets, ADamagedExpressiveSectionOnlyLosesTheWeights) {
  Packet packet(BeginPacket(kUpdateAll, someInputs(0.5f)));
  AddPacketFrame(*packet, 0.1f, kUpdateAll, someInputs(0.6f));
  FinishPacket(*packet);
  const Bytes whole = written(*packet);
  Packet full = read(whole);
  ASSERT_NE(full, nullptr);
  EXPECT_TRUE(full->frames[1].inputs.updateBits & kUpdateExpressive);
  // Cut the last word: the weights end early.
  Packet cut = read(Bytes(whole.begin(), whole.end() - 4));
  ASSERT_NE(cut, nullptr);
  ASSERT_EQ(cut->frames.size(), 2u);
  EXPECT_FALSE(cut->frames[1].inputs.updateBits & kUpdateExpressive);
  EXPECT_EQ(std::memcmp(&cut->frames[1].inputs.head, &full->frames[1].inputs.head, sizeof(QuantizedTransform)), 0);
}

TEST(PosePackets, WeightsBeyondThePreviousCountReadAsZero) {
  PoseInputs in = someInputs(1);
  // Only the count shrinks; weights 20 to 28 keep their nonzero values, so the zeros read back at
  // the end come from the reader's rule and not from the input.
  in.expressive.count = 20;
  Packet packet(BeginPacket(kUpdateExpressive, in));
  in.expressive.count = 29;
  AddPacketFrame(*packet, 0.1f, kUpdateExpressive, in);
  FinishPacket(*packet);
  Packet back = read(written(*packet));
  ASSERT_NE(back, nullptr);
  const QuantizedWeights& w = back->frames[1].inputs.expressive;
  EXPECT_EQ(w.count, 29u);
  EXPECT_EQ(w.weights[19], in.expressive.weights[19]);
  // The frame before held 20 weights, so these nine have no earlier value to build on.
  for (std::uint32_t k = 20; k < 29; ++k) EXPECT_EQ(w.weights[k], 0u);
}

TEST(PosePackets, RecordingCutsWeightCountsAndFrameCountsToWhatTheFormatHolds) {
  PoseInputs in = someInputs(1);
  in.expressive.count = 64;
  Packet packet(BeginPacket(kUpdateAll, in));
  EXPECT_EQ(packet->frames[0].inputs.expressive.count, 63u);
  AddPacketFrame(*packet, 0.1f, kUpdateAll, in);
  EXPECT_EQ(packet->frames.size(), 2u);
  // The argument is the number of frames already held: with one fewer than the maximum a last
  // frame still fits, with the maximum none does.
  EXPECT_TRUE(PacketHasRoom(kMaxPacketFrames - 1));
  EXPECT_FALSE(PacketHasRoom(kMaxPacketFrames)) << "the header holds 24 bits of frame count";
}

TEST(PosePackets, PlaybackInterpolatesBetweenFramesAndClampsBrokenTimes) {
  // The frames lie at times 0, 1, 2 and 3 with the head's x equal to the time, and frame 2 alone
  // has no hands.
  Packet packet(BeginPacket(kUpdateAll, someInputs(0)));
  AddPacketFrame(*packet, 1, kUpdateAll, someInputs(1));
  AddPacketFrame(*packet, 1, kUpdateAll & ~kUpdateHands, someInputs(2));
  AddPacketFrame(*packet, 1, kUpdateAll, someInputs(3));
  FinishPacket(*packet);
  Packet back = read(written(*packet));
  ASSERT_NE(back, nullptr);

  PoseInputs out{};
  PlayPacket(*back, 1, out);  // an inner frame exactly: its words
  EXPECT_EQ(std::memcmp(&out.head, &back->frames[1].inputs.head, sizeof out.head), 0);
  EXPECT_EQ(out.voice, back->frames[1].inputs.voice);
  EXPECT_EQ(std::memcmp(&out.left, &back->frames[1].inputs.left, sizeof out.left), 0);
  EXPECT_EQ(out.updateBits, kUpdateAll);

  PlayPacket(*back, -1, out);
  EXPECT_EQ(out.updateBits, back->flags) << "the first frame's four bits";
  EXPECT_EQ(out.updateBits & kUpdateExpressive, 0u);

  PlayPacket(*back, 1.5f, out);  // from a frame with hands to one without
  EXPECT_EQ(out.updateBits, kUpdateAll);
  // The earlier frame decides which parts play. Frame 2 offers no hands to move towards, so those
  // of frame 1 are held unchanged.
  EXPECT_EQ(std::memcmp(&out.left, &back->frames[1].inputs.left, sizeof out.left), 0);
  // Words can stand in for positions here because quantisation keeps their order.
  EXPECT_GT(out.head.position[0], back->frames[1].inputs.head.position[0]);
  EXPECT_LT(out.head.position[0], back->frames[2].inputs.head.position[0]);

  PlayPacket(*back, 2.5f, out);  // from one without hands: bit 2 clears
  EXPECT_EQ(out.updateBits, kUpdateAll & ~kUpdateHands);

  // A part the earlier frame lacks keeps the avatar's own values.
  Packet headless(BeginPacket(kUpdateAll & ~kUpdateHeadPose, someInputs(0)));
  AddPacketFrame(*headless, 1, kUpdateAll, someInputs(1));
  FinishPacket(*headless);
  Packet headlessBack = read(written(*headless));
  ASSERT_NE(headlessBack, nullptr);
  // An x of 5 appears nowhere in the packet, whose frames use 0 and 1, so an overwritten head
  // would be noticed.
  PoseInputs own = someInputs(5);
  PlayPacket(*headlessBack, 0.5f, own);
  EXPECT_EQ(own.updateBits & kUpdateHeadPose, 0u);
  const PoseInputs expectedOwn = someInputs(5);
  EXPECT_EQ(std::memcmp(&own.head, &expectedOwn.head, sizeof own.head), 0) << "the avatar's own head";

  // NaN and decreasing times: the fraction is clamped, a NaN counting as 0.
  for (float broken : {std::numeric_limits<float>::quiet_NaN(), 0.5f}) {
    Packet odd(BeginPacket(kUpdateAll, someInputs(0)));
    AddPacketFrame(*odd, 1, kUpdateAll, someInputs(1));
    AddPacketFrame(*odd, 1, kUpdateAll, someInputs(2));
    odd->frames[1].time = broken;
    FinishPacket(*odd);
    Packet oddBack = read(written(*odd));
    ASSERT_NE(oddBack, nullptr);
    for (float t : {0.25f, 0.75f, 1.5f, std::numeric_limits<float>::quiet_NaN()}) {
      PlayPacket(*oddBack, t, out);
      const AvatarTransform head = dequantizeTransform(out.head);
      for (float v : head.orientation) EXPECT_TRUE(std::isfinite(v)) << broken << " at " << t;
      // The largest 20-bit word. Interpolating with an unclamped fraction could run past it or
      // produce a NaN, which the loop above looks for.
      EXPECT_LE(out.head.position[0], (1u << 20) - 1);
    }
  }
}

TEST(PoseFrames, QuantisationClampsAndTakesNaNAsTheLowEnd) {
  EXPECT_EQ(quantize(100, -64, 64, 20), (1u << 20) - 1);
  EXPECT_EQ(quantize(-100, -64, 64, 20), 0u);
  // Converting a NaN to an integer is undefined in C++, so it has to be caught before the
  // conversion.
  EXPECT_EQ(quantize(std::numeric_limits<float>::quiet_NaN(), 0, 1, 7), 0u);
  // x is limited to 64 at the top and y to -16 at the bottom, so 70 and -20 come back as exactly
  // those ends.
  const AvatarTransform far = dequantizeTransform(quantizeTransform(makeTransform({70, -20, 0}, {})));
  EXPECT_EQ(far.position[0], 64.0f);
  EXPECT_EQ(far.position[1], -16.0f);
  // Three stored components whose squares pass 1 (a damaged buffer) give the identity.
  QuantizedTransform broken{};
  // The fourth component is the root of what the three squares leave of 1. Here that remainder is
  // negative, and its root would be NaN.
  broken.components[0] = broken.components[1] = broken.components[2] = (1u << 20) - 1;
  EXPECT_EQ(dequantizeTransform(broken).orientation[3], 1.0f);
  HandInput hand{};
  hand.buttons = 0x31, hand.contacts = 0x1ff;
  const HandInput back = dequantizeHand(quantizeHand(hand));
  EXPECT_EQ(back.buttons, 0x31u) << "a live frame keeps the whole masks";
  EXPECT_FALSE(back.active);
}

}  // namespace
}  // namespace kyxavatar
