/*
 * Estimates the least processor time a convolution's partition plan needs per block. The
 * constructor reduces the plan to a byte count and a transform list for one period, set by the
 * longest partition block. runPeriod replays that work on buffers of its own, and blockSeconds
 * times repeated periods and divides by the blocks they span.
 */
#include "streaming_floor.h"

#include <immintrin.h>

#include <algorithm>

#include "block_share.h"
#include "dsp/convolution/convolution_records.h"

StreamingFloor::StreamingFloor(const kyxa::Convolution& convolution, std::uint64_t instance, std::uint64_t frames) {
  const kyxa::Convolution::Instance* plan = convolution.instance(instance);
  if (!plan || frames == 0) return;
  std::uint64_t longest = frames;
  for (const auto& segment : plan->segments) longest = std::max(longest, segment.blockLength);
  periodBlocks_ = std::max<std::uint64_t>(1, longest / frames);
  const std::uint64_t periodFrames = periodBlocks_ * frames;
  std::uint64_t floats = 0;
  for (const auto& filter : plan->filters) {
    if (!filter) continue;
    for (const auto& group : filter->groups) {
      std::uint64_t groupFloats = 0;
      for (const auto& node : group->nodes) groupFloats += node->spectra[group->current].size() + node->fdl.size();
      if (groupFloats == 0) continue;
      // Groups with short blocks run several times a period: at 4096 frames a block length of 512
      // gives 8 reads and 8 rounds of transforms.
      const std::uint64_t blocks = std::max<std::uint64_t>(1, periodFrames / group->blockLength);
      floats += groupFloats;
      bytesPerPeriod_ += double(groupFloats * sizeof(float) * blocks);
      transforms_.push_back({group->fft, group->transformLength, blocks * filter->inputs, blocks * filter->outputs});
    }
  }
  spectra_.assign(floats + 16, 1.0f);
  std::uint64_t longestTransform = 0;
  for (const Transform& transform : transforms_) longestTransform = std::max(longestTransform, transform.length);
  // The spare 16 floats leave room for runPeriod to move the start up to a 16-byte boundary.
  scratch_.assign(longestTransform + 16, 0.5f);
}

void StreamingFloor::runPeriod() {
  // The pass: four sums of 16-byte loads, wrapping through the array.
  const std::uint64_t count = (spectra_.size() - 16) & ~std::uint64_t(15);
  // With fewer than 16 floats there is no full step, and the modulo below would divide by zero.
  if (count == 0) return;
  auto left = std::uint64_t(bytesPerPeriod_ / sizeof(float)) & ~std::uint64_t(15);
  __m128 s0 = _mm_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
  while (left) {
    // left, count and readAt_ stay multiples of 16, so no load passes the end: count 32, readAt_
    // 16 and left 48 give runs of 16 and 32.
    const std::uint64_t run = std::min(left, count - readAt_);
    const float* p = spectra_.data() + readAt_;
    for (std::uint64_t i = 0; i < run; i += 16) {
      s0 = _mm_add_ps(s0, _mm_loadu_ps(p + i));
      s1 = _mm_add_ps(s1, _mm_loadu_ps(p + i + 4));
      s2 = _mm_add_ps(s2, _mm_loadu_ps(p + i + 8));
      s3 = _mm_add_ps(s3, _mm_loadu_ps(p + i + 12));
    }
    left -= run;
    readAt_ = (readAt_ + run) % count;
  }
  sink_ += _mm_cvtss_f32(_mm_add_ps(_mm_add_ps(s0, s1), _mm_add_ps(s2, s3)));
  // The transforms, in place as the engine runs them.
  float* block = reinterpret_cast<float*>((reinterpret_cast<std::uintptr_t>(scratch_.data()) + 15) & ~std::uintptr_t(15));
  for (const Transform& transform : transforms_) {
    for (std::uint64_t i = 0; i < transform.forwards; ++i) transform.fft->forwardOrdered(block, block);
    for (std::uint64_t i = 0; i < transform.inverses; ++i) transform.fft->inverse(block, block);
    std::fill_n(block, transform.length, 0.5f);  // keeps the values finite
  }
}

double StreamingFloor::blockSeconds(std::uint64_t blocks) {
  // At least one period runs, and the divisor is the blocks really run: 100 blocks at 16 per
  // period make 6 periods, divided by 96.
  const std::uint64_t periods = std::max<std::uint64_t>(1, blocks / periodBlocks_);
  runPeriod();  // warms the set-ups
  const double start = threadProcessorSeconds();
  for (std::uint64_t i = 0; i < periods; ++i) runPeriod();
  const double seconds = (threadProcessorSeconds() - start) / double(periods * periodBlocks_);
  benchmark::DoNotOptimize(sink_);
  return seconds;
}
