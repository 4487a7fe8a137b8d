/*
 * Records avatar inputs as a list of frames, encodes them into a bit stream, parses such a stream
 * and plays frames back with blending. BeginPacket and AddPacketFrame collect frames, FinishPacket
 * turns them into words, and WritePacket puts a header and those words into a buffer; ReadPacket
 * rebuilds the frames that PlayPacket samples. A part is stored raw when the previous frame lacks
 * it and as differences otherwise. The stream has no field markers, so each read function must
 * mirror its write function in order, widths and conditions.
 */
#include "packets/pose_packet.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

#include "math/transform_math.h"
#include "packets/bit_stream.h"

namespace kyxavatar {
namespace {

// The 4 update bits cover head, hands and voice (1, 2 and 8). The expressive bit, 32, does not
// fit, so it travels in a section of its own after the frames.
constexpr int kIndexBits = 2, kButtonBits = 4, kContactBits = 8, kUpdateBitsWidth = 4, kCountBits = 6;
// Every frame after the first carries at least its time and update bits.
constexpr std::size_t kMinFrameBits = 36;

bool has(const PoseFrame& frame, std::uint32_t bit) { return (frame.inputs.updateBits & bit) != 0; }

// Encoding.

void writeRawTransform(BitWriter& w, const QuantizedTransform& t) {
  // 120 bits in all: 58 of position, 2 of index and 60 of components.
  w.write(t.position[0], kPositionXZBits);
  w.write(t.position[1], kPositionYBits);
  w.write(t.position[2], kPositionXZBits);
  w.write(t.largest, kIndexBits);
  for (std::uint32_t c : t.components) w.write(c, kOrientationBits);
}

void writeDeltaTransform(BitWriter& w, const QuantizedTransform& t, const QuantizedTransform& p) {
  const std::uint32_t x = zigzag(t.position[0], p.position[0]), y = zigzag(t.position[1], p.position[1]),
                      z = zigzag(t.position[2], p.position[2]);
  // These limits admit steps of -16 to 15 in x and z and -8 to 7 in y. One shared flag makes the
  // position 15 bits, where three variable-width values would take at least 17 and the flag.
  if (x < 32 && y < 16 && z < 32) {
    w.write(1, 1);
    w.write(x, 5), w.write(y, 4), w.write(z, 5);
  } else {
    w.write(0, 1);
    w.writeVariable(x, kPositionXZBits), w.writeVariable(y, kPositionYBits), w.writeVariable(z, kPositionXZBits);
  }
  // While the same component is dropped, the three slots mean the same components in both frames
  // and can be differenced. Once the index changes they no longer match, so index and components
  // go out raw. Here the flag 1 marks the raw form.
  if (t.largest == p.largest) {
    w.write(0, 1);
    for (int i = 0; i < 3; ++i) w.writeVariable(zigzag(t.components[i], p.components[i]), kOrientationBits);
  } else {
    w.write(1, 1);
    w.write(t.largest, kIndexBits);
    for (std::uint32_t c : t.components) w.write(c, kOrientationBits);
  }
}

void writeRawHand(BitWriter& w, const QuantizedHand& h) {
  writeRawTransform(w, h.transform);
  w.write(h.buttons, kButtonBits);
  w.write(h.contacts, kContactBits);
  w.write(h.stickX, kStickBits), w.write(h.stickY, kStickBits);
  w.write(h.indexTrigger, kTriggerBits), w.write(h.handTrigger, kTriggerBits);
  w.write(h.active, 1);
}

// An unchanged hand takes 49 bits instead of the 167 of a raw one.
void writeDeltaHand(BitWriter& w, const QuantizedHand& h, const QuantizedHand& p) {
  writeDeltaTransform(w, h.transform, p.transform);
  w.write(h.buttons != p.buttons, 1);
  // Masks are sent whole after a change flag, since the numeric difference of two bit masks need
  // not be small.
  if (h.buttons != p.buttons) w.write(h.buttons, kButtonBits);
  w.write(h.contacts != p.contacts, 1);
  if (h.contacts != p.contacts) w.write(h.contacts, kContactBits);
  w.writeVariable(zigzag(h.stickX, p.stickX), kStickBits);
  w.writeVariable(zigzag(h.stickY, p.stickY), kStickBits);
  w.writeVariable(zigzag(h.indexTrigger, p.indexTrigger), kTriggerBits);
  w.writeVariable(zigzag(h.handTrigger, p.handTrigger), kTriggerBits);
  // Sent as it is, because a change flag would cost as much as the bit itself.
  w.write(h.active, 1);
}

void writeRawWeights(BitWriter& w, const QuantizedWeights& q) {
  // Six bits hold counts up to 63, fewer than the array's 64, so the count has to be capped before
  // a frame is stored, as BeginPacket and AddPacketFrame do.
  w.write(q.count, kCountBits);
  for (std::uint32_t k = 0; k < q.count; ++k) w.write(q.weights[k], kWeightBits);
}

// Reading: each answers false when the bits run out.

bool readRawTransform(BitReader& r, QuantizedTransform& t) {
  return r.read(kPositionXZBits, t.position[0]) && r.read(kPositionYBits, t.position[1]) &&
         r.read(kPositionXZBits, t.position[2]) && r.read(kIndexBits, t.largest) &&
         r.read(kOrientationBits, t.components[0]) && r.read(kOrientationBits, t.components[1]) &&
         r.read(kOrientationBits, t.components[2]);
}

bool readDeltaTransform(BitReader& r, QuantizedTransform& t, const QuantizedTransform& p) {
  std::uint32_t small, x, y, z;
  // The flag chooses between the fixed 5, 4 and 5 bits and the variable-width form. Both yield
  // zigzag codes, so the decoding below is shared.
  if (!r.read(1, small)) return false;
  const bool ok = small ? r.read(5, x) && r.read(4, y) && r.read(5, z)
                        : r.readVariable(kPositionXZBits, x) && r.readVariable(kPositionYBits, y) &&
                              r.readVariable(kPositionXZBits, z);
  if (!ok) return false;
  t.position[0] = unzigzag(x, p.position[0]), t.position[1] = unzigzag(y, p.position[1]);
  t.position[2] = unzigzag(z, p.position[2]);
  std::uint32_t changed;
  if (!r.read(1, changed)) return false;
  if (changed)
    return r.read(kIndexBits, t.largest) && r.read(kOrientationBits, t.components[0]) &&
           r.read(kOrientationBits, t.components[1]) && r.read(kOrientationBits, t.components[2]);
  // The index was not sent in this form; it has to be copied, because the next frame is decoded
  // against this one.
  t.largest = p.largest;
  for (int i = 0; i < 3; ++i) {
    std::uint32_t d;
    if (!r.readVariable(kOrientationBits, d)) return false;
    t.components[i] = unzigzag(d, p.components[i]);
  }
  return true;
}

bool readRawHand(BitReader& r, QuantizedHand& h) {
  return readRawTransform(r, h.transform) && r.read(kButtonBits, h.buttons) && r.read(kContactBits, h.contacts) &&
         r.read(kStickBits, h.stickX) && r.read(kStickBits, h.stickY) && r.read(kTriggerBits, h.indexTrigger) &&
         r.read(kTriggerBits, h.handTrigger) && r.read(1, h.active);
}

bool readMask(BitReader& r, int bits, std::uint32_t previous, std::uint32_t& value) {
  std::uint32_t changed;
  if (!r.read(1, changed)) return false;
  if (!changed) {
    value = previous;
    return true;
  }
  return r.read(bits, value);
}

bool readDeltaField(BitReader& r, int bits, std::uint32_t previous, std::uint32_t& value) {
  std::uint32_t d;
  if (!r.readVariable(bits, d)) return false;
  value = unzigzag(d, previous);
  return true;
}

bool readDeltaHand(BitReader& r, QuantizedHand& h, const QuantizedHand& p) {
  return readDeltaTransform(r, h.transform, p.transform) && readMask(r, kButtonBits, p.buttons, h.buttons) &&
         readMask(r, kContactBits, p.contacts, h.contacts) && readDeltaField(r, kStickBits, p.stickX, h.stickX) &&
         readDeltaField(r, kStickBits, p.stickY, h.stickY) &&
         readDeltaField(r, kTriggerBits, p.indexTrigger, h.indexTrigger) &&
         readDeltaField(r, kTriggerBits, p.handTrigger, h.handTrigger) && r.read(1, h.active);
}

bool readRawWeights(BitReader& r, QuantizedWeights& q) {
  // Clears the weights, so those past the count are 0. A 6-bit count cannot exceed the array, so
  // the loop needs no bound check.
  q = {};
  if (!r.read(kCountBits, q.count)) return false;
  for (std::uint32_t k = 0; k < q.count; ++k)
    if (!r.read(kWeightBits, q.weights[k])) return false;
  return true;
}

// The frame's parts after its update bits, against the previous frame (null for frame 0).
bool readFrameParts(BitReader& r, PoseFrame& f, const PoseFrame* p) {
  // The order is head, voice, hands, not that of the bits. A part missing from the previous frame
  // is all zero there when reading, whereas the recorder kept its real values, so a difference
  // against it could not be undone; hence the raw form after a gap.
  PoseInputs& in = f.inputs;
  if (has(f, kUpdateHeadPose)) {
    const bool ok = p != nullptr && has(*p, kUpdateHeadPose) ? readDeltaTransform(r, in.head, p->inputs.head)
                                                              : readRawTransform(r, in.head);
    if (!ok) return false;
  }
  if (has(f, kUpdateVoice)) {
    const bool ok = p != nullptr && has(*p, kUpdateVoice) ? readDeltaField(r, kVoiceBits, p->inputs.voice, in.voice)
                                                           : r.read(kVoiceBits, in.voice);
    if (!ok) return false;
  }
  if (has(f, kUpdateHands)) {
    const bool ok = p != nullptr && has(*p, kUpdateHands)
                        ? readDeltaHand(r, in.left, p->inputs.left) && readDeltaHand(r, in.right, p->inputs.right)
                        : readRawHand(r, in.left) && readRawHand(r, in.right);
    if (!ok) return false;
  }
  return true;
}

// Fills separate vectors and leaves the frames alone, so that a failure halfway through does not
// leave some frames with weights and others without.
bool readExpressive(BitReader& r, const std::vector<PoseFrame>& frames, std::vector<QuantizedWeights>& weights,
                    std::vector<bool>& present) {
  weights.assign(frames.size(), QuantizedWeights{});
  present.assign(frames.size(), false);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    std::uint32_t bit;
    if (!r.read(1, bit)) return false;
    present[i] = bit != 0;
    if (!bit) continue;
    QuantizedWeights& q = weights[i];
    if (i == 0 || !present[i - 1]) {
      if (!readRawWeights(r, q)) return false;
      continue;
    }
    const QuantizedWeights& p = weights[i - 1];
    // Unlike the raw form, a coded difference can lead outside the array: a count of 2 with a
    // difference of -3 wraps to 4294967295. The check must come before the loop uses the count.
    if (!readDeltaField(r, kCountBits, p.count, q.count) || q.count > AVATAR_MAX_BLEND_SHAPE_WEIGHTS) return false;
    // The bound matches the one in FinishPacket; a different one would shift every later bit.
    for (std::uint32_t k = 0; k < std::min(q.count, p.count); ++k)
      if (!readDeltaField(r, kWeightBits, p.weights[k], q.weights[k])) return false;
  }
  return true;
}

// Playback.

float clampedFraction(float x) { return std::isnan(x) ? 0.0f : std::clamp(x, 0.0f, 1.0f); }

// Truncates: 10 and 20 at 0.25 give 12.5, stored as 12. The upper limit is the largest float below
// 2^32, which keeps the conversion defined.
std::uint32_t lerpWord(std::uint32_t p, std::uint32_t n, float x) {
  const float v = static_cast<float>(p) * (1 - x) + static_cast<float>(n) * x;
  return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 4294967040.0f));
}

