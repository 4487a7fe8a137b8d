#pragma once

#include <cstdint>

#include "kyxAvatar.h"

// An avatar's inputs in the quantised form of a packet frame, so that a live avatar and
// one played from a packet behave alike.
namespace kyxavatar {

// Update bits: which inputs a frame carries.
enum UpdateBits : std::uint32_t {
  kUpdateHeadPose = 1,
  kUpdateHands = 2,
  kUpdateVoice = 8,
  kUpdateExpressive = 32,
  kUpdateAll = 43,
};

// Position x, y, z; the index of the largest orientation component; the other three.
struct QuantizedTransform {
  std::uint32_t position[3];
  std::uint32_t largest;
  std::uint32_t components[3];
};

struct QuantizedHand {
  QuantizedTransform transform;
  std::uint32_t buttons;
  std::uint32_t contacts;
  std::uint32_t stickX;
  std::uint32_t stickY;
  std::uint32_t indexTrigger;
  std::uint32_t handTrigger;
  std::uint32_t active;
};

struct QuantizedWeights {
  std::uint32_t count;
  std::uint32_t weights[AVATAR_MAX_BLEND_SHAPE_WEIGHTS];
};

// Words 1 to 102 of a frame: what an avatar keeps as its current inputs.
struct PoseInputs {
  std::uint32_t updateBits;
  QuantizedTransform head;
  std::uint32_t voice;
  QuantizedHand left;
  QuantizedHand right;
  QuantizedWeights expressive;
};

struct PoseFrame {
  float time;
  PoseInputs inputs;
};
static_assert(sizeof(PoseFrame) == 412, "a frame is 103 words");

// Bits per quantity.
inline constexpr int kPositionXZBits = 20;
inline constexpr int kPositionYBits = 18;
inline constexpr int kOrientationBits = 20;
inline constexpr int kVoiceBits = 6;
inline constexpr int kStickBits = 7;
inline constexpr int kTriggerBits = 10;
inline constexpr int kWeightBits = 7;

// (v - lo) / (hi - lo) * (2^bits - 1), rounded, clamped to the range in floating point
// before the conversion (a NaN gives 0).
std::uint32_t quantize(float v, float lo, float hi, int bits);
float dequantize(std::uint32_t q, float lo, float hi, int bits);

QuantizedTransform quantizeTransform(const AvatarTransform& transform);
// Unit scale; the identity orientation when the stored components give no length.
AvatarTransform dequantizeTransform(const QuantizedTransform& q);
QuantizedHand quantizeHand(const HandInput& hand);
HandInput dequantizeHand(const QuantizedHand& q);
// At most 64 weights.
QuantizedWeights quantizeWeights(std::uint32_t count, const float* weights);
BlendShapeParams dequantizeWeights(const QuantizedWeights& q);
std::uint32_t quantizeVoice(float amplitude);
float dequantizeVoice(std::uint32_t q);

}  // namespace kyxavatar
