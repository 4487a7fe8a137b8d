/*
 * Decodes an ambisonic stream to two ears by convolving each channel with one filter spectrum per
 * ear. Listener and stream rotation are applied to the filters instead of the samples: the
 * unrotated spectra stay in baseSpectra, and rotated mixes of them go to the convolver's spectraA.
 * Each rendered block first stores the relative rotation and raises filterPending, then runs the
 * convolver; installRotation, set as the convolver's hook, does the mixing. initialize must
 * succeed first, since without a convolver setOrientation and process return at once.
 */
#include "direct_renderer/ambisonic_decoder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "dsp/fft/fft_setup.h"
#include "dsp/simd/kernels.h"
#include "dsp/simd/mix_kernels.h"

namespace xr::audio {

namespace {

float* floats(std::complex<float>* c) { return reinterpret_cast<float*>(c); }

}  // namespace

// Needs order, channelCount and channelMode set beforehand, since they size the storage and shape
// the filters. A failure leaves earlier allocations in place for the caller to release.
std::int32_t AmbisonicBlockConvolver::allocate(Memory& allocator, const kyxa::fft::Setup* setup,
                                               const KyxHQ::HRTFDataSet& set) {
  std::int32_t result = BlockConvolver::allocate(allocator, setup);
  if (result != 0) return result;
  rotationOrder = order;
  if (!rotation.construct(order)) return kOutOfMemory;
  result = baseSpectra.create(allocator, {2, channelCount, fftSize / 2});
  if (result != 0) return result;
  loadFilters(set);
  std::fill(scratch.at(0), scratch.at(0) + std::min(256, fftSize), 0.0f);
  std::fill(relativeRotation, relativeRotation + 9, 0.0f);
  installFilters = installRotation;
  return 0;
}

// Channels the set does not cover, or all of them when shData is null, get zero spectra and stay
// silent. Filters lie ear after ear: with 16 set channels, ear 1, channel 2 starts at 18 * stride.
// Using at most fftSize / 2 taps leaves the rest of the block as zero padding.
void AmbisonicBlockConvolver::loadFilters(const KyxHQ::HRTFDataSet& set) {
  const std::int32_t stride = KyxHQ::curveTaps(set.sampleRate);
  const std::int32_t taps = std::min({fftSize / 2, 256, stride});
  const std::int32_t setChannels = set.shData ? (set.shOrder + 1) * (set.shOrder + 1) : 0;
  float* s = scratch.at(0);
  for (int ear = 0; ear < 2; ++ear) {
    for (std::int32_t j = 0; j < channelCount; ++j) {
      std::fill(s, s + fftSize, 0.0f);
      if (j < setChannels) {
        const float* filter = set.shData + (std::int64_t(ear) * setChannels + j) * stride;
        // Baked into the spectrum, so a later change of channelMode reaches channel 0 only when
        // the filters are loaded again.
        const float gain = j == 0 && channelMode == 1 ? 1.4142135f : 1.0f;
        for (std::int32_t t = 0; t < taps; ++t) s[t] = filter[t] * gain;
      }
      kyxa::fft::transform(fft, s, floats(baseSpectra.at(ear, j)), work.at(0), 0);
    }
  }
  loadedFilters = set.shData;
}

// Reads only baseSpectra and writes only spectraA, so repeated installs never compound rotations.
// The cast requires that this hook is set on no other kind of convolver.
void installRotation(BlockConvolver& base) {
  auto& c = static_cast<AmbisonicBlockConvolver&>(base);
  const std::size_t n = std::size_t(c.fftSize / 2);
  const float* m = c.relativeRotation;
  for (int ear = 0; ear < 2; ++ear) {
    auto target = [&](std::int32_t channel) { return c.spectraA.at(ear, channel, 0); };
    auto source = [&](std::int32_t channel) { return c.baseSpectra.at(ear, channel); };
    std::copy(source(0), source(0) + n, target(0));
    if (c.order >= 1) {
      // Rows are stream channels 1 to 3, columns the set's channels. Mode 1 has the same rows with
      // the last moved first: for an identity rotation, mode 2 keeps the order, while mode 1 feeds
      // channels 1, 2, 3 from set channels 3, 1, 2.
      const float mode2[9] = {m[0], -m[1], -m[2], -m[3], m[4], m[5], -m[6], m[7], m[8]};
      const float mode1[9] = {-m[6], m[7], m[8], m[0], -m[1], -m[2], -m[3], m[4], m[5]};
      const float* r = c.channelMode == 1 ? mode1 : mode2;
      for (int j = 0; j < 3; ++j) {
        std::complex<float>* out = target(1 + j);
        for (std::size_t i = 0; i < n; ++i)
          out[i] = r[3 * j] * source(1)[i] + r[3 * j + 1] * source(2)[i] + r[3 * j + 2] * source(3)[i];
      }
    }
    if (c.order >= 2) {
      // The blocks depend only on the rotation, so ear 1 reuses those computed for ear 0.
      if (ear == 0) {
        const float turned[9] = {m[8], -m[6], m[7], -m[2], m[0], -m[1], m[5], -m[3], m[4]};
        c.rotation.setFromRotation(turned, c.order);
      }
      // Orders do not mix: order l covers channels l * l to l * l + 2l, so order 2 is channels 4
      // to 8.
      for (std::int32_t l = 2; l <= c.order; ++l) {
        const std::int32_t size = 2 * l + 1, first = l * l;
        const float* block = c.rotation.block(l);
        for (std::int32_t i = 0; i < size; ++i) {
          std::complex<float>* out = target(first + i);
          std::fill(out, out + n, std::complex<float>());
          for (std::int32_t k = 0; k < size; ++k) {
            const float w = block[i * size + k];
            if (w == 0) continue;
            const std::complex<float>* in = source(first + k);
            for (std::size_t b = 0; b < n; ++b) out[b] += w * in[b];
          }
        }
      }
    }
  }
  c.currentLength = c.pendingLength;
  c.filterPending = false;
}

// The order is clamped to 1 to 8, giving 4 to 81 channels. A transform set-up of the wrong size is
// also reported as kOutOfMemory, and every failure releases what was built.
std::int32_t AmbisonicBinauralDecoder::initialize(Memory& memory, const kyxa::fft::Setup* fft,
                                                  const KyxHQ::HRTFDataSet& set, std::int32_t order,
                                                  std::int32_t channelMode, std::int32_t frames) {
  release();
  memory_ = &memory;
  frameCount_ = frames;
  order = std::clamp(order, 1, 8);
  channelCount_ = (order + 1) * (order + 1);
  void* block = memory.allocate(sizeof(AmbisonicBlockConvolver), 16);
  if (!block) return kOutOfMemory;
  convolver_ = new (block) AmbisonicBlockConvolver;
  convolver_->initialize(frames, 256, channelCount_);
  if (kyxa::fft::getSize(fft) != convolver_->fftSize) {  // a set-up the convolver cannot use
    release();
    return kOutOfMemory;
  }
  convolver_->channelMode = channelMode;
  convolver_->order = order;
  std::int32_t result = convolver_->allocate(memory, fft, set);
  inputBuffer_ = static_cast<float*>(memory.allocate(sizeof(float) * std::size_t(frames) * std::size_t(channelCount_), 16));
  if (result == 0 && !inputBuffer_) result = kOutOfMemory;
  if (result != 0) {
    release();
    return result;
  }
  started = false;
  convolver_->reset();
  return 0;
}

// The convolver was built by placement new, so its destructor is called by hand before its block
// is freed. memory_ is cleared last because both frees go through it; a second call finds nothing
// to do.
void AmbisonicBinauralDecoder::release() {
  if (convolver_) {
    convolver_->release();
    convolver_->baseSpectra.release();
    convolver_->~AmbisonicBlockConvolver();
    void* block = convolver_;
    memory_->free(&block);
    convolver_ = nullptr;
  }
  if (inputBuffer_) {
    void* block = inputBuffer_;
    memory_->free(&block);
    inputBuffer_ = nullptr;
  }
  memory_ = nullptr;
}

// Computes the transposed listener matrix times the stream's orientation. If both are the same
// rotation the product is the identity, and the filters stay unturned. Spectra are reloaded only
// when shData points elsewhere.
void AmbisonicBinauralDecoder::setOrientation(const float l[9], const KyxHQ::HRTFDataSet& set) {
  if (!convolver_) return;
  float* r = convolver_->relativeRotation;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[3 * i + j] = l[i] * orientation[j] + l[3 + i] * orientation[3 + j] + l[6 + i] * orientation[6 + j];
  if (set.shData != convolver_->loadedFilters) convolver_->loadFilters(set);
  convolver_->delays[2] = convolver_->delays[3] = 0;
  convolver_->pendingLength = 256;
  convolver_->filterPending = true;
}

// channelStride counts floats between channel starts when planar, between frames when interleaved:
// with stride 6, frame 2 of channel 1 is input[13]. Frames beyond the initialised count are not
// rendered.
void AmbisonicBinauralDecoder::process(const float* input, std::uint64_t channelStride, bool planar, float* left,
                                       float* right, std::int32_t frames) {
  if (!convolver_) return;
  frames = std::min(frames, frameCount_);
  const float* planarInput = input;
  std::uint64_t stride = channelStride;
  const bool aligned = (reinterpret_cast<std::uintptr_t>(input) & 15) == 0;
  // Only planar input starting on a 16-byte boundary is used in place; anything else is copied to
  // inputBuffer_, whose rows are frameCount_ apart even for a shorter block.
  if (!planar || !aligned) {
    stride = std::uint64_t(frameCount_);
    if (planar || channelCount_ == 1) {
      for (std::int32_t c = 0; c < channelCount_; ++c)
        std::memcpy(inputBuffer_ + c * frameCount_, input + std::uint64_t(c) * channelStride, sizeof(float) * std::size_t(frames));
    } else if (channelCount_ == 4 && channelStride == 4) {
      float* out[4] = {inputBuffer_, inputBuffer_ + frameCount_, inputBuffer_ + 2 * frameCount_, inputBuffer_ + 3 * frameCount_};
      kyxa::simd::deinterleave4(input, out, std::uint64_t(frames));
    } else {
      for (std::int32_t c = 0; c < channelCount_; ++c)
        for (std::int32_t i = 0; i < frames; ++i) inputBuffer_[c * frameCount_ + i] = input[std::uint64_t(i) * channelStride + std::uint64_t(c)];
    }
    planarInput = inputBuffer_;
  }
  convolver_->process(planarInput, stride, channelCount_, left, right, frames);
  started = true;
}

void renderAmbisonicStream(AmbisonicBinauralDecoder& decoder, std::int32_t renderMode, const float* input,
                           std::uint64_t channelStride, bool planar, float* left, float* right, std::int32_t frames,
                           const float listenerRotation[9], const KyxHQ::HRTFDataSet& set) {
  // Any mode but -1 skips the decoder and sends half of channel 0 to both ears, so rotation has no
  // effect: a sample of 0.8 gives 0.4 left and right.
  if (renderMode != -1) {
    for (std::int32_t i = 0; i < frames; ++i) {
      const float w = planar ? input[i] : input[std::uint64_t(i) * channelStride];
      left[i] = right[i] = 0.5f * w;
    }
    return;
  }
  decoder.setOrientation(listenerRotation, set);
  decoder.process(input, channelStride, planar, left, right, frames);
  kyxa::simd::scale(left, 0.4f, std::uint64_t(frames));
  kyxa::simd::scale(right, 0.4f, std::uint64_t(frames));
}

}  // namespace xr::audio
