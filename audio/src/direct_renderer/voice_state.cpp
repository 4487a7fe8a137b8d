/*
 * Turns one voice's position and settings into a pair of ear responses, two ear delays and a list
 * of reflection taps, and writes those taps into a send ring. render() is the per-block entry: it
 * calls update() on the first block or on a change, update() recomputes geometry, gains and taps
 * and ends in renderHrtf(), and renderTaps() then mixes the input into the ring. Old and new taps
 * are both kept so that a change can be crossfaded. bind() must come before setPosition() and
 * render(), which dereference the renderer.
 */
#include "direct_renderer/voice_state.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "direct_renderer/renderer_state.h"
#include "direct_renderer/send_ring.h"
#include "flat_api/lock.h"
#include "flat_api/signal_helpers.h"

namespace KyxHQ {

namespace {

constexpr float kDegrees = float(180.0 / M_PI);

float angleBetween(const float a[3], const float b[3]) {
  const float la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  const float lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
  // A zero-length vector has no direction, so the angle is reported as 0, the same as pointing
  // straight at the target.
  if (la == 0 || lb == 0) return 0;
  const float c = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb);
  // Rounding can push the cosine of parallel vectors just past ±1, where acos would return NaN.
  return c > 1 ? 0.0f : c < -1 ? 180.0f : std::acos(c) * kDegrees;
}

// The listener-relative vector in the listener's axes (the rotation's columns).
void toListener(const RendererState& r, const float p[3], float out[3]) {
  const float v[3] = {p[0] - r.listenerPosition[0], p[1] - r.listenerPosition[1], p[2] - r.listenerPosition[2]};
  for (int i = 0; i < 3; ++i) out[i] = r.listenerRotation[i] * v[0] + r.listenerRotation[3 + i] * v[1] + r.listenerRotation[6 + i] * v[2];
}

void runBiquads(const kyxa::BandShelves& filter, float* taps, std::int32_t n) {
  // Each section filters the whole response in place and feeds the next, starting from zero state.
  // Whatever would ring on past n is cut off.
  for (const float* c : filter.sections) {
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (std::int32_t i = 0; i < n; ++i) {
      const float y = c[kyxa::kB0] * taps[i] + c[kyxa::kB1] * x1 + c[kyxa::kB2] * x2 - c[kyxa::kA1] * y1 - c[kyxa::kA2] * y2;
      // The order matters: x1 must take the unfiltered taps[i] before the next line overwrites it.
      x2 = x1, x1 = taps[i], y2 = y1, y1 = y;
      taps[i] = y;
    }
  }
}

}  // namespace

VoiceState::VoiceState() : seed(std::uint32_t(std::time(nullptr))) {}

void VoiceState::bind(RendererState* state, kyxa::FlatLock** lock) {
  renderer = state;
  lockRef = lock;
  reset();
}

void VoiceState::reset() {
  kyxa::FlatLockGuard guard(lockRef ? *lockRef : nullptr);
  boxReflections = false;
  position[0] = position[1] = 0;
  position[2] = 1;
  // Clearing these two flags makes the next setPosition() measure the distance even for an equal
  // position, and the next render() run update() even when changed is false.
  positionSet = rendered = false;
  for (auto& h : hrir_) std::fill(h, h + kTaps, 0.0f);
  maxDelay = maxDelayBefore = 0;
  std::fill(taps, taps + kMaxReflectionTaps, ReflectionTap{});
  std::fill(tapsBefore, tapsBefore + kMaxReflectionTaps, ReflectionTap{});
}

void VoiceState::prefetch() const {
  const char* first = reinterpret_cast<const char*>(this);
  // The range ends at tapCount, so only members declared up to it are fetched; a field moved below
  // it in the class drops out. The second argument asks for the lines with intent to write.
  const char* end = reinterpret_cast<const char*>(&tapCount) + sizeof(tapCount);
  for (const char* p = first; p < end; p += 64) __builtin_prefetch(p, 1, 3);
}

float VoiceState::setPosition(const float p[3]) {
  // The distance is measured again only when the position differs from the stored one or none was
  // set. A listener that moves alone is picked up by update(), not here.
  if (!positionSet || p[0] != position[0] || p[1] != position[1] || p[2] != position[2]) {
    std::copy(p, p + 3, position);
    positionSet = true;
    float v[3];
    toListener(*renderer, position, v);
    distance = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  }
  return distance;
}

float VoiceState::attenuation() const {
  return attenuationMode == 2 ? kyxa::computeRangeAttenuation(distance, radius, rangeNear, rangeFar) : 1.0f;
}

