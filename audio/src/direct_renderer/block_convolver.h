#pragma once

#include <cstdint>

#include "direct_renderer/memory.h"

namespace kyxa::fft {
struct Setup;
}

namespace xr::audio {

// The rows a convolver uses only inside one call (staging, accumulator, inverse
// output and the transform's work buffer of four rows), which convolvers whose calls
// never overlap share: the voices of a context.
struct ConvolverScratch {
  static constexpr std::int32_t kRows = 7;
  FloatArray2 rows;  // [kRows][fftSize]

  std::int32_t create(Memory& memory, std::int32_t fftSize) { return rows.create(memory, {kRows, fftSize}); }
};

// Convolves one block of mono (or spherical-harmonic) input with a left and a right
// filter in the frequency domain and delays each ear by its own integer delay. A
// newly set filter pair is crossfaded against the one in use inside one block.
//
// Filters of 128 taps take the fast path (a 256-point transform in hops of 128 with
// the delays applied on output); every other shape runs uniformly partitioned
// convolution with one partition per block, delays built into the taps.
struct BlockConvolver {
  using InstallFunction = void (*)(BlockConvolver&);
  static constexpr std::int32_t kFastTaps = 128;      // the fast path's filter length
  static constexpr std::int32_t kFastMaxDelay = 64;  // and its largest delay

  Memory* memory = nullptr;
  InstallFunction installFilters = nullptr;
  std::int32_t filterLength = 0;
  std::int32_t blockLength = 0;
  std::int32_t fftSize = 0;
  std::int32_t zeroPad = 0;
  std::int32_t partitionCount = 0;
  std::int32_t partitionIndex = 0;
  std::int32_t currentLength = 0;
  std::int32_t pendingLength = 0;
  std::int32_t fadeLength = 1;  // set by the owner: 1 .. blockLength
  const kyxa::fft::Setup* fft = nullptr;
  std::int32_t spectrumLength = 0;
  std::int32_t channelCount = 0;
  FloatArray2 inputWindows;   // [channel][fftSize]
  ComplexArray3 inputSpectra; // [channel][partition][fftSize / 2]
  FloatArray2 filterTaps;     // [ear][fftSize]; on the fast path [ear][128]
  FloatArray2 scratch;        // [1][fftSize]; this and the three below: own, or rows of a shared scratch
  ComplexArray4 spectraA;     // [ear][channel][partition][fftSize / 2]
  ComplexArray4 spectraB;
  std::int32_t delays[4] = {};  // in use (left, right), last set (left, right)
  bool filterPending = false;
  bool active = false;
  bool transition = false;  // set by the owner for one block: fade the voice in or out
  bool currentIsB = false;  // fast path: spectraB holds the filter in use
  FloatArray2 accumulator;  // [1][fftSize]
  FloatArray2 timeOut;      // [1][fftSize]
  FloatArray2 overlap;      // [ear][fftSize]; on the fast path [ear][64]: the last transform's tail
  FloatArray2 work;         // [1][fftSize]: the transform's work buffer; on the fast path [1][4 fftSize]

  // Fills the record for the block and filter lengths; allocates nothing.
  void initialize(std::int32_t blockLength, std::int32_t filterLength, std::int32_t channelCount);
  // Allocates every buffer: 0, or kOutOfMemory (the caller then calls release).
  // With a shared scratch of at least fftSize columns the scratch rows are its.
  std::int32_t allocate(Memory& memory, const kyxa::fft::Setup* fft, ConvolverScratch* shared = nullptr);
  void release();
  // Stores a new filter pair, installed by the next process(). On the fast path the
  // taps are cut to 128 and the delays to 0..64; with 128-tap filters on 192-frame
  // blocks the delays become leading zeros of 192-tap filters.
  void setFilters(const float* left, std::int32_t leftDelay, const float* right, std::int32_t rightDelay,
                  std::int32_t tapCount);
  // Renders one block of `frames` (= blockLength) samples into both ears (both are
  // overwritten). Channel c of the input starts at input + c · channelStride.
  void process(const float* input, std::uint64_t channelStride, std::int32_t channels, float* left, float* right,
               std::int32_t frames);
  // Back to the unfiltered state (silent output until the next filter).
  void reset();

  bool fastPath() const { return filterLength == kFastTaps && blockLength != 192; }
  // Asks the cache for what the next process() reads and writes.
  void prefetch();

 private:
  void processFast(const float* input, float* out[2], std::int32_t frames);
  void processPartitioned(const float* input, std::uint64_t channelStride, std::int32_t channels, float* out[2],
                          std::int32_t frames);
  void partitionedPass(float* out[2], std::int32_t frames, int fade);
};

// Install functions: the voices' partitioned install, and the fast path's, which
// transforms the pending pair into the set that is about to become current.
void installPartitioned(BlockConvolver& convolver);
void installPair(BlockConvolver& convolver, ComplexArray4& target);

}  // namespace xr::audio
