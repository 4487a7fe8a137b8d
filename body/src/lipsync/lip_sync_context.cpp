/*
 * Feeds audio to a lip-sync provider one buffer at a time and adds manually signalled weights to
 * the result. Init tears down the old state, checks the rate, creates the provider, then sizes the
 * scratch buffers and clears the overrides. The two process entry points pick the float or 16-bit
 * path by format, and the stereo one mixes down into the scratch buffers first. Signals only
 * change override state, which moves one step with each processed frame. Provider exceptions are
 * caught here and printed, and Init reports a missing provider as -2201.
 */
#include "lipsync/lip_sync_context.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>

#include "lipsync/lip_sync_model.h"
#include "parlon/visemes/viseme_pipeline.h"
#include "platform/console.h"

namespace {

constexpr std::size_t kAlignment = 16;
constexpr double kClassicHalfLifeSeconds = 0.030;

// Diagnostic lines: to the debugger output and to standard output.
__attribute__((format(printf, 1, 2))) void printMessage(const char* format, ...) {
  // Longer messages are cut to 1023 characters, since vsnprintf keeps the last byte for the
  // terminator.
  char buffer[1024] = {};
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  platform::debugOutput(buffer);
  platform::debugOutput("\n");
  std::fprintf(stdout, "%s\n", buffer);
}

// Memory comes back uninitialised and must be released with the same alignment value, which is
// what AlignedFree does.
template <typename T>
T* allocateAligned(std::int32_t count) {
  return static_cast<T*>(::operator new[](sizeof(T) * static_cast<std::size_t>(count), std::align_val_t{kAlignment}));
}

// The descriptor record: its first 32-bit field is 100, the rest zero.
struct Descriptor {
  std::int32_t version = 100;
  std::int32_t reserved[7] = {};
};
static_assert(sizeof(Descriptor) == 32);

}  // namespace

void kyxLipSyncContextBase::AlignedFree::operator()(void* p) const {
  ::operator delete[](p, std::align_val_t{kAlignment});
}

kyxLipSyncContextBase::~kyxLipSyncContextBase() = default;

const void* kyxLipSyncContextBase::GetDescriptor() { return nullptr; }

void kyxLipSyncContextBase::freeBuffers() {
  floatBuffer_.reset();
  int16Buffer_.reset();
  bufferCapacity_ = 0;
}

// Grows only, and does not keep the old samples: any pointer taken from the buffers earlier is
// invalid after a growth. The capacity is written last, so if an allocation throws it stays 0 and
// the next call allocates both buffers again.
void kyxLipSyncContextBase::growBuffers(std::int32_t count) {
  if (count <= bufferCapacity_) return;
  freeBuffers();
  floatBuffer_.reset(allocateAligned<float>(count));
  int16Buffer_.reset(allocateAligned<std::int16_t>(count));
  bufferCapacity_ = count;
}

// Shutdown zeroes the stored rate and size, so it has to run before they are assigned. It also
// drops the previous provider, which means that a refused rate leaves the context without one.
std::int32_t kyxLipSyncContextBase::beginInit(std::int32_t sampleRate, std::int32_t bufferSize, const char* name) {
  kyxLipSyncContextBase::Shutdown();
  sampleRate_ = sampleRate;
  bufferSize_ = bufferSize;
  if (sampleRate <= 0) {
    printMessage("%s::Init Error: Sample rate is zero.", name);
    return kLipSyncBadArgument;
  }
  // The limit itself is allowed: 384000 passes and 384001 is refused.
  if (sampleRate > kLipSyncMaxSampleRate) {
    printMessage("%s::Init Error: Sample rate max is %d.", name, kLipSyncMaxSampleRate);
    return kLipSyncBadArgument;
  }
  return kLipSyncOk;
}

