/*
 * Splits a response into segments of growing block length and builds the matching storage for each
 * filter. planSegments extends the instance's segment list, which its filters share; growFilter
 * then gives one filter a group per segment, as far as its own length needs, and sizes its input
 * and output rings to suit. Both can run again later for a longer response, so they continue from
 * the existing blocks, history and positions instead of starting over.
 */
#include <algorithm>
#include <cstring>
#include <new>

#include "dsp/convolution/convolution_records.h"

namespace kyxa {
namespace {

// Largest power of two not above the truncated product; 0 below 1.
std::uint64_t powerOfTwoBelow(float product) {
  if (!(product >= 1.0f)) return 0;
  // The cap keeps the conversion within integer range and lets the doubling below stop at 2^62
  // without overflow. A product of 480 gives 256.
  auto value = std::uint64_t(std::min(product, 9.0e18f));
  std::uint64_t power = 1;
  while (power * 2 <= value) power *= 2;
  return power;
}

std::uint64_t ceilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

bool makeNode(PartitionNode& node, const PartitionGroup& group, std::uint64_t inputs) {
  if (!node.fdl.resize(inputs * group.partitions * group.transformLength)) return false;
  node.fdl.zero();
  return true;
}

bool appendNodes(PartitionGroup& group, std::uint64_t count, std::uint64_t inputs) {
  while (group.nodes.size() < count) {
    auto node = std::make_unique<PartitionNode>();
    if (!makeNode(*node, group, inputs)) return false;
    group.nodes.push_back(std::move(node));
  }
  return true;
}

// Nodes appended to a running group lengthen its FDL ring from `slots` slots: the
// blocks past the newest slot move up by the added slots, keeping their ages, and the
// added ages, older than any history kept, read silence.
void widenFdlRing(PartitionGroup& group, std::uint64_t slots, std::uint64_t inputs) {
  // Needs the nodes to be appended already, as fdlSlots() counts them. With 4 slots, the newest at
  // 1 and 2 added, slot 3 moves to 5 and 2 to 4, then 2 and 3 are cleared. Going downwards keeps a
  // move from overwriting a slot still to be copied.
  const std::uint64_t added = group.fdlSlots() - slots;
  const std::uint64_t bytes = group.transformLength * sizeof(float);
  for (std::uint64_t slot = slots; added && slot-- > group.newestSlot + 1;)
    for (std::uint64_t i = 0; i < inputs; ++i) std::memcpy(group.fdlSlot(slot + added, i), group.fdlSlot(slot, i), bytes);
  for (std::uint64_t slot = group.newestSlot + 1; slot <= group.newestSlot + added; ++slot)
    for (std::uint64_t i = 0; i < inputs; ++i) std::memset(group.fdlSlot(slot, i), 0, bytes);
}

}  // namespace

std::uint64_t ConvolutionPlanner::firstBlockLength(const Convolution::InstanceConfig& config) {
  return std::max<std::uint64_t>(16, powerOfTwoBelow(config.sampleRate * (config.targetLatency * 0.5f)));
}

std::uint64_t ConvolutionPlanner::maxBlockLength(const Convolution::InstanceConfig& config) {
  // A result of 0 makes planSegments treat its very first block size as the largest.
  return powerOfTwoBelow(config.sampleRate * config.maxBlockDuration);
}

bool ConvolutionPlanner::planSegments(Convolution& engine, Convolution::Instance& instance, std::uint64_t required) {
  auto& segments = instance.segments;
  const std::uint64_t maxBlock = maxBlockLength(instance.config);
  std::uint64_t block = 0;
  std::uint64_t start = 0;
  if (!segments.empty()) {
    const ConvolutionSegment& last = segments.back();
    if (last.cycleModulus == 1) {  // the largest size: it just gets longer
      instance.plannedLength = std::max(instance.plannedLength, required);
      return true;
    }
    block = last.blockLength * last.cycleModulus;
    start = last.start + last.blockLength * last.partitions;
  } else {
    block = firstBlockLength(instance.config);
  }
  for (;;) {
    // Keeps 2 * block within the int32 passed to setupFor.
    if (block > (std::uint64_t(1) << 29)) return false;
    ConvolutionSegment segment;
    segment.blockLength = block;
    segment.start = start;
    segment.fft = engine.setupFor(std::int32_t(2 * block));
    if (!segment.fft) return false;
    std::uint64_t length = 0;
    // Doubling once more would pass the limit, so this size repeats to the end. With a first block
    // of 256 and a limit of 1024, the segments are 256 from 0, 512 from 512 and 1024 from 1536
    // onwards.
    if (2 * block > maxBlock) {
      segment.partitions = 16;
      segment.cycleModulus = 1;
      length = ceilDiv(required > start ? required - start : 1, 16 * block) * 16 * block;
    } else {
      segment.partitions = 2;
      segment.cycleModulus = 2;
      length = 2 * block;
    }
    if (!segments.empty()) {
      const ConvolutionSegment& previous = segments.back();
      // A segment added while audio runs must join the running block clock, because runChunks
      // expects a longer block to end only together with all shorter ones. If the previous block
      // of 256 is at cycle 1 with fill 100, this one starts at 356 of 512.
      segment.fill = previous.cycle * previous.blockLength + previous.fill;
    }
    segments.push_back(segment);
    start += length;
    if (start >= required) {
      instance.plannedLength = start;
      return true;
    }
    block *= segment.cycleModulus;
  }
}

bool ConvolutionPlanner::growFilter(Convolution& engine, Convolution::Instance& instance, Convolution::Filter& filter,
                                    std::uint64_t required) {
  try {
    if (required > instance.plannedLength && !planSegments(engine, instance, required)) return false;
    const auto& segments = instance.segments;
    if (!filter.groups.empty() && filter.groups.size() == segments.size()) {
      PartitionGroup& last = *filter.groups.back();
      std::uint64_t span = last.partitions * last.blockLength;
      const std::uint64_t slots = last.fdlSlots();
      const bool appended = appendNodes(last, ceilDiv(required - last.start, span), filter.inputs);
      // Runs even if appending failed halfway, because the nodes that were added have already
      // changed the ring's slot count.
      widenFdlRing(last, slots, filter.inputs);
      if (!appended) return false;
      filter.reservedLength = std::max(filter.reservedLength, last.coverageEnd());
      return true;
    }
    const std::uint64_t b0 = segments.front().blockLength;
    while (filter.reservedLength < required && filter.groups.size() < segments.size()) {
      const ConvolutionSegment& segment = segments[filter.groups.size()];
      auto group = std::make_unique<PartitionGroup>();
      group->fft = segment.fft;
      group->blockLength = segment.blockLength;
      group->transformLength = 2 * segment.blockLength;
      group->start = segment.start;
      group->partitions = segment.partitions;
      group->progress = group->partitions;  // nothing to accumulate before its first block
      // runFdlStep gets one call per b0 frames, so this spreads the partitions over the block.
      // With b0 = 256, 16 partitions of 2048 take 2 per call and finish in the 8 calls available.
      group->step = std::max<std::uint64_t>(1, b0 * segment.partitions / segment.blockLength);
      group->blockLengthF = float(segment.blockLength);
      bool lastSegment = filter.groups.size() + 1 == segments.size();
      std::uint64_t span = segment.partitions * segment.blockLength;
      // Only the last segment may hold several nodes; an earlier one ends where the next begins.
      std::uint64_t nodes = lastSegment ? std::max<std::uint64_t>(1, ceilDiv(required - segment.start, span)) : 1;
      if (!appendNodes(*group, nodes, filter.inputs)) return false;
      if (!group->accumulatorA.resize(filter.outputs, group->transformLength) ||
          !group->accumulatorB.resize(filter.outputs, group->transformLength)) {
        return false;
      }
      filter.reservedLength = group->coverageEnd();
      filter.groups.push_back(std::move(group));
    }
    const PartitionGroup& last = *filter.groups.back();
    // Must hold the longest input window, two blocks ending up to b0 back. For b0 = 256 and a last
    // group of 1024 from 1536, the ring has 3072 frames and the window reaches back 2304.
    std::uint64_t ringLength = last.start + 2 * b0 + last.blockLength;
    if (ringLength != filter.ringLength) {
      std::uint64_t old = filter.ringLength;
      if (old == 0) {
        if (!filter.inputRing.resize(filter.inputs, ringLength) || !filter.outputRing.resize(filter.outputs, ringLength))
          return false;
        filter.inputRing.zero();
        filter.outputRing.zero();
      } else {
        // Input history keeps its order and ends just before the new position 0.
        SampleBuffer input;
        if (!input.resize(filter.inputs, ringLength)) return false;
        input.zero();
        for (std::uint64_t c = 0; c < filter.inputs; ++c) {
          for (std::uint64_t i = 0; i < old; ++i) {
            // With old = 4, inputPosition = 1 and a new length of 6, frames 1, 2, 3, 0 go to
            // places 2 to 5.
            input.channel(c)[ringLength - old + i] = filter.inputRing.channel(c)[(filter.inputPosition + i) % old];
          }
        }
        if (!filter.outputRing.reshapeRotated(filter.outputs, ringLength, filter.outputPosition)) return false;
        filter.inputRing = std::move(input);
      }
      filter.ringLength = ringLength;
      // Both positions restart together, since shiftAndWindow places output relative to
      // inputPosition while runChunks reads it from outputPosition.
      filter.inputPosition = 0;
      filter.outputPosition = 0;
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace kyxa
