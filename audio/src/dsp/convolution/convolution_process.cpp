#include <algorithm>
#include <cstring>

#include "dsp/convolution/convolution_records.h"
#include "dsp/simd/kernels.h"

namespace kyxa {
namespace {

using Filter = Convolution::Filter;

// Adds `count` samples into a ring from `position`, wrapping.
void addIntoRing(float* ring, std::uint64_t length, std::uint64_t position, const float* samples, std::uint64_t count) {
  std::uint64_t first = std::min(count, length - position);
  simd::add(ring + position, samples, first);
  simd::add(ring, samples + first, count - first);
}

// Writes `count` samples into a ring from `position`, wrapping: the first `present`
// from `samples`, the rest zeros.
void writeIntoRing(float* ring, std::uint64_t length, std::uint64_t position, const float* samples,
                   std::uint64_t present, std::uint64_t count) {
  for (std::uint64_t done = 0; done < count;) {
    const std::uint64_t run = std::min(count - done, length - position);
    const std::uint64_t copied = done < present ? std::min(run, present - done) : 0;
    if (copied) std::memcpy(ring + position, samples + done, copied * sizeof(float));
    if (run > copied) std::memset(ring + position + copied, 0, (run - copied) * sizeof(float));
    done += run;
    position = (position + run) % length;
  }
}

void copyFromRing(float* out, const float* ring, std::uint64_t length, std::uint64_t position, std::uint64_t count) {
  std::uint64_t first = std::min(count, length - position);
  std::memcpy(out, ring + position, first * sizeof(float));
  std::memcpy(out + first, ring, (count - first) * sizeof(float));
}

std::uint64_t wrap(std::int64_t position, std::uint64_t length) {
  std::int64_t l = std::int64_t(length);
  return std::uint64_t(((position % l) + l) % l);
}

// Accumulates partitions [progress, progress + count) of one spectra slot, over every
// node, into an accumulator; the first product of a block is written, the others
// added, in the order one product at a time would run. The outputs that share an input
// take each of its partitions in one pass, so every input spectrum is read once, and a
// pass takes the partitions of several nodes: a core streams memory fastest over six
// to twelve sequences at once, so a pass reads up to twelve spectra side by side, its
// terms spread evenly over the passes.
void accumulate(const Filter& filter, const PartitionGroup& group, std::uint32_t slot, SampleBuffer& accumulator,
                std::uint64_t count) {
  constexpr std::uint64_t kMaxOutputs = 4, kMaxTerms = 16, kStreams = 12;
  const std::uint64_t partitions = group.partitions;
  if (group.progress == 0 && group.nodes.front()->spectra[slot].empty()) accumulator.zero();
  std::uint64_t filled = 0;
  for (const auto& node : group.nodes) filled += node->spectra[slot].empty() ? 0 : 1;
  auto inputOf = [&](std::uint64_t j) { return std::min(j / filter.outputsPerInput, filter.inputs - 1); };
  float* dst[kMaxOutputs];
  const float* x[kMaxTerms];
  const float* h[kMaxOutputs * kMaxTerms];
  for (std::uint64_t first = 0; first < filter.outputs;) {
    const std::uint64_t input = inputOf(first);
    std::uint64_t outputs = 1;
    while (outputs < kMaxOutputs && first + outputs < filter.outputs && inputOf(first + outputs) == input) ++outputs;
    for (std::uint64_t j = 0; j < outputs; ++j) dst[j] = accumulator.channel(first + j);
    const std::uint64_t all = filled * count;
    const std::uint64_t most = std::clamp<std::uint64_t>(kStreams / (1 + outputs), 1, kMaxTerms);
    const std::uint64_t passes = (all + most - 1) / most;
    const std::uint64_t perPass = passes ? (all + passes - 1) / passes : 1;
    std::uint64_t terms = 0;
    bool write = false;  // the pass starts the block
    auto runPass = [&] {
      // A short last pass: its outputs' spectra move up to follow each other.
      for (std::uint64_t j = 1; j < outputs && terms < perPass; ++j)
        for (std::uint64_t t = 0; t < terms; ++t) h[j * terms + t] = h[j * perPass + t];
      // DC and Nyquist multiply as real numbers, after the complex sums wrote value 0.
      float dc[kMaxOutputs], nyquist[kMaxOutputs];
      for (std::uint64_t j = 0; j < outputs; ++j) {
        dc[j] = write ? 0.0f : dst[j][0];
        nyquist[j] = write ? 0.0f : dst[j][1];
      }
      simd::complexMultiplySum({dst, outputs, x, h, terms, write}, group.blockLength);
      for (std::uint64_t j = 0; j < outputs; ++j) {
        for (std::uint64_t t = 0; t < terms; ++t) {
          dc[j] = dc[j] + x[t][0] * h[j * terms + t][0];
          nyquist[j] = nyquist[j] + x[t][1] * h[j * terms + t][1];
        }
        dst[j][0] = dc[j];
        dst[j][1] = nyquist[j];
      }
      terms = 0;
    };
    for (std::uint64_t k = 0; k < group.nodes.size(); ++k) {
      const PartitionNode& node = *group.nodes[k];
      const auto& spectra = node.spectra[slot];
      if (spectra.empty()) continue;
      for (std::uint64_t p = group.progress; p < group.progress + count; ++p) {
        if (terms == 0) write = k == 0 && p == 0;
        x[terms] = group.fdlSlot(group.fdlSlotOfAge(k * partitions + p), input);
        for (std::uint64_t j = 0; j < outputs; ++j) {
          const std::uint64_t row = std::min(first + j, filter.rows - 1);
          h[j * perPass + terms] = spectra.data() + group.spectrumOffset(p, row, filter.rows);
        }
        if (++terms == perPass) runPass();
      }
    }
    if (terms) runPass();
    first += outputs;
  }
  if (group.progress + count == partitions) {
    for (std::uint64_t j = 0; j < filter.outputs; ++j) group.fft->inverse(accumulator.channel(j), accumulator.channel(j));
  }
}

void finishBlock(const Filter& filter, PartitionGroup& group, bool old, bool incoming) {
  const std::uint64_t b = group.blockLength;
  if (group.crossfadeRemaining != 0.0f) {
    float step = std::min(group.blockLengthF / group.crossfadeRemaining, 1.0f) * (group.gainEnd - group.gainStart) /
                 group.blockLengthF;
    float reached = group.gainStart;
    for (std::uint64_t j = 0; j < filter.outputs; ++j) {
      float g = group.gainStart;
      float* a = group.accumulatorA.channel(j);
      const float* fresh = group.accumulatorB.channel(j) + b;
      if (old && incoming) {
        simd::crossfade(a, a + b, fresh, &g, step, b);
      } else if (incoming) {
        simd::multiplyRamped(a, fresh, &g, step, b);
      } else if (old) {
        simd::multiplyRamped(a, a + b, &g, step, b);
      }
      reached = g;
    }
    group.gainStart = reached;
    if (group.blockLengthF >= group.crossfadeRemaining) group.current = (group.current + 1) % 3;
    group.crossfadeRemaining = std::max(0.0f, group.crossfadeRemaining - group.blockLengthF);
    group.silent = !old && !incoming;
  } else if (old) {
    for (std::uint64_t j = 0; j < filter.outputs; ++j) {
      float* a = group.accumulatorA.channel(j);
      std::memcpy(a, a + b, b * sizeof(float));
    }
    group.silent = false;
  } else {
    group.silent = true;
  }
}

void runFdlStep(const Filter& filter, PartitionGroup& group, std::uint64_t count) {
  count = std::min(count, group.partitions - group.progress);
  if (count == 0) return;
  if (group.progress == 0) {
    std::uint32_t loaded = PartitionGroup::kPendingLoaded;
    if (group.crossfadeRemaining == 0.0f && group.pending.load(std::memory_order_relaxed) == loaded &&
        group.pending.compare_exchange_strong(loaded, PartitionGroup::kPendingTaking, std::memory_order_acquire)) {
      if (group.slotHasData(group.write)) {
        group.gainStart = group.first ? 1.0f : 0.0f;
        group.gainEnd = 1.0f;
        group.first = false;
      } else {
        group.gainStart = 1.0f;
        group.gainEnd = 0.0f;
      }
      group.crossfadeRemaining = std::max(group.requestedCrossfade, group.blockLengthF);
      group.write = (group.write + 1) % 3;
      group.pending.store(PartitionGroup::kPendingNone, std::memory_order_release);
    }
    for (std::uint64_t i = 0; i < filter.inputs; ++i) {
      float* slot = group.fdlSlot(group.newestSlot, i);
      group.fft->forwardOrdered(slot, slot);
    }
  }
  const std::uint32_t incomingSlot = (group.write + 2) % 3;
  const bool old = group.slotHasData(group.current);
  const bool incoming = group.crossfadeRemaining != 0.0f && group.slotHasData(incomingSlot);
  if (old) accumulate(filter, group, group.current, group.accumulatorA, count);
  if (incoming) accumulate(filter, group, incomingSlot, group.accumulatorB, count);
  group.progress += count;
  if (group.progress == group.partitions) finishBlock(filter, group, old, incoming);
}

void shiftAndWindow(Filter& filter, PartitionGroup& group, std::uint64_t groupIndex, std::uint64_t b0) {
  const std::uint64_t n = group.transformLength;
  const std::uint64_t length = filter.ringLength;
  if (!group.silent && length != 0) {
    std::int64_t position = std::int64_t(filter.inputPosition) + std::int64_t(2 * b0) - std::int64_t(group.blockLength);
    if (groupIndex != 0) position += std::int64_t(group.start) - std::int64_t(group.blockLength);
    std::uint64_t at = wrap(position, length);
    for (std::uint64_t j = 0; j < filter.outputs; ++j) {
      addIntoRing(filter.outputRing.channel(j), length, at, group.accumulatorA.channel(j), group.blockLength);
    }
  }
  group.newestSlot = (group.newestSlot + 1) % group.fdlSlots();
  if (length == 0) {
    for (std::uint64_t i = 0; i < filter.inputs; ++i) std::memset(group.fdlSlot(group.newestSlot, i), 0, n * sizeof(float));
    return;
  }
  std::int64_t end = std::int64_t(filter.inputPosition) - (groupIndex == 0 ? 0 : std::int64_t(b0));
  std::uint64_t from = wrap(end - std::int64_t(n), length);
  for (std::uint64_t i = 0; i < filter.inputs; ++i) {
    copyFromRing(group.fdlSlot(group.newestSlot, i), filter.inputRing.channel(i), length, from, n);
  }
}

void runBlocks(Convolution::Instance& instance, Convolution::Stream* streams, std::uint64_t count,
               std::uint64_t ended) {
  const std::uint64_t b0 = instance.segments.front().blockLength;
  for (std::uint64_t j = 0; j < ended; ++j) {
    ConvolutionSegment& segment = instance.segments[j];
    segment.cycle = (segment.cycle + 1) % segment.cycleModulus;
    segment.fill -= segment.blockLength;
  }
  // Group by group over the filters, each block from its window to its FDL step: the
  // window is transformed while in cache, and the passes of the long groups, most of
  // the spectra, stream one after the other.
  std::uint64_t groups = 0;
  for (std::uint64_t s = 0; s < count; ++s)
    if (streams[s].filter) groups = std::max<std::uint64_t>(groups, streams[s].filter->groups.size());
  for (std::uint64_t j = 0; j < groups; ++j) {
    for (std::uint64_t s = 0; s < count; ++s) {
      Filter* filter = streams[s].filter;
      if (!filter || j >= filter->groups.size()) continue;
      PartitionGroup& group = *filter->groups[j];
      if (j < ended) {
        shiftAndWindow(*filter, group, j, b0);
        group.progress = 0;
      } else if (group.progress == group.partitions) {
        continue;
      }
      runFdlStep(*filter, group, group.step);
    }
  }
}

// Runs the streams chunk by chunk over `frames`: each chunk's input goes into every
// filter's ring before any output of it is written.
void runChunks(Convolution::Instance& instance, Convolution::Stream* streams, std::uint64_t count,
               std::uint64_t frames) {
  const std::uint64_t b0 = instance.segments.front().blockLength;
  std::uint64_t position = 0;
  while (position < frames) {
    const std::uint64_t chunk = std::min(frames - position, b0 - instance.segments.front().fill);
    for (std::uint64_t s = 0; s < count; ++s) {
      Filter* filter = streams[s].filter;
      if (!filter || filter->ringLength == 0) continue;
      const SampleBuffer& input = *streams[s].input;
      const std::uint64_t length = filter->ringLength;
      for (std::uint64_t i = 0; i < filter->inputs; ++i) {
        float* ring = filter->inputRing.channel(i);
        // Channels or frames the input lacks are silence.
        const std::uint64_t present =
            i < input.channels() ? std::min(chunk, input.frames() > position ? input.frames() - position : 0) : 0;
        writeIntoRing(ring, length, filter->inputPosition, present ? input.channel(i) + position : nullptr, present,
                      chunk);
      }
      filter->inputPosition = (filter->inputPosition + chunk) % length;
    }
    std::uint64_t ended = 0;
    for (auto& segment : instance.segments) segment.fill += chunk;
    while (ended < instance.segments.size() && instance.segments[ended].fill >= instance.segments[ended].blockLength)
      ++ended;
    if (ended > 0) runBlocks(instance, streams, count, ended);
    for (std::uint64_t s = 0; s < count; ++s) {
      Filter* filter = streams[s].filter;
      if (!filter) continue;
      SampleBuffer& output = *streams[s].output;
      const std::uint64_t length = filter->ringLength;
      if (length == 0) {
        output.clearRegion(0, filter->outputs, position, chunk);
        continue;
      }
      for (std::uint64_t j = 0; j < filter->outputs; ++j) {
        float* ring = filter->outputRing.channel(j);
        float* out = output.channel(j) + position;
        copyFromRing(out, ring, length, filter->outputPosition, chunk);
        std::uint64_t first = std::min(chunk, length - filter->outputPosition);
        std::memset(ring + filter->outputPosition, 0, first * sizeof(float));
        std::memset(ring, 0, (chunk - first) * sizeof(float));
      }
      filter->outputPosition = (filter->outputPosition + chunk) % length;
    }
    position += chunk;
  }
}

// Whether the streams may run one after the other, each over all the chunks, with the
// same result as chunk by chunk: no stream reads a buffer an earlier one writes (it
// would read that stream's output instead of its own input), and no filter is named
// twice.
bool streamsRunApart(const Convolution::Stream* streams, std::uint64_t count) {
  for (std::uint64_t t = 1; t < count; ++t) {
    if (!streams[t].filter) continue;
    for (std::uint64_t s = 0; s < t; ++s) {
      if (streams[s].filter && (streams[s].output == streams[t].input || streams[s].filter == streams[t].filter))
        return false;
    }
  }
  return true;
}

}  // namespace

void processInstance(Convolution::Instance& instance, Convolution::Stream* streams, std::uint64_t count,
                     std::uint64_t frames) {
  std::uint64_t running = 0;
  for (std::uint64_t s = 0; s < count; ++s) {
    Convolution::Stream& stream = streams[s];
    stream.filter = nullptr;
    if (!stream.input || !stream.output || stream.filterIndex >= instance.filters.size()) continue;
    Filter* filter = instance.filters[stream.filterIndex].get();
    if (!filter || !stream.output->resize(filter->outputs, frames)) continue;
    stream.filter = filter;
    ++running;
    if (filter->reservedLength == 0) stream.output->zero();
  }
  if (instance.plannedLength == 0 || instance.segments.empty()) return;
  if (running < 2 || !streamsRunApart(streams, count)) {
    runChunks(instance, streams, count, frames);
    return;
  }
  // Stream by stream: a filter's next block finds the small groups' data and the long
  // groups' spectra streams its last block left in cache. The filters share only the
  // segments' fill and cycle, and every stream starts from where the call found them.
  for (auto& segment : instance.segments) {
    segment.callFill = segment.fill;
    segment.callCycle = segment.cycle;
  }
  for (std::uint64_t s = 0; s < count; ++s) {
    if (!streams[s].filter) continue;
    for (auto& segment : instance.segments) {
      segment.fill = segment.callFill;
      segment.cycle = segment.callCycle;
    }
    runChunks(instance, streams + s, 1, frames);
  }
}

}  // namespace kyxa
