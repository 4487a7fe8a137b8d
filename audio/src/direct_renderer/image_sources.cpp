/*
 * Turns a source, a listener and a box room into a list of delayed, weighted taps. A depth-first
 * recursion mirrors the source in the walls, carrying the accumulated gain down and appending to
 * one shared array and counter. A second pass then derives distance, delay and range attenuation
 * for each tap. The direct path is appended first, and the later steps rely on it staying at index
 * 0.
 */
#include "direct_renderer/image_sources.h"

#include <algorithm>
#include <cmath>

#include "direct_renderer/directivity_filters.h"
#include "direct_renderer/room_parameters.h"
#include "flat_api/signal_helpers.h"

namespace KyxHQ {

namespace {

bool finite(const float p[3]) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

float angleBetween(const float a[3], const float b[3]) {
  const float la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  const float lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
  if (la == 0 || lb == 0) return 0;
  const float c = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb);
  // Rounding can push the cosine just past 1 or -1, where acos would return NaN.
  if (c > 1) return 0;
  if (c < -1) return 180;
  return std::acos(c) * float(180.0 / M_PI);
}

}  // namespace

void generateImageSources(const float p[3], float gain, std::int32_t depth, const ReflectionContext& context,
                          std::int32_t lastWall, ReflectionTap* taps, std::int32_t& count) {
  // Depth 0 is the source itself, so a maxOrder of 1 yields the direct path alone and 3 yields up
  // to second-order images.
  if (depth > context.maxOrder - 1 || count >= kMaxReflectionTaps || !finite(p)) return;
  ReflectionTap& tap = taps[count++];
  for (int i = 0; i < 3; ++i) tap.offset[i] = p[i] - context.listener[i];
  tap.gain = gain;
  if (depth == context.maxOrder - 1) return;
  const RoomParameters& room = *context.room;
  const float* c = room.centre(context.listener);
  const float* l = context.listener;
  for (int wall = 0; wall < 6; ++wall) {
    const int axis = wall / 2;
    // Mirroring in walls of different axes gives the same image in either order, so only the
    // ascending order is kept: 0 then 2, not 2 then 0. Opposite walls of one axis give different
    // images and both orders stay. That makes 1 + 6 + 18 = 25 taps at most, the array's size.
    if (wall == lastWall || (lastWall >= 0 && wall < lastWall && axis != lastWall / 2)) continue;
    const float half = room.dimensions[axis] / 2;
    const bool positive = wall % 2 == 0;
    if (depth == 0) {
      bool visible = true;
      for (int other = 0; other < 3; ++other) {
        if (other == axis) continue;
        // The midpoint of source and listener must fall within the wall's extent on the two other
        // axes.
        const float mid = (l[other] + p[other]) / 2, h = room.dimensions[other] / 2;
        visible &= mid >= c[other] - h && mid <= c[other] + h;
      }
      if (positive) {
        visible &= p[axis] <= c[axis] + half && l[axis] <= c[axis] + half;
      } else {
        visible &= p[axis] >= c[axis] - half && l[axis] >= c[axis] - half;
      }
      if (!visible) continue;
    }
    const float relative = p[axis] - c[axis];
    const float d = positive ? half - relative : relative + half;
    float image[3] = {p[0], p[1], p[2]};
    // With the centre at 0, a half size of 2 and the source at 1, the positive wall puts the image
    // at 3 and the negative one at -5.
    image[axis] = positive ? c[axis] + 2 * half - relative : c[axis] - 2 * half - relative;
    if (!(d > 0) || std::fabs(image[axis] - c[axis]) < std::fabs(relative) || !finite(p)) continue;
    float bands = 0;
    for (float r : room.bandReflection[wall]) bands += r;
    float imageGain = gain * room.wallReflection[wall] * bands * 0.07957747f;
    // Skipping a faint image also skips everything that would be mirrored from it.
    if (imageGain < 0.0001f) continue;
    if (depth == 0 && context.directivity) {
      float forward[3] = {context.forward[0], context.forward[1], context.forward[2]};
      // The image radiates as a mirrored source, so its forward vector flips on the wall's axis.
      // Second-order images inherit the resulting factor through the gain passed down.
      forward[axis] = -forward[axis];
      const float toListener[3] = {l[0] - image[0], l[1] - image[1], l[2] - image[2]};
      float g[4];
      context.directivity->bandGainsAt(angleBetween(forward, toListener), g, context.directivityIntensity);
      imageGain *= (g[0] + g[1] + g[2] + g[3]) / 4;
    }
    generateImageSources(image, imageGain, depth + 1, context, wall, taps, count);
  }
}

std::int32_t computeReflectionTaps(const ReflectionRequest& request, ReflectionTap taps[kMaxReflectionTaps]) {
  ReflectionContext context = request.context;
  // Replaces the caller's maxOrder. Six walls give at most six first-order images, so second order
  // is needed only when more than six may be rendered.
  context.maxOrder = !request.boxReflections ? 1 : request.maxRendered > 6 ? 3 : 2;
  std::int32_t count = 0;
  generateImageSources(request.source, request.modeGain, 0, context, -1, taps, count);
  std::uint64_t seed = request.seed % 2147483647u;
  // Zero would stay zero under the multiplication below and leave every reflection without jitter.
  if (seed == 0) seed = 1;
  float base = 0;
  for (std::int32_t k = 0; k < count; ++k) {
    ReflectionTap& tap = taps[k];
    tap.distance = std::sqrt(tap.offset[0] * tap.offset[0] + tap.offset[1] * tap.offset[1] + tap.offset[2] * tap.offset[2]);
    float delay = tap.distance * 0.002915452f * float(request.sampleRate);
    if (k >= 1 && request.jitter) {
      seed = seed * 48271 % 2147483647;
      // Lengthens the delay by at most 1 percent; the direct path is exempt, as the others are
      // measured from it.
      delay *= 1 + float(seed) * 4.6566128e-12f;
    }
    delay = std::clamp(delay, 0.0f, float(request.sampleRate));
    if (k == 0 && !request.absoluteDelays) base = delay;
    // At 48 kHz, a direct path of 10 m and a reflection of 15 m without jitter give 1399.4 and
    // 2099.1 samples, so the reflection's delay is 700.
    tap.delay = std::int32_t(std::lround(std::max(delay - base, 0.0f)));
    tap.gain *= kyxa::computeRangeAttenuation(tap.distance, request.radius, request.nearRange, request.farRange);
  }
  // The extra 1 is the direct path, which the sort leaves in place. The full count is returned
  // even when it exceeds maxRendered.
  if (count > request.maxRendered + 1)
    std::sort(taps + 1, taps + count, [](const ReflectionTap& a, const ReflectionTap& b) { return std::fabs(a.gain) > std::fabs(b.gain); });
  return count;
}

}  // namespace KyxHQ
