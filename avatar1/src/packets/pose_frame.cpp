/*
 * Converts avatar inputs to integers of fixed bit widths and back. Both directions pass the same
 * ranges and widths, so changing one side alone would shift every decoded value. A transform keeps
 * its position and three of its four orientation components; the fourth is recomputed from unit
 * length, and scale is dropped. Hands, weights and voice go through the plain quantize and
 * dequantize pair.
 */
#include "packets/pose_frame.h"

#include <algorithm>
#include <cmath>

namespace kyxavatar {
namespace {

constexpr float kPositionXZRange = 64;
constexpr float kPositionYRange = 16;
// Slightly below 1/sqrt(2) and sqrt(2); both ends of the format use exactly these.
constexpr float kComponentOffset = 0.70710653f;
constexpr float kComponentRange = 1.4142131f;

// The shift needs bits below 32; the widths used here, at most 20, give values a float holds
// exactly.
float maxValue(int bits) { return static_cast<float>((1u << bits) - 1); }

std::uint32_t quantizeComponent(float c) {
  const float scaled = (c + kComponentOffset) / kComponentRange * maxValue(kOrientationBits) + 0.5f;
  // Adding 0.5 and truncating rounds to nearest. The NaN test is separate because std::clamp would
  // pass a NaN through, and converting a NaN or an out-of-range float to an integer is undefined.
  return static_cast<std::uint32_t>(std::clamp(std::isnan(scaled) ? 0.0f : scaled, 0.0f, maxValue(kOrientationBits)));
}

float dequantizeComponent(std::uint32_t q) {
  const float reciprocal = 1.0f / maxValue(kOrientationBits);
  return static_cast<float>(q) * reciprocal * kComponentRange - kComponentOffset;
}

}  // namespace

// A centred stick, 0 in -1 to 1 at 7 bits, scales to 63.5, is stored as 64 and reads back as about
// 0.008.
std::uint32_t quantize(float v, float lo, float hi, int bits) {
  const float top = maxValue(bits);
  const float scaled = std::round((v - lo) / (hi - lo) * top);
  // Written as a negated comparison so that a NaN lands here as well as zero and negative values.
  if (!(scaled > 0)) return 0;
  return static_cast<std::uint32_t>(std::min(scaled, top));
}

float dequantize(std::uint32_t q, float lo, float hi, int bits) {
  return static_cast<float>(q) / maxValue(bits) * (hi - lo) + lo;
}

QuantizedTransform quantizeTransform(const AvatarTransform& t) {
  QuantizedTransform q{};
  q.position[0] = quantize(t.position[0], -kPositionXZRange, kPositionXZRange, kPositionXZBits);
  q.position[1] = quantize(t.position[1], -kPositionYRange, kPositionYRange, kPositionYBits);
  q.position[2] = quantize(t.position[2], -kPositionXZRange, kPositionXZRange, kPositionXZBits);
  float c[4] = {t.orientation[0], t.orientation[1], t.orientation[2], t.orientation[3]};
  std::uint32_t largest = 0;
  // On a tie the lower index wins. In a unit quaternion the other three components are at most
  // 1/sqrt(2) in size, which is why the narrower component range is enough for them.
  for (std::uint32_t i = 1; i < 4; ++i)
    if (std::fabs(c[i]) > std::fabs(c[largest])) largest = i;
  // A quaternion and its negative are the same rotation, so the largest component is made positive
  // and its sign need not be stored. (0.6, 0, 0, -0.8) keeps index 3 and the components -0.6, 0,
  // 0; decoding takes the root of 1 - 0.36 and gets 0.8.
  if (c[largest] < 0)
    for (float& value : c) value = -value;
  q.largest = largest;
  for (std::uint32_t i = 0, k = 0; i < 4; ++i)
    if (i != largest) q.components[k++] = quantizeComponent(c[i]);
  return q;
}

AvatarTransform dequantizeTransform(const QuantizedTransform& q) {
  AvatarTransform t{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};
  t.position[0] = dequantize(q.position[0], -kPositionXZRange, kPositionXZRange, kPositionXZBits);
  t.position[1] = dequantize(q.position[1], -kPositionYRange, kPositionYRange, kPositionYBits);
  t.position[2] = dequantize(q.position[2], -kPositionXZRange, kPositionXZRange, kPositionXZBits);
  const float a = dequantizeComponent(q.components[0]), b = dequantizeComponent(q.components[1]),
              c = dequantizeComponent(q.components[2]);
  // The mask keeps the index within 0 to 3; with a larger one no slot would be skipped below, and
  // stored would be read past its third element.
  const std::uint32_t largest = q.largest & 3;
  float o[4];
  const float stored[3] = {a, b, c};
  for (std::uint32_t i = 0, k = 0; i < 4; ++i) o[i] = i == largest ? std::sqrt(1 - a * a - b * b - c * c) : stored[k++];
  const float squared = o[0] * o[0] + o[1] * o[1] + o[2] * o[2] + o[3] * o[3];
  // A negative radicand (a damaged buffer) gives NaN, which fails the test: the identity.
  if (squared > 1.1920929e-7f) {
    // Rounding in the stored components leaves the length slightly off 1, so it is divided out.
    const float l = std::sqrt(squared);
    for (int i = 0; i < 4; ++i) t.orientation[i] = o[i] / l;
  }
  return t;
}

QuantizedHand quantizeHand(const HandInput& hand) {
  return {quantizeTransform(hand.transform),
          hand.buttons,
          hand.contacts,
          quantize(hand.stickX, -1, 1, kStickBits),
          quantize(hand.stickY, -1, 1, kStickBits),
          quantize(hand.indexTrigger, 0, 1, kTriggerBits),
          quantize(hand.handTrigger, 0, 1, kTriggerBits),
          hand.active ? 1u : 0u};
}

HandInput dequantizeHand(const QuantizedHand& q) {
  HandInput hand{};
  hand.transform = dequantizeTransform(q.transform);
  hand.buttons = q.buttons;
  hand.contacts = q.contacts;
  hand.stickX = dequantize(q.stickX, -1, 1, kStickBits);
  hand.stickY = dequantize(q.stickY, -1, 1, kStickBits);
  hand.indexTrigger = dequantize(q.indexTrigger, 0, 1, kTriggerBits);
  hand.handTrigger = dequantize(q.handTrigger, 0, 1, kTriggerBits);
  hand.active = q.active != 0;
  return hand;
}

QuantizedWeights quantizeWeights(std::uint32_t count, const float* weights) {
  QuantizedWeights q{};
  // The count is capped before the loop, so no more than the array's capacity is read or written;
  // entries past the count stay 0.
  q.count = std::min<std::uint32_t>(count, AVATAR_MAX_BLEND_SHAPE_WEIGHTS);
  for (std::uint32_t i = 0; i < q.count; ++i) q.weights[i] = quantize(weights[i], 0, 1, kWeightBits);
  return q;
}

BlendShapeParams dequantizeWeights(const QuantizedWeights& q) {
  BlendShapeParams params{};
  params.count = std::min<std::uint32_t>(q.count, AVATAR_MAX_BLEND_SHAPE_WEIGHTS);
  for (std::uint32_t i = 0; i < params.count; ++i) params.weights[i] = dequantize(q.weights[i], 0, 1, kWeightBits);
  return params;
}

std::uint32_t quantizeVoice(float amplitude) { return quantize(amplitude, 0, 1, kVoiceBits); }
float dequantizeVoice(std::uint32_t q) { return dequantize(q, 0, 1, kVoiceBits); }

}  // namespace kyxavatar
