// Ambisonic streams rendered binaurally through their own decoder, the stateless
// mono encoder and the reflection mix's order.
#include <algorithm>
#include <memory>
#include <new>

#include "direct_renderer/memory.h"
#include "direct_renderer/signal_utils.h"
#include "direct_renderer/spherical_harmonics.h"
#include "dsp/fft/fft_setup.h"
#include "dsp/simd/mix_kernels.h"
#include "flat_api/flat_context.h"
#include "flat_api/flat_log.h"
#include "flat_api/lock.h"

using namespace KyxHQ;

// State behind the handle given to C callers. It owns the decoder, the FFT setup and the two
// scratch buffers, but only borrows the context, which has to outlive it because rendering goes
// through its lock, renderer and profiler.
struct kyxAudioAmbisonicStream {
  kyxAudioFlatContext* context = nullptr;
  xr::audio::AmbisonicBinauralDecoder decoder;
  bool decoderReady = false;
  // Holds -1 or -2; kyxAudio_SetAmbisonicRenderMode turns any other request into -2.
  std::int32_t renderMode = -1;
  std::int32_t order = 1;
  std::int32_t channelCount = 4;
  std::int32_t blockLength = 0;
  kyxa::fft::Setup* fft = nullptr;
  // One block of each ear, used when the caller wants interleaved output.
  kyxa::AlignedArray<float> left, right;
  float forward[3] = {0, 0, 1};  // renderer axes
  float up[3] = {0, 1, 0};

  ~kyxAudioAmbisonicStream() {
    // The decoder was initialised with this FFT setup, so it is released before the setup is
    // destroyed.
    decoder.release();
    if (fft) kyxa::fft::destroySetup(fft);
  }
};

namespace {

// Renders frames of the stream in pieces of its block length; silence while its
// decoder could not be set up.
void renderStream(kyxAudioAmbisonicStream* s, const float* input, std::uint64_t stride, bool planar, float* left,
                  float* right, std::int32_t frames) {
  // The caller must hold the context's lock, since the listener rotation and the current HRTF are
  // read from the shared renderer; this function does not take it.
  RendererState& r = *s->context->renderer;
  for (std::int32_t done = 0; done < frames;) {
    // blockLength is at least 1 by the check at creation, so each pass makes progress. 1000 frames
    // at a block length of 256 run as 256, 256, 256 and 232.
    const std::int32_t n = std::min(frames - done, s->blockLength);
    if (!s->decoderReady) {
      std::fill(left + done, left + done + n, 0.0f);
      std::fill(right + done, right + done + n, 0.0f);
    } else {
      // Planar channels lie stride floats apart, so moving on by done samples moves every channel.
      // Interleaved frames are stride floats long: at done = 256 and stride 4 the offset is 1024
      // floats.
      const float* from = planar ? input + done : input + std::uint64_t(done) * stride;
      xr::audio::renderAmbisonicStream(s->decoder, s->renderMode, from, stride, planar, left + done, right + done, n,
                                       r.listenerRotation, r.hrtfManager.current());
    }
    done += n;
  }
}

}  // namespace