// Orientations are unpacked for the blend, since the two frames may have dropped different
// components, and are then packed again. Positions are blended directly as quantised words, which
// replace the placeholder position of t.
QuantizedTransform lerpTransform(const QuantizedTransform& p, const QuantizedTransform& n, float x) {
  const AvatarTransform a = dequantizeTransform(p), b = dequantizeTransform(n);
  AvatarTransform t = makeTransform({}, slerp(orientationOf(a), orientationOf(b), x));
  QuantizedTransform q = quantizeTransform(t);
  for (int i = 0; i < 3; ++i) q.position[i] = lerpWord(p.position[i], n.position[i], x);
  return q;
}

QuantizedHand lerpHand(const QuantizedHand& p, const QuantizedHand& n, float x) {
  // Buttons, contacts and the active flag cannot be blended; they switch from the earlier to the
  // later frame at the halfway point.
  QuantizedHand h = x >= 0.5f ? n : p;
  h.transform = lerpTransform(p.transform, n.transform, x);
  h.stickX = lerpWord(p.stickX, n.stickX, x);
  h.stickY = lerpWord(p.stickY, n.stickY, x);
  h.indexTrigger = lerpWord(p.indexTrigger, n.indexTrigger, x);
  h.handTrigger = lerpWord(p.handTrigger, n.handTrigger, x);
  return h;
}

}  // namespace