void VoiceState::setOcclusion(const float gains[4], float maximum) {
  float relative[4];
  // Each gain becomes a share of the maximum: 0.2 with a maximum of 0.4 gives 0.5. A maximum of
  // zero or less gives 0 in all four bands instead of dividing by it.
  for (int b = 0; b < 4; ++b) relative[b] = std::clamp(maximum > 0 ? gains[b] / maximum : 0.0f, 0.0f, 1.0f);
  kyxa::designBandShelves(relative, kyxa::engineBands(), float(renderer ? renderer->sampleRate : 48000),
                          occlusionFilter);
}

float VoiceState::projectSphericalHarmonics(const float coefficients[81]) const {
  float sum = 0;
  // Reads the copy that renderHrtf() stores at its end, so the result belongs to the latest
  // update.
  for (int k = 0; k < 81; ++k) sum += shCoefficientsBefore_[k] * coefficients[k];
  return 0.125f * sum;
}

float VoiceState::directivityAngle() const {
  const float toListenerVector[3] = {renderer->listenerPosition[0] - position[0], renderer->listenerPosition[1] - position[1],
                                     renderer->listenerPosition[2] - position[2]};
  return angleBetween(forward, toListenerVector);
}

void VoiceState::render(const float* input, SendRing& reflectionRing, bool changed, std::int32_t crossfade) {
  // Tells whether the direct sound is carried by tap 0 for this block. Switching the HRTF off
  // keeps this false for the changed block; switching it back on keeps it true until a block with
  // changed set arrives.
  directAsTap = hrtfOff ? hrtfOffBefore : hrtfOffBefore && !changed;
  const bool first = !rendered;
  const bool updated = first || changed;
  if (updated) update();
  // Only update() rewrites taps[0], so the scaling must be tied to it; on an unchanged block the
  // same gain would be multiplied again.
  if (hrtfOff && directivityOn && updated && tapCount > 0) {
    float g[4];
    renderer->directivityBank.bandGainsAt(directivityAngle(), g, directivityIntensity);
    taps[0].gain *= (g[0] + g[1] + g[2] + g[3]) / 4;
  }
  // The previous block's longest delay is saved before renderTaps() builds the new maximum from
  // zero.
  maxDelayBefore = maxDelay;
  maxDelay = 0;
  // The first block has no earlier taps to fade from and an unchanged block needs no fade, so both
  // pass a crossfade of 0.
  if (boxReflections || hrtfOffBefore || (hrtfOff && updated))
    renderTaps(input, !changed || first ? 0 : crossfade, reflectionRing);
  rendered = true;
  // Must stay last: update() and renderTaps() compare hrtfOff with the old value to detect a
  // switch.
  if (changed) hrtfOffBefore = hrtfOff;
}