extern "C" {

// The unnamed second argument is ignored. *stream is written only on success, and a decoder that
// fails to initialise still counts as success: the stream exists and renders silence.
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CreateAmbisonicStream(kyxAudioFlatContext* context, int32_t, int32_t blockLength,
                                                              int32_t format, int32_t order,
                                                              kyxAudioAmbisonicStream** stream) {
  constexpr const char* kName = "kyxAudio_CreateAmbisonicStream";
  if (!context || !stream || order < 1 || order > 8 || (format != 0 && format != 1) || blockLength < 1)
    return invalidParameter(kName);
  if (!context->initialised) return notInitialised(kName);
  // The nothrow form gives null instead of throwing through the C interface, and the unique_ptr
  // frees a partly built stream on the early returns below.
  auto s = std::unique_ptr<kyxAudioAmbisonicStream>(new (std::nothrow) kyxAudioAmbisonicStream);
  if (!s) return kFlatOutOfMemory;
  s->context = context;
  s->order = order;
  // Order 1 has 4 channels, order 3 has 16 and order 8 has 81.
  s->channelCount = (order + 1) * (order + 1);
  s->blockLength = blockLength;
  // Block lengths below 256 are sized as if they were 256.
  s->fft = kyxa::fft::createSetup(2 * nextFFTSize(std::max(blockLength, 256)), 0);
  if (!s->fft || !s->left.resize(std::size_t(blockLength)) || !s->right.resize(std::size_t(blockLength)))
    return kFlatOutOfMemory;
  {
    // Initialising reads the renderer's current HRTF, which needs the context's lock. The
    // allocations above are done before it is taken, to keep the locked stretch short.
    kyxa::FlatLockGuard guard(context->lock);
    s->decoderReady = s->decoder.initialize(processMemory(), s->fft, context->renderer->hrtfManager.current(), order,
                                            format == 0 ? 1 : 2, blockLength) == 0;
    // The fade is 256 samples long, or one block if that is shorter.
    if (s->decoderReady && s->decoder.convolver())
      s->decoder.convolver()->fadeLength = std::min(blockLength, 256);
  }
  *stream = s.release();
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_DestroyAmbisonicStream(kyxAudioAmbisonicStream* stream) {
  if (!stream) return invalidParameter("kyxAudio_DestroyAmbisonicStream");
  // The destructor frees what the stream owns; the context stays as it is.
  delete stream;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ResetAmbisonicStream(kyxAudioAmbisonicStream* stream) {
  if (!stream) return invalidParameter("kyxAudio_ResetAmbisonicStream");
  // Drops the signal history only: orientation and render mode keep their values.
  stream->decoder.started = false;
  if (stream->decoder.convolver()) stream->decoder.convolver()->reset();
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAmbisonicOrientation(kyxAudioAmbisonicStream* stream, float forwardX,
                                                                float forwardY, float forwardZ, float upX, float upY,
                                                                float upZ) {
  if (!stream) return invalidParameter("kyxAudio_SetAmbisonicOrientation");
  // The caller's z axis points the other way from the renderer's, so z is negated here and again
  // in kyxAudio_GetAmbisonicOrientation.
  float f[3] = {forwardX, forwardY, -forwardZ}, u[3] = {upX, upY, -upZ};
  kyxa::simd::normalize(f);
  kyxa::simd::normalize(u);
  // The cross product of up and forward. A caller's forward of (0, 0, -1) with up (0, 1, 0) gives
  // f = (0, 0, 1) and r = (1, 0, 0). The three rows are orthonormal when forward and up are
  // perpendicular.
  const float r[3] = {u[1] * f[2] - u[2] * f[1], u[2] * f[0] - u[0] * f[2], u[0] * f[1] - u[1] * f[0]};
  for (int i = 0; i < 3; ++i) {
    // The matrix rows are r, up and forward, in that order; forward and up are also kept apart for
    // the getter.
    stream->decoder.orientation[i] = r[i];
    stream->decoder.orientation[3 + i] = u[i];
    stream->decoder.orientation[6 + i] = f[i];
    stream->forward[i] = f[i];
    stream->up[i] = u[i];
  }
  return 0;
}

// Answers the normalised vectors, not the ones passed in: after setting a forward of (0, 0, -2) it
// reports (0, 0, -1).
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAmbisonicOrientation(kyxAudioAmbisonicStream* stream, float* forwardX,
                                                                float* forwardY, float* forwardZ, float* upX,
                                                                float* upY, float* upZ) {
  if (!stream || !forwardX || !forwardY || !forwardZ || !upX || !upY || !upZ)
    return invalidParameter("kyxAudio_GetAmbisonicOrientation");
  *forwardX = stream->forward[0];
  *forwardY = stream->forward[1];
  *forwardZ = -stream->forward[2];
  *upX = stream->up[0];
  *upY = stream->up[1];
  *upZ = -stream->up[2];
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAmbisonicRenderMode(kyxAudioAmbisonicStream* stream, int32_t mode) {
  if (!stream) return invalidParameter("kyxAudio_SetAmbisonicRenderMode");
  // renderStream reads the mode under this lock, so a change waits until a running process call
  // has finished.
  kyxa::FlatLockGuard guard(stream->context->lock);
  stream->renderMode = mode == -1 ? -1 : -2;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAmbisonicRenderMode(kyxAudioAmbisonicStream* stream, int32_t* mode) {
  if (!stream || !mode) return invalidParameter("kyxAudio_GetAmbisonicRenderMode");
  *mode = stream->renderMode;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ProcessAmbisonicStreamInternalLR(kyxAudioFlatContext* context,
                                                                         kyxAudioAmbisonicStream* stream,
                                                                         const float* input, float* output,
                                                                         float* secondOutput, int32_t frames,
                                                                         int32_t inputStride, int32_t interleaved) {
  constexpr const char* kName = "kyxAudio_ProcessAmbisonicStreamInternalLR";
  // A null context is accepted and the stream's own is used; a context that is given has to be the
  // one the stream was created with.
  if (!stream || !input || !output || frames < 0 || (context && context != stream->context))
    return invalidParameter(kName);
  kyxAudioFlatContext* c = stream->context;
  // Timing starts before the lock is taken, so time spent waiting for the lock is counted too.
  c->profiler->beginTiming();
  kyxa::FlatLockGuard guard(c->lock);
  const bool planar = interleaved == 0;
  // A stride of zero or less is taken as 1.
  const std::uint64_t stride = std::uint64_t(std::max(inputStride, 1));
  // With a second output each ear gets its own buffer. Without one, output receives left and right
  // interleaved and needs room for 2 * frames floats.
  if (secondOutput) {
    renderStream(stream, input, stride, planar, output, secondOutput, frames);
  } else {
    for (std::int32_t done = 0; done < frames;) {
      // The scratch buffers hold blockLength samples, so a longer request has to be cut here,
      // before renderStream. The lock held above also keeps two calls from sharing them at once.
      const std::int32_t n = std::min(frames - done, stream->blockLength);
      const float* from = planar ? input + done : input + std::uint64_t(done) * stride;
      renderStream(stream, from, stride, planar, stream->left.data(), stream->right.data(), n);
      // Each frame takes two output floats, so the piece at done = 256 starts at float 512.
      kyxa::simd::interleave2(stream->left.data(), stream->right.data(), output + 2 * std::size_t(done),
                              std::uint64_t(n));
      done += n;
    }
  }
  c->profiler->endTiming();
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ProcessAmbisonicStreamInterleaved(kyxAudioFlatContext* context,
                                                                          kyxAudioAmbisonicStream* stream,
                                                                          const float* input, float* output,
                                                                          int32_t frames) {
  if (!context || !stream || !input || !output || frames < 0)
    return invalidParameter("kyxAudio_ProcessAmbisonicStreamInterleaved");
  // The null second output selects interleaved stereo; the stride is one input frame of
  // channelCount floats.
  return kyxAudio_ProcessAmbisonicStreamInternalLR(context, stream, input, output, nullptr, frames,
                                                   stream->channelCount, 1);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ProcessNoninterleavedAmbisonicStreamLR(kyxAudioFlatContext* context,
                                                                               kyxAudioAmbisonicStream* stream,
                                                                               const float* input, float* left,
                                                                               float* right, int32_t frames) {
  if (!context || !stream || !input || !left || !right || frames < 0)
    return invalidParameter("kyxAudio_ProcessNoninterleavedAmbisonicStreamLR");
  // Passing frames as the stride means channel c of the input starts at input + c * frames, with
  // no gap between channels.
  return kyxAudio_ProcessAmbisonicStreamInternalLR(context, stream, input, left, right, frames, frames, 0);
}

// Needs no context and takes no lock. Unlike the process functions it rejects a frame count of 0.
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_MonoToAmbisonic(const float* input, float x, float y, float z, int32_t format,
                                                        int32_t order, float* output, int32_t frames) {
  if (!input || !output || (format != 0 && format != 1) || order < 1 || order > 8 || frames <= 0)
    return invalidParameter("kyxAudio_MonoToAmbisonic");
  float direction[3] = {x, y, z};
  kyxa::simd::normalize(direction);
  // Room for order 8, the highest accepted: 9 * 9 = 81.
  float coefficients[81];
  kyxa::sh::encodeMono(direction, format == 0 ? 1 : 0, order, coefficients);
  const std::size_t channels = std::size_t((order + 1) * (order + 1));
  // One set of coefficients serves the whole call, so the direction is constant within it. Output
  // is interleaved: at order 1, frame 2 fills floats 8 to 11.
  for (std::size_t f = 0; f < std::size_t(frames); ++f)
    for (std::size_t k = 0; k < channels; ++k) output[f * channels + k] = coefficients[k] * input[f];
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAmbisonicReflectionOrder(kyxAudioFlatContext* context, int32_t order) {
  if (!context || (order != 0 && order != 1)) return kFlatInvalid;
  kyxa::FlatLockGuard guard(context->lock);
  // Order 0 gives 1 channel and order 1 gives 4. The ring belongs to the shared context, so it is
  // changed under the lock.
  context->reflectionRing.setChannels((order + 1) * (order + 1));
  return 0;
}

}  // extern "C"
