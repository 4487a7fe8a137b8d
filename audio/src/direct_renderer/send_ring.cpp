/*
 * Mixes delayed mono signals into a circular buffer of interleaved frames and hands them out in
 * blocks. Writers add at an offset past the read position and extend the pending count; the reader
 * adds those frames to its output, zeroes them and moves the position on. Because writing
 * accumulates, frames outside the pending range have to stay zero.
 */
#include "direct_renderer/send_ring.h"

#include <algorithm>
#include <cstring>

#include "QuenbyXRAudio.h"
#include "dsp/simd/mix_kernels.h"

namespace KyxHQ {

bool SendRing::construct(std::int32_t channelCount, std::int32_t frames) {
  release();
  // The product is checked in 64 bits because the allocation below multiplies in 32 bits.
  if (channelCount < 1 || frames < 1 || std::int64_t(channelCount) * frames > INT32_MAX) return false;
  data = zq_AllocSamples(channelCount * frames);
  gains = zq_AllocSamples(channelCount);
  if (!data || !gains) {
    release();
    return false;
  }
  maxChannels = channels = channelCount;
  length = frames;
  clear();
  return true;
}

void SendRing::release() {
  zq_FreeSamples(data);
  zq_FreeSamples(gains);
  data = gains = nullptr;
  maxChannels = channels = length = position = fill = 0;
}

void SendRing::clear() {
  if (data) std::memset(data, 0, sizeof(float) * std::size_t(maxChannels) * std::size_t(length));
  if (gains) std::memset(gains, 0, sizeof(float) * std::size_t(maxChannels));
  position = fill = 0;
}

void SendRing::setChannels(std::int32_t n) {
  if (n > maxChannels || n < 1 || n == channels) return;
  const std::size_t frames = std::size_t(length);
  // Frames keep their index, so position and fill stay valid. Narrowing runs upwards since frames
  // move to lower addresses: from 4 channels to 1, frame 5 goes from sample 20 to 5.
  if (n < channels) {
    for (std::size_t f = 0; f < frames; ++f)
      std::memmove(data + f * std::size_t(n), data + f * std::size_t(channels), sizeof(float) * std::size_t(n));
    std::memset(data + frames * std::size_t(n), 0, sizeof(float) * frames * std::size_t(channels - n));
  } else {
    // Widening runs from the last frame down, as going up would overwrite frames not yet moved.
    for (std::size_t f = frames; f-- > 0;) {
      float* to = data + f * std::size_t(n);
      std::memmove(to, data + f * std::size_t(channels), sizeof(float) * std::size_t(channels));
      std::fill(to + channels, to + n, 0.0f);
    }
  }
  channels = n;
}

void SendRing::readAndClear(float* output, std::int32_t count) {
  const std::int32_t n = std::clamp(count, 0, fill);
  // At most two contiguous runs: up to the end of the ring, then from frame 0.
  for (std::int32_t done = 0; done < n;) {
    // With length 100, position 90 and 30 frames to read, the runs are 10 and 20 and position ends
    // at 20.
    const std::int32_t start = (position + done) % length;
    const std::int32_t run = std::min(n - done, length - start);
    float* frames = data + std::size_t(start) * std::size_t(channels);
    if (channels == 4) {
      float* const planes[4] = {output + done, output + std::size_t(count) + done, output + 2 * std::size_t(count) + done,
                                output + 3 * std::size_t(count) + done};
      kyxa::simd::deinterleaveAdd4(frames, planes, std::uint64_t(run));
    } else {
      for (std::int32_t i = 0; i < run; ++i) output[done + i] += frames[std::size_t(i) * std::size_t(channels)];
    }
    std::memset(frames, 0, sizeof(float) * std::size_t(run) * std::size_t(channels));
    done += run;
  }
  if (length) position = (position + n) % length;
  fill -= n;
}

void SendRing::writeRamped(const float* input, std::int32_t offset, const float* startGains, const float* endGains,
                           std::int32_t count) {
  if (count <= 0 || length <= 0 || (channels != 1 && channels != 4)) return;
  std::int32_t frame = std::int32_t((std::int64_t(position) + offset) % length);
  std::copy(startGains, startGains + channels, gains);
  std::int32_t done = 0;
  while (done < count) {
    const std::int32_t remaining = count - done;
    const std::int32_t m = std::min(length - frame, remaining);
    // The share is taken of what remains, which keeps the ramp straight across the wrap: going
    // from 0 to 1 over 100 frames with 25 before the end, the first segment stops at 0.25 and the
    // second has fraction 1.
    const float fraction = float(m) / float(remaining);
    float segmentEnd[4];
    const std::int32_t lanes = std::min(channels, 4);
    for (std::int32_t c = 0; c < lanes; ++c) segmentEnd[c] = gains[c] + (endGains[c] - gains[c]) * fraction;
    float* target = data + std::size_t(frame) * std::size_t(channels);
    if (channels == 4 && std::equal(gains, gains + 4, segmentEnd)) {
      kyxa::simd::addScaled4(input + done, target, std::uint64_t(m), gains);  // a ramp of step 0
    } else if (channels == 4) {
      kyxa::simd::addRamped4(input + done, target, std::uint64_t(m), gains, segmentEnd);
    } else {
      kyxa::simd::addRamped(input + done, target, std::uint64_t(m), gains[0], (segmentEnd[0] - gains[0]) / float(m));
    }
    std::copy(segmentEnd, segmentEnd + lanes, gains);
    done += m;
    frame = 0;
  }
  // The maximum keeps a short write from hiding a longer one: with fill at 480, a write ending at
  // 356 leaves 480.
  fill = std::max(fill, std::min(offset + count, length));
}

}  // namespace KyxHQ