void VoiceState::update() {
  RendererState& r = *renderer;
  const float head = r.headModel.radius;
  nearField_.sourceRadius = radius;
  // Near-field handling is on only when the head radius is positive and smaller than the
  // near-field distance. Otherwise the distance is stored as 0, which renderHrtf() reads as off,
  // and the span avoids a zero or negative divisor.
  nearField_.nearFieldDistance = head > 0 && head < nearFieldDistance ? nearFieldDistance : 0.0f;
  nearField_.span = nearField_.nearFieldDistance > 0 ? 1 / (nearFieldDistance - head) : 1.0f;
  nearField_.earGain[0] = nearField_.earGain[1] = 1;
  nearField_.clampedDistance = 0;
  nearField_.blend = 1;

  float v[3];
  toListener(r, position, v);
  distance = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  float azimuth = 0, elevation = 0;
  // At 0.01 or closer both angles stay 0, so the response is taken from straight ahead.
  if (distance > 0.01f) {
    // Azimuth 0 straight ahead (−z), 90 to the right (+x), as the HRTF sets measure it.
    azimuth = std::atan2(v[0], -v[2]) * kDegrees;
    elevation = std::atan2(v[1], std::sqrt(v[0] * v[0] + v[2] * v[2])) * kDegrees;
  }
  float directivity[4] = {1, 1, 1, 1};
  const float toListenerVector[3] = {r.listenerPosition[0] - position[0], r.listenerPosition[1] - position[1],
                                     r.listenerPosition[2] - position[2]};
  // A source exactly at the listener has no direction to it, so the four directivity gains stay at
  // 1.
  const bool pointed = directivityOn && (toListenerVector[0] != 0 || toListenerVector[1] != 0 || toListenerVector[2] != 0);
  if (pointed) r.directivityBank.bandGainsAt(angleBetween(forward, toListenerVector), directivity, directivityIntensity);
  const float rangeGain = kyxa::computeRangeAttenuation(distance, radius, rangeNear, rangeFar);
  // Outside mode 2 this is the inverse of the range gain, which renderTaps() multiplies into each
  // tap: 0.25 gives 4, 0.0005 is capped at 1000, and a gain of 0 gives 0 rather than a division by
  // zero.
  reflectionCompensation = attenuationMode == 2 ? 1.0f : rangeGain > 0 ? std::min(1 / rangeGain, 1000.0f) : 0.0f;
  float send[4];
  // The distance is rescaled so that rangeFar corresponds to 400: at rangeFar 100, a distance of
  // 25 is passed as 100.
  r.currentRoom().computeReverbSend(distance * 400 / rangeFar, directivity, send);
  reverbLevel = (send[0] + send[1] + send[2] + send[3]) / 4;

  // The old taps must be saved before they are cleared and recomputed, since renderTaps() fades
  // them out. Clearing leaves default entries beyond the new tapCount.
  std::copy(taps, taps + kMaxReflectionTaps, tapsBefore);
  std::fill(taps, taps + kMaxReflectionTaps, ReflectionTap{});
  ReflectionRequest request;
  request.context.room = &r.currentRoom();
  std::copy(r.listenerPosition, r.listenerPosition + 3, request.context.listener);
  request.context.directivity = directivityOn ? &r.directivityBank : nullptr;
  std::copy(forward, forward + 3, request.context.forward);
  request.context.directivityIntensity = directivityIntensity;
  std::copy(position, position + 3, request.source);
  request.modeGain = modeGain;
  request.boxReflections = boxReflections;
  request.maxRendered = r.maxReflections;
  request.jitter = r.reflectionJitter;
  request.seed = seed;
  request.sampleRate = r.sampleRate;
  request.absoluteDelays = absoluteDelays;
  request.radius = radius;
  request.nearRange = rangeNear;
  request.farRange = rangeFar;
  tapCount = computeReflectionTaps(request, taps);

  // At distance 0 the vector falls back to (0, 0, 1). Its x is 0, so both ears get the same delay.
  const float unit[3] = {distance > 0 ? v[0] / distance : 0.0f, distance > 0 ? v[1] / distance : 0.0f,
                         distance > 0 ? v[2] / distance : 1.0f};
  // Comes last because it uses the distance and the near-field defaults set above.
  renderHrtf(azimuth, elevation, unit);
}

void VoiceState::renderHrtf(float azimuth, float elevation, const float u[3]) {
  RendererState& r = *renderer;
  const float head = r.headModel.radius;
  const float d = std::max(distance, head);
  nearField_.clampedDistance = d;
  const float n = nearField_.nearFieldDistance;
  // A squared ramp from the head surface to the near-field distance: head 0.1, n 1.1 and d 0.6
  // give 0.5² = 0.25. From n outwards the blend stays at the 1 set by update().
  if (n > 0 && d < n) nearField_.blend = std::clamp(((d - head) / (n - head)) * ((d - head) / (n - head)), 0.0f, 1.0f);
  float* left = hrir_[0];
  float* right = hrir_[1];
  hrtfRendered = false;
  if (!hrtfOff) {
    float scale = 1;
    // Zero means success. When the call fails or the HRTF is off, earDelay and peakGain keep their
    // earlier values and hrtfRendered stays false.
    if (r.hrtfManager.computeResponses(azimuth, elevation, distance, nearField_, &scale, r.hrtfManager.voiceSlot(),
                                       shCoefficients_, left, right, true, r.sampleRate, head) == 0) {
      hrtfRendered = true;
      if (hrtfIntensity != 1) {
        for (float* taps : {left, right}) {
          float e = 0;
          // The tail's energy must be summed before the tail is scaled. With taps[0] = 3, a tail
          // of root energy 4 and intensity 0.5, the first tap becomes 3 + 0.5 · (5 − 3) = 4 and
          // the tail drops to 2.
          for (int t = 1; t < kTaps; ++t) e += taps[t] * taps[t];
          e = std::sqrt(e);
          for (int t = 1; t < kTaps; ++t) taps[t] *= hrtfIntensity;
          // At intensity 0 the response is one impulse carrying all of its energy.
          taps[0] += (1 - hrtfIntensity) * (std::sqrt(taps[0] * taps[0] + e * e) - taps[0]);
        }
      }
      const float t = head * 0.002915452f;
      for (int ear = 0; ear < 2; ++ear) {
        // theta is the angle between the source and this ear's own side, −x for ear 0 and +x for
        // ear 1.
        const float theta = std::acos(std::clamp(ear == 0 ? -u[0] : u[0], -1.0f, 1.0f));
        float delay = std::max(t * float(M_PI) / 2, 0.0f);
        // Past 90 degrees the delay grows with the arc around the head, before it with the cosine;
        // both meet at 0 extra. With scale 1 a source at the right gives the right ear (π/2 − 1) ·
        // t, about 0.57 t, and the left ear π · t.
        delay += theta >= float(M_PI) / 2 ? (theta - float(M_PI) / 2) * t * scale : -std::cos(theta) * t * scale;
        earDelay[ear] = std::max(std::int32_t(std::lround(delay * float(r.sampleRate))), 0);
      }
      const float g = modeGain * (attenuationMode == 2 ? attenuation() : 1.0f) * 0.4f;
      const float gains[2] = {g * nearField_.earGain[0], g * nearField_.earGain[1]};
      for (int t = 0; t < kTaps; ++t) left[t] *= gains[0], right[t] *= gains[1];
      // The shelves are applied to the responses rather than to the audio, so no filter state has
      // to be carried between blocks.
      if (occlusionFilterOn) {
        runBiquads(occlusionFilter, left, kTaps);
        runBiquads(occlusionFilter, right, kTaps);
      }
      if (directivityOn) {
        kyxa::FlatLockGuard guard(lockRef ? *lockRef : nullptr);
        r.directivityBank.filterResponses(directivityAngle(), left, right, kTaps, directivityIntensity);
      }
      // The factor 2.5 cancels the 0.4 in g, leaving mode gain times attenuation times the larger
      // ear gain. The occlusion and directivity filters are not counted.
      peakGain = 2.5f * std::max(gains[0], gains[1]);
    }
  }
  hrtfModeChanged = hrtfOff != hrtfOffBefore;
  std::copy(shCoefficients_, shCoefficients_ + 81, shCoefficientsBefore_);
}

