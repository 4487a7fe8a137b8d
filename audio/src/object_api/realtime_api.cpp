// The real-time block exchange of sources and listeners, on the audio thread.

#include "geometric/audio_block_io.h"
#include "geometric/geometric_audio_context.h"
#include "object_api/api_support.h"

namespace kyxa {

using namespace api;

namespace {

// The functions here turn a caller's sample buffer into an AudioBlockIO bound to one source or
// listener and pass it to the context that object belongs to. Each entry point checks its handles
// first, then the context, then the buffer, so a refused call never reaches the context. The
// interleaved variants wrap their loose arguments as a kyxAudioBuffer and then follow the same
// path. The read-write pair builds both blocks before a single context call handles them together.
constexpr std::uint32_t kSourceReadWrite = 0x10;  // the source may be read back through a listener

// A block for one object from a caller's buffer, or none when the buffer has no
// samples or fewer channels than the object.
bool blockFromBuffer(const kyxAudioBuffer& buffer, const PointRecord& object, AudioBlockIO& block) {
  // Extra channels are accepted and missing ones are not: for an object with a two-channel layout,
  // a one-channel buffer is refused, while a six-channel buffer passes and the block keeps 6 as
  // its channel count. On refusal the block is left as it was.
  if ((!buffer.interleaved && !buffer.channels) || buffer.channelCount < object.layout.channelCount()) return false;
  block.interleaved = buffer.interleaved;
  block.channels = buffer.channels;
  // The block only borrows the object and the sample pointers, so both must stay alive until the
  // context call that takes the block returns.
  block.object = &object;
  block.channelCount = buffer.channelCount;
  block.frameCount = buffer.frameCount;
  return true;
}

bool blockFromSamples(std::uint64_t channels, std::uint64_t frames, float* samples, const PointRecord& object,
                      AudioBlockIO& block) {
  // The temporary buffer may die on return because its pointers and counts are copied into the
  // block. Its channels pointer is null, so the samples pointer alone decides whether there is
  // anything to exchange.
  const kyxAudioBuffer buffer{channels, frames, samples, nullptr};
  return blockFromBuffer(buffer, object, block);
}

std::int32_t writeBlock(kyxAudioSource2_& source, const AudioBlockIO& block) {
  return result(source.context->writeSource(&block, 1), kFailed);
}

std::int32_t readBlock(kyxAudioListener_& listener, const AudioBlockIO& block) {
  return result(listener.context->readListener(&block, 1), kFailed);
}

// The checks a read-write pair shares before its blocks are built.
std::int32_t checkPair(const kyxAudioSource2_* source, const kyxAudioListener_* listener) {
  // The null test comes first because two objects that both lack a context would otherwise compare
  // equal and pass. The contexts must match since one context call serves both objects.
  if (!source->context || source->context != listener->context) return kNoContext;
  if (!(source->flags.load() & kSourceReadWrite)) return kInvalid;
  return kOk;
}

}  // namespace

std::int32_t kyxAudio_SourceWrite(kyxAudioSource2_* source, const kyxAudioBuffer* buffer) {
  if (!source || !buffer) return kInvalid;
  if (!source->context) return kNoContext;
  AudioBlockIO block;
  if (!blockFromBuffer(*buffer, *source, block)) return kInvalid;
  return writeBlock(*source, block);
}

std::int32_t kyxAudio_SourceWriteInterleaved(kyxAudioSource2_* source, std::uint64_t channelCount,
                                             std::uint64_t frameCount, float* samples) {
  if (!source || !samples) return kInvalid;
  if (!source->context) return kNoContext;
  AudioBlockIO block;
  if (!blockFromSamples(channelCount, frameCount, samples, *source, block)) return kInvalid;
  return writeBlock(*source, block);
}

std::int32_t kyxAudio_ListenerRead(kyxAudioListener_* listener, const kyxAudioBuffer* buffer) {
  if (!listener || !buffer) return kInvalid;
  // A listener without a context reports kFailed, whereas a source in the same state reports
  // kNoContext; callers that tell these codes apart depend on the difference.
  if (!listener->context) return kFailed;
  AudioBlockIO block;
  if (!blockFromBuffer(*buffer, *listener, block)) return kInvalid;
  return readBlock(*listener, block);
}

std::int32_t kyxAudio_ListenerReadInterleaved(kyxAudioListener_* listener, std::uint64_t channelCount,
                                              std::uint64_t frameCount, float* samples) {
  if (!listener || !samples) return kInvalid;
  if (!listener->context) return kFailed;
  AudioBlockIO block;
  if (!blockFromSamples(channelCount, frameCount, samples, *listener, block)) return kInvalid;
  return readBlock(*listener, block);
}

std::int32_t kyxAudio_SourceReadWrite(kyxAudioSource2_* source, kyxAudioListener_* listener,
                                      const kyxAudioBuffer* input, const kyxAudioBuffer* output) {
  if (!source || !listener || !input || !output) return kInvalid;
  // The test works because kOk converts to false, so only a refusal enters the branch and is
  // returned unchanged.
  if (const std::int32_t refused = checkPair(source, listener)) return refused;
  AudioBlockIO write;
  AudioBlockIO read;
  // Both blocks must be valid before the context is called, so an output buffer with too few
  // channels is refused before any input has been handed over.
  if (!blockFromBuffer(*input, *source, write) || !blockFromBuffer(*output, *listener, read)) return kInvalid;
  return result(source->context->readWriteSource(write, read), kFailed);
}

std::int32_t kyxAudio_SourceReadWriteInterleaved(kyxAudioSource2_* source, kyxAudioListener_* listener,
                                                 std::uint64_t inputChannelCount, std::uint64_t outputChannelCount,
                                                 std::uint64_t frameCount, float* input, float* output) {
  if (!source || !listener || !input || !output) return kInvalid;
  if (const std::int32_t refused = checkPair(source, listener)) return refused;
  AudioBlockIO write;
  AudioBlockIO read;
  // One frame count serves both directions here, while the channel counts may differ: a mono input
  // of 512 frames can be paired with a stereo output of 512 frames. In the buffer variant each
  // side carries its own frame count.
  if (!blockFromSamples(inputChannelCount, frameCount, input, *source, write) ||
      !blockFromSamples(outputChannelCount, frameCount, output, *listener, read))
    return kInvalid;
  return result(source->context->readWriteSource(write, read), kFailed);
}

}  // namespace kyxa
