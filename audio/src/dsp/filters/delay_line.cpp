/*
 * Delays signals by reading rings at fractional, moving positions, and keeps the slots of delays
 * with many taps. DelayLine::process writes a block into the ring, moves current_ towards
 * targetDelay, turns that change into a read step and reads the channels back through
 * readInterpolated. It refuses to run until configure has set a length. MultiTapDelay here only
 * maps keys to slots and grows the state matrix behind them.
 */
#include "dsp/filters/delay_line.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kyxa {

namespace {

// Frames of Width floats: out[f] = ring[i] + a (ring[i + 1] - ring[i]) per float.
template <int Width>
void lerpFrame(float* out, const float* a, const float* b, float t) {
  for (int w = 0; w < Width; ++w) out[w] = (b[w] - a[w]) * t + a[w];
}

template <int Width>
void readFrames(float* out, const float* ring, float start, float length, float step, std::uint64_t n) {
  float e = start;
  std::uint64_t produced = 0;
  const std::uint64_t last = std::uint64_t(length) - 1;
  while (produced < n) {
    while (e >= length) e -= length;
    // f counts the steps left before the last ring frame, so a run of that many needs no wrap
    // test. With length 8, e = 2.5 and step 1, f is 4.5: four frames are read in a run, and 6.5
    // and 7.5 go through the wrapping branch.
    const float f = (length - e - 1.0f) / step;
    std::uint64_t i = std::min(std::uint64_t(e), last);
    if (f <= 1.0f) {
      // Near the end of the ring: interpolate with the frame after i, wrapping to 0.
      const float* next = i == last ? ring : ring + (i + 1) * Width;
      lerpFrame<Width>(out + Width * produced++, ring + i * Width, next, e - std::floor(e));
      e += step;
      continue;
    }
    const std::uint64_t k = std::min<std::uint64_t>(n - produced, std::uint64_t(f));
    float a = e - std::floor(e);
    for (std::uint64_t j = 0; j < k; ++j) {
      std::uint64_t next = std::min(i + 1, last);
      lerpFrame<Width>(out + Width * produced++, ring + i * Width, ring + next * Width, a);
      a += step;
      // A step above 1 can pass more than one ring frame, hence a loop.
      while (a > 1.0f) {
        a -= 1.0f;
        ++i;
      }
    }
    e += float(k) * step;
  }
}

}  // namespace

void readInterpolated(float* out, const float* ring, float start, float length, float step, std::uint64_t n) {
  readFrames<1>(out, ring, start, length, step, n);
}

void readInterpolated4(float* out, const float* ring, float start, float length, float step, std::uint64_t n) {
  readFrames<4>(out, ring, start, length, step, n);
}

bool DelayLine::configure(const Config& config) {
  const std::uint64_t length = std::uint64_t(config.sampleRate * config.maxDelay) + config.extraFrames;
  if (length == 0) return false;
  if (config.channels != config_.channels || length != length_ || ring_.empty()) {
    if (!ring_.resize(config.channels, length)) return false;
    ring_.zero();
  }
  config_ = config;
  length_ = length;
  write_ = 0;
  current_ = targetDelay = rateHint = 0.0f;
  return true;
}