// Starts a packet with one frame at time 0 that carries every part named in capabilities. The
// packet is allocated with new and the caller owns it.
PosePacket* BeginPacket(std::uint32_t capabilities, const PoseInputs& inputs) {
  auto* packet = new PosePacket;
  packet->flags = capabilities;
  PoseFrame frame{0, inputs};
  frame.inputs.updateBits = capabilities;
  frame.inputs.expressive.count = std::min(frame.inputs.expressive.count, kMaxRecordedWeights);
  packet->frames.push_back(frame);
  return packet;
}

void AddPacketFrame(PosePacket& packet, float deltaTime, std::uint32_t pendingBits, const PoseInputs& inputs) {
  // After FinishPacket the words are already encoded, so a late frame would be missing from them
  // while still being counted in the header. Such a call, or one on a full packet, changes
  // nothing.
  if (packet.finished || !PacketHasRoom(packet.frames.size())) return;
  // Times add up from the start of the packet: steps of 0.5 and 0.25 give frames at 0, 0.5 and
  // 0.75.
  PoseFrame frame{packet.frames.back().time + deltaTime, inputs};
  // A frame can carry just parts the packet was begun with. The inputs are stored whole even so;
  // the bits decide what is encoded.
  frame.inputs.updateBits = pendingBits & packet.flags;
  frame.inputs.expressive.count = std::min(frame.inputs.expressive.count, kMaxRecordedWeights);
  packet.frames.push_back(frame);
}

