/*
 * Convolves blocks of input with one filter per ear by overlap-save FFT and ramps the output when
 * filters change. initialize fixes the sizes, allocate builds the arrays from them, setFilters
 * only stages new taps, and process installs them at a block boundary. The fast path uses
 * 256-point transforms, handles both ears together and keeps two spectrum sets for crossfading.
 * The other path splits a long filter into partitions, or sums several channels, and renders twice
 * around an install to crossfade.
 */
#include "direct_renderer/block_convolver.h"

#include <algorithm>
#include <cstring>

#include "direct_renderer/signal_utils.h"
#include "dsp/fft/fft_setup.h"
#include "dsp/simd/mix_kernels.h"

namespace xr::audio {

namespace {

enum Fade { kSteady, kFadeIn, kFadeOut };

// std::complex<float> is laid out as a real and imaginary float, so a row of fftSize / 2 values
// can be passed on as fftSize floats.
float* floats(std::complex<float>* c) { return reinterpret_cast<float*>(c); }

void zeroFloats(float* p, std::int32_t count) {
  if (count > 0) std::memset(p, 0, sizeof(float) * std::size_t(count));
}

// out[i] += y[i - start] · g(i) for i in [start, start + count): g is `full`, a rise
// from 0 to full over the first fadeLength samples of the block, or a fall to 0.
void addFaded(const float* y, float* out, std::int32_t start, std::int32_t count, int fade, float full,
              std::int32_t fadeLength) {
  if (count <= 0) return;
  if (fade == kSteady) return kyxa::simd::addScaled(y, out + start, std::uint64_t(count), full);
  const float step = full / float(fadeLength);
  // ramp is the part of this piece still inside the fade. With fadeLength 100, start 64 and count
  // 128, 36 samples are ramped, beginning at 0.64 · full, and a fade-in plays the other 92 at
  // full.
  const std::int32_t ramp = std::clamp(fadeLength - start, 0, count);
  if (fade == kFadeIn) {
    kyxa::simd::addRamped(y, out + start, std::uint64_t(ramp), step * float(start), step);
    kyxa::simd::addScaled(y + ramp, out + start + ramp, std::uint64_t(count - ramp), full);
  } else {
    // Samples past the ramp have gain 0, so nothing is added for them. At each index this gain and
    // the fade-in gain sum to full, which keeps a crossfade between equal signals level.
    kyxa::simd::addRamped(y, out + start, std::uint64_t(ramp), full - step * float(start), -step);
  }
}

std::int32_t ceilDiv(std::int32_t a, std::int32_t b) { return b > 0 ? (a + b - 1) / b : 0; }

}  // namespace

void BlockConvolver::initialize(std::int32_t blocks, std::int32_t filter, std::int32_t channels) {
  release();
  blockLength = blocks;
  filterLength = filter;
  channelCount = std::max(channels, 1);
  if (fastPath()) {
    fftSize = 256;
    zeroPad = 0;
  } else {
    // Half the transform holds new samples and zeroPad is what the block leaves unused: n = 256
    // with a block of 192 gives fftSize 512 and zeroPad 64. Several channels get a single
    // partition, so their n is asked to cover at least 256 samples.
    const std::int32_t d = channelCount == 1 ? blockLength : std::max(blockLength, 256);
    const std::int32_t n = KyxHQ::nextFFTSize(d);
    fftSize = 2 * n;
    zeroPad = n - blockLength;
  }
  spectrumLength = fftSize;
  // Rounds up: 512 taps in blocks of 192 need 511 / 192 + 1 = 3 partitions.
  partitionCount = channelCount == 1 && blockLength > 0 ? (filterLength - 1) / blockLength + 1 : 1;
  partitionIndex = 0;
  currentLength = pendingLength = 0;
  fadeLength = 1;
  // This hook lets the partitioned path use another way of filling the spectra, such as
  // installRotation, which has the same signature.
  installFilters = installPartitioned;
  // Entries 0 and 1 are the delays in use for left and right; 2 and 3 are the staged ones, copied
  // down on install.
  std::fill(delays, delays + 4, 0);
  filterPending = active = transition = currentIsB = false;
}

std::int32_t BlockConvolver::allocate(Memory& allocator, const kyxa::fft::Setup* setup, ConvolverScratch* shared) {
  memory = &allocator;
  const std::int32_t half = fftSize / 2;
  // The fast path keeps the 128 taps alone (installs pad them in the staging row) and
  // of each ear's last inverse transform the 64 samples the largest delay reaches back.
  const std::int32_t tapRow = fastPath() ? kFastTaps : std::max(fftSize, partitionCount * blockLength);
  const std::int32_t overlapRow = fastPath() ? kFastMaxDelay : fftSize;
  std::int32_t result = 0;
  // Keeps the first error. Once one creation fails, the && chain and the loop below create nothing
  // more.
  auto check = [&](std::int32_t r) {
    if (result == 0) result = r;
    return result == 0;
  };
  check(inputWindows.create(allocator, {channelCount, fftSize})) &&
      check(inputSpectra.create(allocator, {channelCount, partitionCount, half})) &&
      check(spectraA.create(allocator, {2, channelCount, partitionCount, half})) &&
      check(spectraB.create(allocator, {2, channelCount, partitionCount, half})) &&
      check(filterTaps.create(allocator, {2, tapRow})) && check(overlap.create(allocator, {2, overlapRow}));
  // The work row: four rows for the fast path's paired inverse transforms.
  FloatArray2* rows[4] = {&scratch, &accumulator, &timeOut, &work};
  const std::int32_t lengths[4] = {fftSize, fftSize, fftSize, fastPath() ? 4 * fftSize : fftSize};
  // The four rows hold nothing that must survive from one process call to the next, so convolvers
  // may share them. Those that do must not render at the same time.
  const bool sharing = shared && shared->rows.allocated() && shared->rows.dimension(0) >= ConvolverScratch::kRows &&
                       shared->rows.dimension(1) >= fftSize;
  for (int r = 0; r < 4 && result == 0; ++r) {
    if (sharing) {
      rows[r]->view(shared->rows.at(r), {1, lengths[r]});
    } else {
      check(rows[r]->create(allocator, {1, lengths[r]}));
    }
  }
  if (result != 0) return result;
  // Set after all arrays exist, because process renders only when fft is set.
  fft = setup;
  return 0;
}

void BlockConvolver::release() {
  for (FloatArray2* a : {&inputWindows, &filterTaps, &scratch, &accumulator, &timeOut, &overlap, &work}) a->release();
  inputSpectra.release();
  spectraA.release();
  spectraB.release();
  memory = nullptr;
}

// Touches only the staging rows, so the filter being heard is unaffected until process installs
// the new one. A second call before that replaces the first. With a tap count of 0 the tap
// pointers are not read.
void BlockConvolver::setFilters(const float* left, std::int32_t leftDelay, const float* right, std::int32_t rightDelay,
                                std::int32_t tapCount) {
  if (!filterTaps.allocated()) return;
  const float* taps[2] = {left, right};
  const std::int32_t rowLength = filterTaps.dimension(1);
  tapCount = std::max(tapCount, 0);
  // Here the delay is written into the row as leading zeros: a delay of 30 puts the first tap at
  // index 30. At most 64 zeros plus 128 taps fill the 192 samples exactly, and the staged delays
  // become 0 so the shift is not counted twice.
  if (filterLength == kFastTaps && blockLength == 192) {
    const std::int32_t delay[2] = {std::clamp(leftDelay, 0, kFastMaxDelay), std::clamp(rightDelay, 0, kFastMaxDelay)};
    const std::int32_t count = std::min(tapCount, kFastTaps);
    for (int e = 0; e < 2; ++e) {
      float* row = filterTaps.at(e);
      zeroFloats(row, 192);
      if (count) std::memcpy(row + delay[e], taps[e], sizeof(float) * std::size_t(count));
    }
    delays[2] = delays[3] = 0;
    pendingLength = 192;
  } else {
    const std::int32_t limit = fastPath() ? kFastTaps : std::min(rowLength, partitionCount * blockLength);
    const std::int32_t count = std::min(tapCount, limit);
    for (int e = 0; e < 2; ++e) {
      float* row = filterTaps.at(e);
      if (count) std::memcpy(row, taps[e], sizeof(float) * std::size_t(count));
      // Clears only what the previous staged filter left: 100 taps after 128 zero the entries 100
      // to 127. Installs copy whole slices, so stale taps there would be heard.
      if (count < pendingLength) zeroFloats(row + count, pendingLength - count);
    }
    delays[2] = fastPath() ? std::clamp(leftDelay, 0, kFastMaxDelay) : std::max(leftDelay, 0);
    delays[3] = fastPath() ? std::clamp(rightDelay, 0, kFastMaxDelay) : std::max(rightDelay, 0);
    pendingLength = count;
  }
  filterPending = true;
}

void installPartitioned(BlockConvolver& c) {
  const std::int32_t l = c.fftSize / 2 - c.zeroPad;
  const std::int32_t newParts = std::min(ceilDiv(c.pendingLength, l), c.partitionCount);
  // Must be computed before currentLength is overwritten below.
  const std::int32_t oldParts = std::min(ceilDiv(c.currentLength, l), c.partitionCount);
  float* scratch = c.scratch.at(0);
  for (int e = 0; e < 2; ++e) {
    for (std::int32_t j = 0; j < newParts; ++j) {
      std::memcpy(scratch, c.filterTaps.at(e) + j * l, sizeof(float) * std::size_t(l));
      // The zero tail gives the convolution room, so that the output half that is kept is free of
      // wrap-around.
      zeroFloats(scratch + l, c.fftSize - l);
      kyxa::fft::transform(c.fft, scratch, floats(c.spectraA.at(e, 0, j)), c.work.at(0), 0);
    }
    // Going from 500 to 200 taps with l = 192 leaves partition 2 unused, and it is zeroed.
    // partitionedPass covers the longer of the current and staged lengths, so it may read
    // partitions beyond the filter in use and they must be silent.
    for (std::int32_t j = newParts; j < oldParts; ++j) zeroFloats(floats(c.spectraA.at(e, 0, j)), c.fftSize);
  }
  c.delays[0] = c.delays[2];
  c.delays[1] = c.delays[3];
  c.currentLength = c.pendingLength;
  c.filterPending = false;
}

// Pads and transforms both ears in one call, into whichever set the caller picks. It overwrites
// the accumulator row, which processFast also uses for the right ear's result, so an install must
// come before any convolve whose result is still needed.
void installPair(BlockConvolver& c, ComplexArray4& target) {
  float* padded[2] = {c.scratch.at(0), c.accumulator.at(0)};
  for (int e = 0; e < 2; ++e) {
    std::memcpy(padded[e], c.filterTaps.at(e), sizeof(float) * BlockConvolver::kFastTaps);
    zeroFloats(padded[e] + BlockConvolver::kFastTaps, c.fftSize - BlockConvolver::kFastTaps);
  }
  kyxa::fft::transformPair(c.fft, padded[0], padded[1], floats(target.at(0)), floats(target.at(1)), c.work.at(0));
  c.delays[0] = c.delays[2];
  c.delays[1] = c.delays[3];
  c.currentLength = c.pendingLength;
  c.filterPending = false;
}

void BlockConvolver::process(const float* input, std::uint64_t channelStride, std::int32_t channels, float* left,
                             float* right, std::int32_t frames) {
  float* out[2] = {left, right};
  // Everything below adds to the outputs, so they start from silence, and that silence is the
  // result while no filter has been given. The input must not share memory with them, since it is
  // read afterwards.
  for (float* o : out) zeroFloats(o, frames);
  if ((!active && !filterPending) || !fft || frames <= 0) return;
  // At least 1 keeps the ramp step finite; at most frames makes the fade finish within this block.
  fadeLength = std::clamp(fadeLength, 1, frames);
  if (fastPath()) {
    processFast(input, out, frames);
  } else {
    processPartitioned(input, channelStride, channels, out, frames);
  }
  active = true;
  // A transition lasts one rendered block. A call that returns early above leaves it set for the
  // next.
  transition = false;
}

void BlockConvolver::processFast(const float* input, float* out[2], std::int32_t frames) {
  // The inverse transform is unscaled, so the gain carries the 1 / 256.
  constexpr float kFull = 1.0f / 256;
  ComplexArray4* oldSet = currentIsB ? &spectraB : &spectraA;
  ComplexArray4* newSet = nullptr;
  // Copied before an install replaces them, because the outgoing set must still play with its own
  // delays.
  std::int32_t oldDelay[2] = {delays[0], delays[1]};
  bool playOld = true, playNew = false;
  // process has already returned if nothing was staged, so an inactive convolver has a filter to
  // install here. With transition it fades in from silence; otherwise it starts at full level.
  if (!active) {
    installPair(*this, *oldSet);
    oldDelay[0] = delays[0];
    oldDelay[1] = delays[1];
    if (transition) {
      playOld = false;
      playNew = true;
      newSet = oldSet;
    }
  } else if (filterPending) {
    // Installs into the idle set so that the old spectra stay intact for the fade-out. With
    // transition the old set is skipped and the new one rises from silence.
    newSet = currentIsB ? &spectraA : &spectraB;
    installPair(*this, *newSet);
    currentIsB = !currentIsB;
    playNew = true;
    playOld = !transition;
  }
  const std::int32_t newDelay[2] = {delays[0], delays[1]};
  // With transition but no staged filter only the old set plays, so this makes it fade to silence.
  const bool fades = transition || (playOld && playNew);
  const int oldFade = fades ? kFadeOut : kSteady, newFade = fades ? kFadeIn : kSteady;
  float* spectrum = floats(inputSpectra.at(0, partitionIndex));
  float* scratchWork = work.at(0);
  float* result[2] = {timeOut.at(0), accumulator.at(0)};  // each ear's inverse transform, 256 samples
  // The inverse transforms of the input spectrum through both ears of a set.
  auto convolve = [&](ComplexArray4& set) {
    kyxa::fft::convolveInversePair(fft, spectrum, floats(set.at(0)), floats(set.at(1)), result[0], result[1],
                                   scratchWork);
  };

  // The previous block's rendering that its delays pushed past its end: the tail of
  // its last transforms, and the new set's rendering of the same window.
  const bool newTail = playNew && (newDelay[0] > 0 || newDelay[1] > 0);
  // spectrum still holds the last window of the previous block, so this has to run before the loop
  // below transforms new input over it.
  if (newTail) convolve(*newSet);
  for (int e = 0; e < 2; ++e) {
    const float* tailEnd = overlap.at(e) + kFastMaxDelay;  // where the last transform ended
    // With a delay of 20, the last 20 samples of the previous transform land on output samples 0
    // to 19.
    if (playOld && oldDelay[e] > 0) addFaded(tailEnd - oldDelay[e], out[e], 0, std::min(oldDelay[e], frames), oldFade, kFull, fadeLength);
    if (playNew && newDelay[e] > 0)
      addFaded(result[e] + 256 - newDelay[e], out[e], 0, std::min(newDelay[e], frames), newFade, kFull, fadeLength);
  }

  float* window = inputWindows.at(0);
  auto render = [&](ComplexArray4& set, const std::int32_t delay[2], int fade, std::int32_t t, std::int32_t a) {
    convolve(set);
    for (int e = 0; e < 2; ++e) {
      const std::int32_t start = t + delay[e];
      // The last a ≤ 128 of 256 outputs are free of wrap-around for 128 taps. Samples that the
      // delay pushes past the block are cut off here and come from the saved tail in the next
      // block; a start beyond the block gives a negative count, which addFaded ignores.
      addFaded(result[e] + 256 - a, out[e], start, std::min(a, frames - start), fade, kFull, fadeLength);
      // The block's last transform of the ear leaves its tail for the next block.
      if (t + a == frames) std::memcpy(overlap.at(e), result[e] + 256 - kFastMaxDelay, sizeof(float) * kFastMaxDelay);
    }
  };
  for (std::int32_t t = 0; t < frames;) {
    // A block of 192 runs as steps of 128 and 64; the window slides by the step, so it ends with
    // the newest samples.
    const std::int32_t a = std::min(128, frames - t);
    std::memmove(window, window + a, sizeof(float) * std::size_t(256 - a));
    std::memcpy(window + 256 - a, input + t, sizeof(float) * std::size_t(a));
    kyxa::fft::transform(fft, window, spectrum, scratchWork, 0);
    if (playOld) render(*oldSet, oldDelay, oldFade, t, a);
    // The new set goes last so that the tail left in overlap is from the filter that stays in use.
    if (playNew) render(*newSet, newDelay, newFade, t, a);
    t += a;
  }
}

void BlockConvolver::processPartitioned(const float* input, std::uint64_t channelStride, std::int32_t channels,
                                        float* out[2], std::int32_t frames) {
  const std::int32_t n = fftSize / 2, l = n - zeroPad;
  // At most l samples are rendered per call; output beyond that stays silent.
  const std::int32_t count = std::min(frames, l);
  for (std::int32_t c = 0; c < channelCount; ++c) {
    float* w = inputWindows.at(c);
    std::memmove(w, w + l, sizeof(float) * std::size_t(n));
    if (c < channels) {
      std::memcpy(w + n, input + std::uint64_t(c) * channelStride, sizeof(float) * std::size_t(count));
      zeroFloats(w + n + count, n - count);
    } else {
      // Channels the input lacks receive silence, while their earlier samples still ring out
      // through the window.
      zeroFloats(w + n, n);
    }
    kyxa::fft::transform(fft, w, floats(inputSpectra.at(c, partitionIndex)), work.at(0), 0);
  }
  if (!active) {
    installFilters(*this);
    partitionedPass(out, frames, transition ? kFadeIn : kSteady);
  } else if (!filterPending) {
    partitionedPass(out, frames, transition ? kFadeOut : kSteady);
  } else if (!transition) {
    // There is one spectrum set on this path, so the old filter must be rendered before the
    // install replaces it. Both passes use the same input spectra, which are computed once above.
    partitionedPass(out, frames, kFadeOut);
    installFilters(*this);
    partitionedPass(out, frames, kFadeIn);
  } else {
    partitionedPass(out, frames, kFadeIn);  // the filter stays pending for the next block
  }
  // Stepping backwards makes (j + partitionIndex) % partitionCount the spectrum from j blocks ago.
  // With three partitions the index runs 0, 2, 1, 0. It moves only after both passes, since they
  // need the same alignment.
  partitionIndex = partitionIndex == 0 ? partitionCount - 1 : partitionIndex - 1;
}

void BlockConvolver::partitionedPass(float* out[2], std::int32_t frames, int fade) {
  const std::int32_t n = fftSize / 2, l = n - zeroPad;
  const std::int32_t k = channelCount == 1 ? std::min(ceilDiv(std::max(currentLength, pendingLength), l), partitionCount) : 1;
  float* acc = accumulator.at(0);
  float* time = timeOut.at(0);
  const float scale = 1.0f / float(fftSize);
  for (int e = 0; e < 2; ++e) {
    float* row = overlap.at(e);
    // On this path the overlap row is only a work area for the scaled output and carries nothing
    // between blocks.
    zeroFloats(row, n);
    zeroFloats(acc, fftSize);
    for (std::int32_t c = 0; c < channelCount; ++c)
      for (std::int32_t j = 0; j < k; ++j)
        kyxa::fft::convolveAccumulate(fft, floats(inputSpectra.at(c, (j + partitionIndex) % partitionCount)),
                                      floats(spectraA.at(e, c, j)), acc, 1.0f);
    kyxa::fft::transform(fft, acc, time, work.at(0), 1);
    // Only samples from n onwards are kept; the first half of the inverse transform is spoiled by
    // wrap-around.
    kyxa::simd::addScaled(time + n, row, std::uint64_t(l), scale);
    addFaded(row, out[e], 0, std::min(frames, l), fade, 1.0f, fadeLength);
  }
}

void BlockConvolver::prefetch() {
  auto lines = [](const void* p, std::size_t bytes) {
    const char* c = static_cast<const char*>(p);
    for (std::size_t i = 0; p && i < bytes; i += 64) __builtin_prefetch(c + i, 1, 3);
  };
  lines(inputWindows.data(), sizeof(float) * std::size_t(inputWindows.count()));
  lines(inputSpectra.data(), sizeof(std::complex<float>) * std::size_t(inputSpectra.count()));
  // The idle set is left out, as it is needed only when a filter changes.
  ComplexArray4& current = currentIsB ? spectraB : spectraA;
  lines(current.data(), sizeof(std::complex<float>) * std::size_t(current.count()));
  lines(overlap.data(), sizeof(float) * std::size_t(overlap.count()));
}

// Drops filters and signal history but keeps the allocation, so process is silent until setFilters
// is called again. Rows borrowed from a shared scratch are zeroed too, so no other user of them
// may be rendering.
void BlockConvolver::reset() {
  for (FloatArray2* a : {&inputWindows, &filterTaps, &scratch, &accumulator, &timeOut, &overlap, &work})
    if (a->allocated()) a->zero();
  for (ComplexArray3* a : {&inputSpectra})
    if (a->allocated()) a->zero();
  for (ComplexArray4* a : {&spectraA, &spectraB})
    if (a->allocated()) a->zero();
  // A staged length of 0 matches the zeroed tap rows, which setFilters relies on when it clears
  // only leftovers.
  currentLength = pendingLength = 0;
  delays[2] = delays[3] = 0;
  filterPending = active = false;
}

}  // namespace xr::audio