// A bad buffer size takes precedence over the result so far, so a provider failure of -2201 is
// then reported as -2202. With a good size the result passes through unchanged, and the buffers
// are sized even if the provider failed.
std::int32_t kyxLipSyncContextBase::finishInit(std::int32_t result, std::int32_t bufferSize, const char* name) {
  if (bufferSize <= 0) {
    printMessage("%s::Init WARNING: Buffer size is bogus!", name);
    result = kLipSyncBadArgument;
  } else {
    growBuffers(bufferSize);
  }
  std::fill(std::begin(overrideTargets_), std::end(overrideTargets_), 0.0f);
  std::fill(std::begin(overrideRamps_), std::end(overrideRamps_), 0.0f);
  // With a step of 1, an override reaches a target between 0 and 1 in a single frame.
  rampStep_ = 1.0f;
  return result;
}

// Can be called repeatedly, as resetting empty pointers does nothing. Override targets and ramps
// survive until the next successful pass through finishInit.
std::int32_t kyxLipSyncContextBase::Shutdown() {
  sampleRate_ = bufferSize_ = 0;
  deleteProvider();
  freeBuffers();
  return kLipSyncOk;
}

// The format only selects the sample type here; samples go on as they lie, without mixing or
// copying.
std::int32_t kyxLipSyncContextBase::processFrame(const void* samples, std::int32_t count, std::int32_t format,
                                                 kyxLipSyncFrame& frame) {
  if (count == 0) count = bufferSize_;
  if (format == kyxLipSyncAudioDataType_F32_Mono || format == kyxLipSyncAudioDataType_F32_Stereo) {
    return ProcessFloat(static_cast<const float*>(samples), count, frame);
  }
  return ProcessInt16(static_cast<const std::int16_t*>(samples), count, frame);
}

std::int32_t kyxLipSyncContextBase::processStereoFrame(const void* samples, std::int32_t count, std::int32_t format,
                                                       kyxLipSyncFrame& frame) {
  // The scratch buffer is null until something sizes it, normally Init, and again after Shutdown,
  // so this refuses a context that isn't set up.
  if (!floatBuffer_) return kLipSyncBadArgument;
  if (count == 0) count = bufferSize_;
  CopyToTempBuffer(samples, count, format);
  if (format == kyxLipSyncAudioDataType_F32_Mono || format == kyxLipSyncAudioDataType_F32_Stereo) {
    return ProcessFloat(floatBuffer_.get(), count, frame);
  }
  // The copy has already grown both buffers to count, so a growBuffers call inside ProcessInt16
  // does nothing and can't free the samples being read.
  return ProcessInt16(int16Buffer_.get(), count, frame);
}

// The count is per channel: for stereo, 2 * count values are read and count values written. Only
// the buffer that matches the sample type is filled.
void kyxLipSyncContextBase::CopyToTempBuffer(const void* samples, std::int32_t count, std::int32_t format) {
  if (count < 0) return;
  growBuffers(count);
  switch (format) {
    case kyxLipSyncAudioDataType_S16_Mono:
      std::memcpy(int16Buffer_.get(), samples, sizeof(std::int16_t) * static_cast<std::size_t>(count));
      break;
    case kyxLipSyncAudioDataType_S16_Stereo: {
      const auto* in = static_cast<const std::int16_t*>(samples);
      for (std::int32_t i = 0; i < count; ++i) {
        // The sum is taken in 32 bits because two loud samples overflow 16: 32767 + 32767 = 65534,
        // halved to 32767. The shift rounds down, so -3 and 0 give -2.
        int16Buffer_[i] = static_cast<std::int16_t>((std::int32_t{in[2 * i]} + std::int32_t{in[2 * i + 1]}) >> 1);
      }
      break;
    }
    case kyxLipSyncAudioDataType_F32_Mono:
      std::memcpy(floatBuffer_.get(), samples, sizeof(float) * static_cast<std::size_t>(count));
      break;
    case kyxLipSyncAudioDataType_F32_Stereo: {
      const auto* in = static_cast<const float*>(samples);
      for (std::int32_t i = 0; i < count; ++i) floatBuffer_[i] = (in[2 * i] + in[2 * i + 1]) * 0.5f;
      break;
    }
    default:
      printMessage("kyxLipSyncContextBase::CopyToTempBuffer Error: unrecognized kyxLipSyncAudioDataType '%d'", format);
      break;
  }
}