bool DelayLine::process(const SampleBuffer& input, SampleBuffer& output, std::uint64_t n) {
  if (length_ == 0 || n == 0 || input.frames() < n || input.channels() < config_.channels) return false;
  const std::uint64_t p0 = write_;
  // The whole input is in the ring before the output is resized or written, so both may be one
  // buffer, and a delay of 0 can read the frames just stored.
  for (std::uint64_t c = 0; c < config_.channels; ++c) {
    const float* in = input.channel(c);
    float* ring = ring_.row(c);
    for (std::uint64_t f = 0; f < n; ++f) ring[(p0 + f) % length_] = in[f];
  }
  write_ = (p0 + n) % length_;
  if (!output.resize(std::max(output.channels(), config_.channels), std::max(output.frames(), n))) return false;

  const float rate = config_.sampleRate;
  const float period = float(n) / rate;
  float change = 0.0f;
  if (std::fabs(targetDelay - current_) > 0.5f / rate) {
    // Aims to cover half the remaining distance in this block. From 0.010 s to 0.020 s with 480
    // frames at 48 kHz, that is 0.005 s in 0.01 s, a glide of 0.5; a maxRate of 0.1 cuts it to a
    // change of 0.001 s.
    float glide = ((current_ + targetDelay) / 2 - current_) / period;
    glide = std::clamp(glide, -config_.maxRate, config_.maxRate);
    if (std::fabs(rateHint) > config_.maxRate) glide = rateHint;  // hints above the limit are used as given
    // A delay that grows by a second per second or more would stop or reverse the
    // read head: keep it just below.
    glide = std::min(glide, std::nextafter(1.0f, 0.0f));
    change = glide * period;
  } else {
    current_ = targetDelay;  // within half a frame: taken over without resampling
  }
  if (current_ + change >= config_.maxDelay) {
    change = std::max(0.0f, config_.maxDelay - current_);
  } else if (current_ + change < 0.0f) {
    change = std::max(0.0f, -current_);
  }
  float start = float(p0) - rate * current_;
  if (start < 0.0f) start += float(length_);
  // Spreads the change over the block, so that the next block starts reading where this one stops.
  // A change of 0.001 s is 48 frames at 48 kHz, so 480 output frames advance at 1 - 48/480 = 0.9.
  // The floor keeps the step positive, as the reader requires.
  const float step = std::max(1.0f - rate * change / float(n), 1.0e-6f);
  for (std::uint64_t c = 0; c < config_.channels; ++c) {
    readInterpolated(output.channel(c), ring_.row(c), start, float(length_), step, n);
  }
  current_ += change;
  return true;
}

bool MultiTapDelay::configure(const Config& config) {
  const bool reshape = config.rows != state_.rows() || state_.empty();
  config_ = config;
  ringLength_ = std::uint64_t(std::ceil(config.sampleRate * config.maxDelay)) + config.extraFrames;
  if (reshape) {
    if (!state_.resize(config.rows, std::max<std::uint64_t>(state_.columns(), 8))) return false;
    state_.zero();
    taps_.clear();
    freeSlots_.clear();
    tapCount_ = 0;
  }
  return true;
}

MultiTapDelay::Tap* MultiTapDelay::allocateTap(std::uint32_t key) {
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
  } else {
    slot = std::uint32_t(tapCount_);
    // A slot takes 2 * tapStride columns. With a stride of 4 and 8 columns, the second tap needs
    // 16 and the matrix grows to 32, enough for four taps. Growth replaces the storage, so row
    // pointers taken earlier must be fetched again.
    const std::uint64_t needed = (tapCount_ + 1) * config_.tapStride * 2;
    if (needed > state_.columns()) {
      FloatMatrix grown;
      if (!grown.resize(state_.rows(), 2 * needed)) return nullptr;
      grown.zero();
      for (std::uint64_t r = 0; r < state_.rows(); ++r) std::memcpy(grown.row(r), state_.row(r), state_.columns() * 4);
      state_ = std::move(grown);
    }
  }
  Tap* tap = taps_.insert(key, key);
  if (!tap) return nullptr;
  // The slot is claimed only now, so a failed insert leaves the free list and the count as they
  // were.
  if (!freeSlots_.empty()) {
    freeSlots_.pop_back();
  } else {
    ++tapCount_;
  }
  tap->slot = slot;
  return tap;
}

bool MultiTapDelay::freeTap(std::uint32_t key) {
  Tap* tap = taps_.find(key);
  if (!tap) return false;
  const std::uint32_t slot = tap->slot;
  if (slot + 1 == tapCount_) {
    if (!taps_.erase(key)) return false;
    --tapCount_;
    return true;
  }
  // The slot is listed before the key is erased: if the list cannot grow, the tap stays whole and
  // the caller gets false.
  try {
    freeSlots_.push_back(slot);
  } catch (...) {
    return false;
  }
  return taps_.erase(key);
}

// Items run in order, and a line that returns false does not stop the ones after it.
void processDelayLines(const DelayLineItem* items, std::uint64_t count, std::uint64_t frames) {
  for (std::uint64_t i = 0; i < count; ++i) items[i].line->process(*items[i].input, *items[i].output, frames);
}

}  // namespace kyxa
