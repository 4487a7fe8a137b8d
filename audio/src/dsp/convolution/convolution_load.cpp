/*
 * Turns response samples into partition spectra and hands them to the audio side. updateRange
 * clips an update to what the source holds; loadFilterSpectra then visits the filter's groups,
 * claims the write slot of each, fills it in the nodes the range touches and releases it in the
 * others. Every group is published separately through its atomic pending state, which runFdlStep
 * checks at the start of a block, so groups may switch at different times.
 */
#include <algorithm>
#include <cstring>
#include <thread>

#include "dsp/convolution/convolution_records.h"
#include "dsp/simd/kernels.h"

namespace kyxa {
namespace {

// Fills one partition (N floats) from the source range and transforms it in place.
void fillPartition(float* partition, const PartitionGroup& group, const float* source, std::uint64_t a,
                   const UpdateRange& range, float scale) {
  const std::uint64_t b = group.blockLength;
  // Only the first b samples carry response; the upper half must be zero before the transform, and
  // a reused slot still holds old spectra.
  std::memset(partition, 0, group.transformLength * sizeof(float));
  if (a < range.begin) {
    // The overlap test in loadNode keeps lead below b. With b = 4, a = 8 and a range from 10 to
    // 20, lead is 2 and two samples land at places 2 and 3.
    std::uint64_t lead = range.begin - a;
    std::uint64_t count = std::min(range.end - range.begin, b - lead);
    simd::multiply(partition + lead, source + range.sourceFrame, scale, count);
  } else {
    std::uint64_t count = std::min(range.end - a, b);
    simd::multiply(partition, source + range.sourceFrame + (a - range.begin), scale, count);
  }
  group.fft->forwardOrdered(partition, partition);
}

// Takes back an update the audio side has not taken over yet, so the newest load replaces it; waits
// for a take-over in progress. Afterwards slot w is free and the audio side leaves it alone.
void claimWriteSlot(PartitionGroup& group) {
  std::uint32_t state = group.pending.load(std::memory_order_acquire);
  while (state != PartitionGroup::kPendingNone) {
    // The weak exchange can fail spuriously or because the audio side was quicker; either way
    // state receives the current value and the loop decides again.
    if (state == PartitionGroup::kPendingLoaded &&
        group.pending.compare_exchange_weak(state, PartitionGroup::kPendingNone, std::memory_order_acq_rel)) {
      return;
    }
    if (state == PartitionGroup::kPendingTaking) {
      std::this_thread::yield();
      // This acquire pairs with the release store that ends a take-over, so the caller then reads
      // the advanced group.write.
      state = group.pending.load(std::memory_order_acquire);
    }
  }
}

bool loadNode(PartitionNode& node, const PartitionGroup& group, std::uint64_t nodeStart,
              const Convolution::Filter& filter, const SampleBuffer& source, const Convolution::FilterUpdate& update,
              const UpdateRange& range, float scale) {
  const std::uint64_t n = group.transformLength;
  const std::uint64_t partitions = group.partitions;
  auto& slot = node.spectra[group.write];
  if (slot.empty()) {
    if (!slot.resize(filter.rows * partitions * n)) return false;
    slot.zero();  // rows beyond the source's channels read as silence
  }
  for (std::uint64_t row = 0; row < range.channels; ++row) {
    const float* samples = source.channel(update.channelOffset + row);
    for (std::uint64_t p = 0; p < partitions; ++p) {
      float* partition = slot.data() + group.spectrumOffset(p, row, filter.rows);
      std::uint64_t a = nodeStart + p * group.blockLength;
      if (a + group.blockLength > range.begin && a < range.end) {
        fillPartition(partition, group, samples, a, range, scale);
      } else {
        std::memset(partition, 0, n * sizeof(float));
      }
    }
  }
  return true;
}

}  // namespace

UpdateRange updateRange(const Convolution::Filter& filter, const SampleBuffer& source,
                        const Convolution::FilterUpdate& update) {
  UpdateRange range;
  const std::uint64_t frames = source.frames();
  const std::uint64_t end = update.sourceLength == Convolution::kNone ? frames : std::min(update.sourceLength, frames);
  range.sourceFrame = std::min(update.sourceOffset, end);
  const std::uint64_t count = end - range.sourceFrame;
  if (update.destinationOffset > Convolution::kNone - count) return range;
  range.begin = update.destinationOffset;
  range.end = range.begin + count;
  // Taking the maximum first keeps the unsigned subtraction from wrapping: 2 source channels with
  // channelOffset 5 give 0 channels, with channelOffset 1 they give 1.
  range.channels = std::min(filter.rows, std::max(source.channels(), update.channelOffset) - update.channelOffset);
  range.valid = true;
  return range;
}

bool loadFilterSpectra(const Convolution::Instance& instance, Convolution::Filter& filter,
                       const SampleBuffer& source, const Convolution::FilterUpdate& update, const UpdateRange& range) {
  bool complete = true;
  for (auto& groupPointer : filter.groups) {
    PartitionGroup& group = *groupPointer;
    claimWriteSlot(group);
    // The processing code applies no scaling after the inverse transform, so the gain and 1/N are
    // folded into the spectra here.
    const float scale = update.gain / float(group.transformLength);
    const std::uint64_t span = group.partitions * group.blockLength;
    const bool overlaps = group.coverageEnd() > range.begin && group.start < range.end;
    bool loaded = true;
    for (std::uint64_t k = 0; k < group.nodes.size() && loaded; ++k) {
      PartitionNode& node = *group.nodes[k];
      std::uint64_t nodeStart = group.start + k * span;
      bool nodeOverlaps = overlaps && nodeStart + span > range.begin && nodeStart < range.end;
      if (!nodeOverlaps) {
        // Empty storage stands for silence and costs no products. If all nodes end up empty, the
        // group is still handed over, and the old response fades out.
        node.spectra[group.write].release();
      } else {
        loaded = loadNode(node, group, nodeStart, filter, source, update, range, scale);
      }
    }
    if (!loaded) {  // never hand over half a response
      for (auto& node : group.nodes) node->spectra[group.write].release();
      complete = false;
      continue;
    }
    group.requestedCrossfade = instance.config.sampleRate * update.crossfadeTime;
    // Has to come last: the release makes the spectra and requestedCrossfade visible to the audio
    // side, which may advance group.write from here on.
    group.pending.store(PartitionGroup::kPendingLoaded, std::memory_order_release);
  }
  return complete;
}

}  // namespace kyxa