// Converts to float in the scratch buffer and goes on through ProcessFloat. Full scale 32767
// becomes 1.0, while -32768 lands slightly below -1.0.
std::int32_t kyxLipSyncContextBase::ProcessInt16(const std::int16_t* samples, std::int32_t count,
                                                 kyxLipSyncFrame& frame) {
  if (count < 0) count = 0;
  growBuffers(count);
  // Fetched after growBuffers, which may have replaced the allocation.
  float* out = floatBuffer_.get();
  for (std::int32_t i = 0; i < count; ++i) out[i] = static_cast<float>(samples[i] / 32767.0);
  return ProcessFloat(out, count, frame);
}

// Moves each ramp one step towards its target and adds it to the weight already in the frame; the
// sum is not clamped. Steps are per call, so the speed of a fade depends on the buffer length.
// With step 0.25 and target 0.6 a ramp goes 0, 0.25, 0.5, 0.6, as min and max stop it from
// overshooting.
void kyxLipSyncContextBase::applyOverrides(kyxLipSyncFrame& frame) {
  if (frame.visemes == nullptr) return;
  const std::uint32_t n = std::min<std::uint32_t>(frame.visemesLength, kLipSyncVisemes);
  for (std::uint32_t i = 0; i < n; ++i) {
    float& ramp = overrideRamps_[i];
    const float target = overrideTargets_[i];
    if (ramp < target) ramp = std::min(ramp + rampStep_, target);
    if (ramp > target) ramp = std::max(ramp - rampStep_, target);
    frame.visemes[i] += ramp;
  }
}

// Signals 0 and 1 set target and ramp together, so the viseme jumps to full or to nothing. Signal
// 2 sets the target alone, in percent, and the ramp follows over later frames. Signal 3 sets the
// step for all visemes: an argument of 5 gives 0.05, about 20 frames from 0 to 1, and 0 freezes
// the ramps.
std::int32_t kyxLipSyncContextBase::overrideSignal(std::int32_t signal, std::int32_t argument, std::int32_t value) {
  const bool viseme = argument >= 0 && argument < kLipSyncVisemes;
  switch (signal) {
    case 0:
      if (!viseme) return kLipSyncBadArgument;
      overrideTargets_[argument] = overrideRamps_[argument] = 1.0f;
      return kLipSyncOk;
    case 1:
      if (!viseme) return kLipSyncBadArgument;
      overrideTargets_[argument] = overrideRamps_[argument] = 0.0f;
      return kLipSyncOk;
    case 2:
      if (!viseme) return kLipSyncBadArgument;
      overrideTargets_[argument] = static_cast<float>(value) / 100.0f;
      return kLipSyncOk;
    case 3:
      if (argument < 0 || argument > 100) return kLipSyncBadArgument;
      rampStep_ = static_cast<float>(argument) / 100.0f;
      return kLipSyncOk;
    default:
      return kLipSyncBadArgument;
  }
}

// The classic provider.

kyxLipSyncContextMain::kyxLipSyncContextMain() = default;
// The provider is dropped here because a virtual call from the base destructor would no longer
// reach this class. The destructor also has to be defined where the pipeline type is complete, as
// the header only declares it.
kyxLipSyncContextMain::~kyxLipSyncContextMain() { deleteProvider(); }

void kyxLipSyncContextMain::deleteProvider() { pipeline_.reset(); }

// The model path is ignored. An exception during creation is printed and leaves the pipeline null,
// which the check below turns into -2201.
std::int32_t kyxLipSyncContextMain::Init(std::int32_t sampleRate, std::int32_t bufferSize, const char*) {
  std::int32_t result = beginInit(sampleRate, bufferSize, "kyxLipSyncContextMain");
  if (result != kLipSyncOk) return result;
  try {
    pipeline_ = lumora::parlon::visemes::createVisemePipeline(sampleRate, kClassicHalfLifeSeconds);
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
  }
  if (!pipeline_) {
    printMessage("kyxLipSyncContextMain::Init WARNING: Sample rate is bogus!");
    result = kLipSyncProviderFailed;
  }
  return finishInit(result, bufferSize, "kyxLipSyncContextMain");
}