void FinishPacket(PosePacket& packet) {
  // A second call keeps the words of the first.
  if (packet.finished) return;
  packet.finished = true;
  BitWriter w;
  const std::vector<PoseFrame>& frames = packet.frames;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const PoseFrame& f = frames[i];
    const PoseFrame* p = i > 0 ? &frames[i - 1] : nullptr;
    // The first frame's time is 0 by construction and is not written; later ones go out as the raw
    // bits of the float.
    if (p != nullptr) w.write(std::bit_cast<std::uint32_t>(f.time), 32);
    w.write(f.inputs.updateBits, kUpdateBitsWidth);
    if (has(f, kUpdateHeadPose)) {
      if (p != nullptr && has(*p, kUpdateHeadPose))
        writeDeltaTransform(w, f.inputs.head, p->inputs.head);
      else
        writeRawTransform(w, f.inputs.head);
    }
    if (has(f, kUpdateVoice)) {
      if (p != nullptr && has(*p, kUpdateVoice))
        w.writeVariable(zigzag(f.inputs.voice, p->inputs.voice), kVoiceBits);
      else
        w.write(f.inputs.voice, kVoiceBits);
    }
    if (has(f, kUpdateHands)) {
      if (p != nullptr && has(*p, kUpdateHands)) {
        writeDeltaHand(w, f.inputs.left, p->inputs.left);
        writeDeltaHand(w, f.inputs.right, p->inputs.right);
      } else {
        writeRawHand(w, f.inputs.left);
        writeRawHand(w, f.inputs.right);
      }
    }
  }
  // Announces the expressive section, which holds one presence bit per frame, followed by the
  // weights where that bit is 1.
  w.write(1, 1);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const PoseFrame& f = frames[i];
    const bool expressive = has(f, kUpdateExpressive);
    w.write(expressive, 1);
    if (!expressive) continue;
    const QuantizedWeights& q = f.inputs.expressive;
    if (i > 0 && has(frames[i - 1], kUpdateExpressive)) {
      const QuantizedWeights& p = frames[i - 1].inputs.expressive;
      w.writeVariable(zigzag(q.count, p.count), kCountBits);
      for (std::uint32_t k = 0; k < std::min(q.count, p.count); ++k)
        w.writeVariable(zigzag(q.weights[k], p.weights[k]), kWeightBits);
    } else {
      writeRawWeights(w, q);
    }
  }
  packet.words = w.finish();
}

