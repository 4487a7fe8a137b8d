#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/convolution/convolution.h"
#include "platform/memory.h"

namespace kyxa {

struct ConvolutionSegment {
  std::uint64_t blockLength = 0;
  std::uint64_t fill = 0;
  std::uint64_t cycle = 0;
  std::uint64_t cycleModulus = 2;
  std::uint64_t partitions = 2;
  std::uint64_t start = 0;
  RealFFT* fft = nullptr;
  // fill and cycle as the running process call found them
  std::uint64_t callFill = 0;
  std::uint64_t callCycle = 0;
};

// P consecutive partitions: three spectra slots (P x rows spectra of N floats,
// empty = no storage) and P slots of the group's frequency-domain delay line
// (inputs x P*N).
struct PartitionNode {
  AlignedArray<float, 256> spectra[3];
  AlignedArray<float, 256> fdl;
};

struct PartitionGroup {
  RealFFT* fft = nullptr;
  std::uint64_t blockLength = 0;  // B
  std::uint64_t transformLength = 0;  // N = 2B
  std::uint64_t start = 0;
  std::uint64_t partitions = 0;  // P
  std::uint64_t progress = 0;
  std::uint64_t step = 1;  // h
  std::uint64_t newestSlot = 0;  // of the FDL ring
  std::uint32_t current = 0;  // r
  std::uint32_t write = 1;    // w
  std::vector<std::unique_ptr<PartitionNode>> nodes;
  SampleBuffer accumulatorA;
  SampleBuffer accumulatorB;
  float gainStart = 1.0f;  // g0
  float gainEnd = 1.0f;    // g1
  float crossfadeRemaining = 0.0f;  // F
  float requestedCrossfade = 0.0f;
  float blockLengthF = 0.0f;
  // Hand-over of the write slot: kPendingNone, kPendingLoaded (slot w holds an update not yet taken
  // over; a newer load may take it back and replace it) or kPendingTaking (the audio side is taking
  // it over right now).
  std::atomic<std::uint32_t> pending{0};
  static constexpr std::uint32_t kPendingNone = 0, kPendingLoaded = 1, kPendingTaking = 2;
  bool silent = true;
  bool first = true;

  // Where partition p of response row `row` starts in a node's spectra slot: the rows of
  // one partition lie side by side, so the outputs of a pass read neighbouring spectra.
  std::uint64_t spectrumOffset(std::uint64_t p, std::uint64_t row, std::uint64_t rows) const {
    return (p * rows + row) * transformLength;
  }
  std::uint64_t coverageEnd() const { return start + nodes.size() * partitions * blockLength; }
  // The FDL of the nodes is one ring of nodes x P slots, slot q in node q / P, so a new
  // input block moves no older one: the block of age a, weighted by partition a of the
  // response, lies at ring slot (newest - a) mod (nodes x P).
  std::uint64_t fdlSlots() const { return nodes.size() * partitions; }
  std::uint64_t fdlSlotOfAge(std::uint64_t age) const { return (newestSlot + fdlSlots() - age) % fdlSlots(); }
  float* fdlSlot(std::uint64_t slot, std::uint64_t input) const {
    return nodes[slot / partitions]->fdl.data() + (input * partitions + slot % partitions) * transformLength;
  }
  bool slotHasData(std::uint32_t slot) const {
    for (const auto& node : nodes) {
      if (!node->spectra[slot].empty()) return true;
    }
    return false;
  }
};

struct Convolution::Filter {
  std::uint64_t index = kNone;
  std::uint64_t inputs = 1, outputsPerInput = 1, outputs = 1, rows = 1;
  std::vector<std::unique_ptr<PartitionGroup>> groups;
  SampleBuffer inputRing;
  SampleBuffer outputRing;
  std::uint64_t inputPosition = 0;
  std::uint64_t outputPosition = 0;
  std::uint64_t ringLength = 0;
  std::uint64_t reservedLength = 0;
};

struct Convolution::Instance {
  std::uint64_t id = kNone;
  InstanceConfig config;
  std::vector<std::unique_ptr<Filter>> filters;  // null slots are free
  std::vector<std::uint64_t> freeFilters;
  std::uint64_t liveFilters = 0;
  std::vector<ConvolutionSegment> segments;
  std::uint64_t plannedLength = 0;
};

// Planning and growth, shared by reservation and loading.
struct ConvolutionPlanner {
  static std::uint64_t firstBlockLength(const Convolution::InstanceConfig& config);
  static std::uint64_t maxBlockLength(const Convolution::InstanceConfig& config);
  static bool planSegments(Convolution& engine, Convolution::Instance& instance, std::uint64_t required);
  static bool growFilter(Convolution& engine, Convolution::Instance& instance, Convolution::Filter& filter,
                         std::uint64_t required);
};

// The audio path of one instance.
void processInstance(Convolution::Instance& instance, Convolution::Stream* streams, std::uint64_t count,
                     std::uint64_t frames);
// The source frames and response range of an update.
struct UpdateRange {
  std::uint64_t sourceFrame = 0;  // S
  std::uint64_t begin = 0;        // D0
  std::uint64_t end = 0;          // D1
  std::uint64_t channels = 0;
  bool valid = false;
};
UpdateRange updateRange(const Convolution::Filter& filter, const SampleBuffer& source,
                        const Convolution::FilterUpdate& update);
// Writes a response into the write slots of the filter's groups; the filter has
// been grown to the range already. False when memory is short.
bool loadFilterSpectra(const Convolution::Instance& instance, Convolution::Filter& filter,
                       const SampleBuffer& source, const Convolution::FilterUpdate& update, const UpdateRange& range);

}  // namespace kyxa