std::int32_t kyxLipSyncContextMain::SendSignal(std::int32_t signal, std::int32_t argument, std::int32_t value) {
  return overrideSignal(signal, argument, value);
}

// If pushing audio throws, the error is printed and the frame is still filled from the pipeline's
// present state, with an OK result.
std::int32_t kyxLipSyncContextMain::ProcessFloat(const float* samples, std::int32_t count, kyxLipSyncFrame& frame) {
  if (pipeline_) {
    try {
      pipeline_->pushAudio(samples, static_cast<std::uint64_t>(std::max(count, 0)));
    } catch (const std::exception& e) {
      std::cerr << e.what() << '\n';
    }
    if (frame.visemes != nullptr) {
      // Only active visemes are listed, so the others must be cleared first or they would keep the
      // previous frame's weights.
      std::fill_n(frame.visemes, std::min<std::uint32_t>(frame.visemesLength, kLipSyncVisemes), 0.0f);
      for (const auto& [index, weight] : pipeline_->activeVisemes()) {
        // The unsigned cast makes one comparison cover both ends: an index of -1 would become
        // 4294967295 and be skipped.
        if (static_cast<std::uint32_t>(index) < frame.visemesLength) frame.visemes[index] = static_cast<float>(weight);
      }
    }
    // Seconds become whole milliseconds, cut rather than rounded: 0.0505 gives 50.
    frame.frameDelay = static_cast<std::int32_t>(pipeline_->delaySeconds() * 1000.0);
  }
  applyOverrides(frame);
  // Counts up from the number in the caller's frame, so the caller has to pass the same frame, or
  // carry the number over, to get a running count.
  frame.frameNumber += 1;
  if (frame.laughterCategories != nullptr) std::fill_n(frame.laughterCategories, frame.laughterCategoriesLength, 0.0f);
  frame.laughterScore = 0.0f;
  return kLipSyncOk;
}

// The record is a function-local static: the same pointer comes back each time, and the caller
// must not free it.
const void* kyxLipSyncContextMain::GetDescriptor() {
  static const Descriptor descriptor;
  return &descriptor;
}

// The network provider.

kyxLipSyncContextOther::kyxLipSyncContextOther(bool laughterEnabled) : laughterEnabled_(laughterEnabled) {}
kyxLipSyncContextOther::~kyxLipSyncContextOther() { deleteProvider(); }

void kyxLipSyncContextOther::deleteProvider() { model_.reset(); }

std::int32_t kyxLipSyncContextOther::Init(std::int32_t sampleRate, std::int32_t bufferSize, const char* modelPath) {
  std::int32_t result = beginInit(sampleRate, bufferSize, "kyxLipSyncContextMain");
  if (result != kLipSyncOk) return result;
  try {
    model_ = LipSync::createLipSyncModel(sampleRate, laughterEnabled_, modelPath);
  } catch (const std::exception& e) {
    // A network that does not load, or settings it refuses: no provider.
    std::cerr << e.what() << '\n';
  }
  latencyMs_ = 0.0f;
  if (!model_) {
    printMessage("kyxLipSyncContextOther::Init WARNING: Failed to create context!");
    result = kLipSyncProviderFailed;
  } else {
    latencyMs_ = static_cast<float>(model_->getLatency(LipSync::ModelType::Viseme));
  }
  // Queues one empty entry per full 10 ms of viseme latency, which holds laughter back to line up
  // with the visemes. At 45 ms there are 4 entries, so the first real score comes out on the fifth
  // frame.
  for (int i = 0; i < static_cast<int>(latencyMs_ / 10.0f); ++i) laughterDelay_.push_back({0.0f, nullptr, 0});
  laughterTarget_ = laughterRamp_ = 0.0f;
  laughterStep_ = 0.05f;
  return finishInit(result, bufferSize, "kyxLipSyncContextOther");
}

