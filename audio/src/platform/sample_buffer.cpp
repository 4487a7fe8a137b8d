/*
 * Shapes and clears planar sample storage, checking sizes before any pointer arithmetic.
 */
#include "platform/sample_buffer.h"

#include <algorithm>
#include <cstring>

namespace kyxa {

bool SampleBuffer::resize(std::uint64_t channels, std::uint64_t frames) {
  // Tested by division, because the product itself could wrap to a small size.
  if (frames && channels > UINT64_MAX / frames) return false;
  if (!storage_.resize(channels * frames)) return false;
  channels_ = channels;
  frames_ = frames;
  return true;
}

bool SampleBuffer::reshapeRotated(std::uint64_t channels, std::uint64_t frames, std::uint64_t start) {
  // Built aside and swapped in at the end, so a failed allocation leaves the old samples and shape
  // untouched.
  SampleBuffer next;
  if (!next.resize(channels, frames)) return false;
  next.zero();
  std::uint64_t kept = std::min(channels, channels_);
  std::uint64_t oldFrames = frames_;
  start = std::min(start, oldFrames);
  for (std::uint64_t c = 0; c < kept; ++c) {
    const float* from = channel(c);
    float* to = next.channel(c);
    // With 8 old frames, 6 new ones and start 2, head is 4 (old frames 2 to 5) and tail is 2 (old
    // frames 0 and 1).
    std::uint64_t head = std::min(oldFrames, frames) > start ? std::min(oldFrames, frames) - start : 0;
    std::memcpy(to, from + start, head * sizeof(float));
    std::uint64_t tail = std::min(start, frames - head);
    std::memcpy(to + head, from, tail * sizeof(float));
  }
  storage_.swap(next.storage_);
  channels_ = channels;
  frames_ = frames;
  return true;
}

void SampleBuffer::clearRegion(std::uint64_t firstChannel, std::uint64_t channelCount, std::uint64_t firstFrame,
                               std::uint64_t frameCount) {
  for (std::uint64_t c = firstChannel; c < firstChannel + channelCount && c < channels_; ++c) {
    // Keeps the subtraction below from wrapping; a region running past the last frame is cut
    // there.
    if (firstFrame >= frames_) continue;
    std::memset(channel(c) + firstFrame, 0, std::min(frameCount, frames_ - firstFrame) * sizeof(float));
  }
}

}  // namespace kyxa