void VoiceState::renderTaps(const float* input, std::int32_t crossfade, SendRing& ring) {
  const std::int32_t block = renderer->blockLength;
  // Tap 0 takes part while the HRTF was off before, or when it is being switched off with a fade;
  // otherwise the loop starts at the reflections. The + 1 in the end bound makes room for tap 0.
  const std::int32_t first = hrtfOffBefore || (hrtfOff && crossfade > 0) ? 0 : 1;
  const std::int32_t end = std::min(tapCount, renderer->maxReflections + 1);
  const std::int32_t fade = std::clamp(crossfade, 0, block);
  auto firstOrder = [](const ReflectionTap& tap, float h, float out[4]) {
    // A tap at distance 0 divides by 1 instead.
    const float d = tap.distance > 0 ? tap.distance : 1.0f;
    out[0] = h;
    out[1] = -h * tap.offset[0] / d;
    out[2] = h * tap.offset[1] / d;
    out[3] = h * tap.offset[2] / d;
  };
  for (std::int32_t k = first; k < end; ++k) {
    const ReflectionTap& now = taps[k];
    const ReflectionTap& before = tapsBefore[k];
    float h = reflectionCompensation * reflectionsSend * now.gain;
    float hBefore = reflectionCompensation * reflectionsSend * before.gain;
    // During a switch the direct sound moves between tap 0 and the ear responses. Tap 0 fades to
    // silence when the HRTF returns and rises from silence when it goes off, so its other end is
    // set to zero.
    if (k == 0 && fade > 0) {
      if (!hrtfOff && hrtfOffBefore) h = 0;
      if (hrtfOff && !hrtfOffBefore) hBefore = 0;
    }
    // A tap is dropped for the block if either its old or its new delay, plus a block, exceeds the
    // ring. It then does not count towards maxDelay either.
    if (ring.length < now.delay + block || ring.length < before.delay + block) continue;
    float gains[4], gainsBefore[4];
    const float zero[4] = {};
    firstOrder(now, h, gains);
    firstOrder(before, hBefore, gainsBefore);
    // A changed delay is crossfaded, not slid: the old position ramps down while the new one ramps
    // up.
    if (fade > 0) {
      ring.writeRamped(input, before.delay, gainsBefore, zero, fade);
      ring.writeRamped(input, now.delay, zero, gains, fade);
    }
    // The rest of the block runs at constant gain. With a block of 512 and a fade of 128, it
    // writes 384 samples starting 128 further on.
    ring.writeRamped(input + fade, now.delay + fade, gains, gains, block - fade);
    maxDelay = std::max(maxDelay, now.delay);
    if (maxDelayBefore == 0) maxDelayBefore = maxDelay;
  }
}

}  // namespace KyxHQ