// Signal 4 sets the laughter target in percent and bypasses the viseme overrides. Signal 3 sets
// the ramp step and also the model's smoothing. After signals 0 to 2 the targets are scaled to add
// up to 1.
std::int32_t kyxLipSyncContextOther::SendSignal(std::int32_t signal, std::int32_t argument, std::int32_t value) {
  if (signal == 4) {
    laughterTarget_ = static_cast<float>(argument) / 100.0f;
    return kLipSyncOk;
  }
  const std::int32_t result = overrideSignal(signal, argument, value);
  if (result != kLipSyncOk) return result;
  if (signal == 3) {
    if (model_) {
      try {
        model_->setSmoothing(static_cast<float>(argument) / 100.0f);
      } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return kLipSyncProviderFailed;
      }
    }
    return kLipSyncOk;
  }
  float sum = 0.0f;
  for (float t : overrideTargets_) sum += t;
  // Two targets of 1.0 become 0.5 each, and a lone target of 0.5 becomes 1.0. The test avoids
  // dividing by zero once all targets are cleared. Ramps are left alone and drift to the new
  // targets frame by frame.
  if (sum > 0.0f) {
    for (float& t : overrideTargets_) t /= sum;
  }
  return kLipSyncOk;
}

// A provider exception skips the remaining provider steps and returns -2201, but overrides and the
// frame counter still advance. The frame's viseme length must equal the network's output size, or
// getVisemes throws.
template <typename Feed>
std::int32_t kyxLipSyncContextOther::process(const Feed& feed, kyxLipSyncFrame& frame) {
  std::int32_t result = kLipSyncOk;
  if (model_) {
    try {
      feed();
      model_->getVisemes(frame.visemes, frame.visemesLength);
      if (laughterEnabled_) {
        model_->getLaughter(&frame.laughterScore, frame.laughterCategories, frame.laughterCategoriesLength);
        // Entries hold the category pointer, not a copy, so the caller's array must stay valid
        // until its entry leaves the queue. Pushing before popping means that the queue is never
        // empty at front().
        laughterDelay_.push_back({frame.laughterScore, frame.laughterCategories, frame.laughterCategoriesLength});
        const LaughterEntry front = laughterDelay_.front();
        laughterDelay_.pop_front();
        frame.laughterScore = front.score;
        frame.laughterCategories = front.categories;
        frame.laughterCategoriesLength = front.length;
      }
      frame.frameDelay = static_cast<std::int32_t>(model_->getLatency(LipSync::ModelType::Viseme));
    } catch (const std::exception& e) {
      std::cerr << e.what() << '\n';
      result = kLipSyncProviderFailed;
    }
  }
  applyOverrides(frame);
  if (laughterRamp_ != laughterTarget_) laughterRamp_ += laughterRamp_ < laughterTarget_ ? laughterStep_ : -laughterStep_;
  // The override is added after the delay queue, so a signal acts on the current frame. The sum is
  // capped at 1.
  frame.laughterScore = std::min(frame.laughterScore + laughterRamp_, 1.0f);
  frameCounter_ += 1;
  frame.frameNumber = frameCounter_;
  return result;
}

std::int32_t kyxLipSyncContextOther::ProcessFloat(const float* samples, std::int32_t count, kyxLipSyncFrame& frame) {
  // A negative count has to become 0 before the cast, which would otherwise turn it into a huge
  // length.
  const auto n = static_cast<std::uint64_t>(std::max(count, 0));
  return process([&] { model_->feedFloat(samples, n); }, frame);
}

// Replaces the base conversion, so 16-bit samples reach the model directly without the scratch
// buffer.
std::int32_t kyxLipSyncContextOther::ProcessInt16(const std::int16_t* samples, std::int32_t count,
                                                  kyxLipSyncFrame& frame) {
  const auto n = static_cast<std::uint64_t>(std::max(count, 0));
  return process([&] { model_->feedInt16(samples, n); }, frame);
}

const void* kyxLipSyncContextOther::GetDescriptor() {
  static const Descriptor descriptor;
  return &descriptor;
}
