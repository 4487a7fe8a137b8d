#pragma once

#include <cstdint>

namespace KyxHQ {

struct RoomParameters;
class DirectivityFilterBank;

// The direct path or one image source of a voice.
struct ReflectionTap {
  float offset[3] = {};  // from the listener to the (image) source
  float gain = 0;
  std::int32_t delay = 0;  // samples
  float distance = 0;      // metres
};

inline constexpr std::int32_t kMaxReflectionTaps = 25;

// What the image-source generator needs of a voice and its room.
struct ReflectionContext {
  const RoomParameters* room = nullptr;
  float listener[3] = {};
  std::int32_t maxOrder = 1;
  const DirectivityFilterBank* directivity = nullptr;  // null: the source radiates evenly
  float forward[3] = {0, 0, -1};
  float directivityIntensity = 0;
};

// Appends the (image) source at p and, below the maximum order, its mirror images
// in the walls, each sequence of mirrorings once; first-order images only for
// walls both the listener and the source lie inside of.
void generateImageSources(const float p[3], float gain, std::int32_t depth, const ReflectionContext& context,
                          std::int32_t lastWall, ReflectionTap* taps, std::int32_t& count);

// One voice's request for its taps.
struct ReflectionRequest {
  ReflectionContext context;
  float source[3] = {};
  float modeGain = 1;
  bool boxReflections = true;
  std::int32_t maxRendered = 24;  // the room's maximum number of rendered reflections
  bool jitter = true;
  std::uint32_t seed = 1;
  std::int32_t sampleRate = 48000;
  bool absoluteDelays = false;
  float radius = 0, nearRange = 0, farRange = 0;
};

// Fills up to 25 taps, tap 0 the direct path, delays relative to it unless
// absolute; the reflections sorted loudest first when they exceed what is rendered.
std::int32_t computeReflectionTaps(const ReflectionRequest& request, ReflectionTap taps[kMaxReflectionTaps]);

}  // namespace KyxHQ