// The header word plus the encoded words; before FinishPacket there are none, and the result is 4.
std::uint32_t PacketSize(const PosePacket& packet) { return 4 + 4 * static_cast<std::uint32_t>(packet.words.size()); }

float PacketDuration(const PosePacket& packet) { return packet.frames.back().time; }

bool WritePacket(const PosePacket& packet, std::uint32_t size, std::uint8_t* buffer) {
  if (size < PacketSize(packet)) return false;
  // Version in the low byte, frame count above it: 3 frames add 768, which ReadPacket shifts back
  // to 3.
  const std::uint32_t header = kPacketVersion + 256 * static_cast<std::uint32_t>(packet.frames.size());
  auto put = [&](std::size_t at, std::uint32_t word) {
    // Bytes are stored one by one, least significant first, so neither the host's byte order nor
    // the buffer's alignment matters.
    for (int b = 0; b < 4; ++b) buffer[at * 4 + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(word >> (8 * b));
  };
  put(0, header);
  for (std::size_t i = 0; i < packet.words.size(); ++i) put(i + 1, packet.words[i]);
  return true;
}

PosePacket* ReadPacket(std::uint32_t size, const std::uint8_t* buffer) {
  if (size < 4 || size % 4 != 0 || buffer == nullptr) return nullptr;
  const std::uint32_t header = std::uint32_t{buffer[0]} | std::uint32_t{buffer[1]} << 8 |
                               std::uint32_t{buffer[2]} << 16 | std::uint32_t{buffer[3]} << 24;
  // A header below 256 means a count of 0. Rejecting it guarantees a first frame, which the front
  // and back calls here and in the other functions rely on.
  if ((header & 0xff) != kPacketVersion || header < 256) return nullptr;
  const std::uint32_t count = header >> 8;
  BitReader r(buffer + 4, size / 4 - 1);
  auto packet = std::make_unique<PosePacket>();
  // The count comes from the buffer and may be far larger than the stream can hold, so the
  // reservation is limited by the bits present: 9 words are 288 bits, enough for at most 1 + 8
  // frames.
  packet->frames.reserve(std::min<std::size_t>(count, 1 + r.bitsLeft() / kMinFrameBits));
  for (std::uint32_t i = 0; i < count; ++i) {
    PoseFrame frame{};
    const PoseFrame* previous = i > 0 ? &packet->frames.back() : nullptr;
    std::uint32_t time = 0;
    // Any early return frees the half-built packet through its unique_ptr; the caller takes
    // ownership at release.
    if (previous != nullptr && !r.read(32, time)) return nullptr;
    frame.time = std::bit_cast<float>(time);
    if (!r.read(kUpdateBitsWidth, frame.inputs.updateBits) || !readFrameParts(r, frame, previous)) return nullptr;
    packet->frames.push_back(frame);
  }
  packet->flags = packet->frames.front().inputs.updateBits;
  std::uint32_t marker;
  // A missing or zero marker is no error, and neither is a damaged section: the packet is then
  // returned without expressive weights.
  if (r.read(1, marker) && marker) {
    std::vector<QuantizedWeights> weights;
    std::vector<bool> present;
    if (readExpressive(r, packet->frames, weights, present))
      for (std::size_t i = 0; i < packet->frames.size(); ++i)
        if (present[i]) {
          packet->frames[i].inputs.updateBits |= kUpdateExpressive;
          packet->frames[i].inputs.expressive = weights[i];
        }
  }
  return packet.release();
}

// Up to the start and from the end on, a whole frame is copied; in between, each part is blended,
// copied from the earlier frame or left as the avatar had it.
void PlayPacket(const PosePacket& packet, float t, PoseInputs& inputs) {
  const std::vector<PoseFrame>& frames = packet.frames;
  if (t <= 0) {
    inputs = frames.front().inputs;
    inputs.updateBits = packet.flags;
    return;
  }
  if (t >= frames.back().time) {
    inputs = frames.back().inputs;
    return;
  }
  std::size_t at = 0;
  // Searches backwards for the latest frame not after t, starting at the last but one so that the
  // frame found has a successor.
  for (std::size_t i = frames.size() - 1; i-- > 0;)
    if (frames[i].time <= t) {
      at = i;
      break;
    }
  const PoseFrame& p = frames[at];
  const PoseFrame& n = frames[at + 1];
  // With frames at 0, 0.5 and 1 and t = 0.6, at is 1 and x is 0.2. Times read from a packet are
  // raw float bits, so a NaN can arise here; it becomes 0, the earlier frame.
  const float x = clampedFraction((t - p.time) / (n.time - p.time));
  // A part neither frame can give keeps the avatar's own values; only its bit clears.
  PoseInputs out = inputs;
  // Starts with every part marked as given; the branches below clear the bits of those that are
  // not.
  out.updateBits = kUpdateAll;
  auto both = [&](std::uint32_t bit) { return has(p, bit) && has(n, bit); };
  // A part that just the later frame has matches neither test and so counts as not given.
  auto onlyEarlier = [&](std::uint32_t bit) { return has(p, bit) && !has(n, bit); };
  if (both(kUpdateHeadPose))
    out.head = lerpTransform(p.inputs.head, n.inputs.head, x);
  else if (onlyEarlier(kUpdateHeadPose))
    out.head = p.inputs.head;
  else
    out.updateBits &= ~kUpdateHeadPose;
  if (both(kUpdateVoice))
    out.voice = lerpWord(p.inputs.voice, n.inputs.voice, x);
  else if (onlyEarlier(kUpdateVoice))
    out.voice = p.inputs.voice;
  else
    out.updateBits &= ~kUpdateVoice;
  if (both(kUpdateHands)) {
    out.left = lerpHand(p.inputs.left, n.inputs.left, x);
    out.right = lerpHand(p.inputs.right, n.inputs.right, x);
  } else if (onlyEarlier(kUpdateHands)) {
    out.left = p.inputs.left;
    out.right = p.inputs.right;
  } else {
    out.updateBits &= ~kUpdateHands;
  }
  if (both(kUpdateExpressive)) {
    QuantizedWeights& w = out.expressive;
    w = {};
    // Just the weights present in both frames can be blended; 10 and 12 weights give 10, the rest
    // being 0.
    w.count = std::min(p.inputs.expressive.count, n.inputs.expressive.count);
    for (std::uint32_t k = 0; k < w.count && k < AVATAR_MAX_BLEND_SHAPE_WEIGHTS; ++k)
      w.weights[k] = lerpWord(p.inputs.expressive.weights[k], n.inputs.expressive.weights[k], x);
  } else if (onlyEarlier(kUpdateExpressive)) {
    out.expressive = p.inputs.expressive;
  } else {
    out.updateBits &= ~kUpdateExpressive;
  }
  inputs = out;
}

}  // namespace kyxavatar
