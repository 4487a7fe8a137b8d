/*
 * Runs one body context: input records go to the tracking context, audio goes through a staging
 * area to the lip-sync engine, and signals go to one or the other. feedAudio only copies; the
 * engine does its work in getVisemes, on the block staged last. Whether lip sync is active is a
 * flag of its own, apart from whether an engine exists, since reconfigure can switch it off and
 * keep the engine. initialize must come first, because it creates the tracking context that most
 * other methods use without a check.
 */
#include "bodyapi/body_context.h"

#include "bodyapi/body_status.h"
#include "bodyapi/fixed_events.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace KYXBody {

namespace {

// Must stay the same bit that lipSyncActive() tests in the header.
constexpr uint8_t kLipSyncActive = 0x1;
constexpr float kHeadAtOrigin = 1.1920929e-7f;

// Bytes of one sample frame per format; 0 for an unknown format.
uint64_t frameBytes(int32_t format) {
  // The sizes set how much fits in the 65536 staging bytes: 32768 frames of 16-bit mono, but 8192
  // of float stereo.
  switch (format) {
    case kyxLipSyncAudioDataType_S16_Mono:
      return 2;
    case kyxLipSyncAudioDataType_S16_Stereo:
    case kyxLipSyncAudioDataType_F32_Mono:
      return 4;
    case kyxLipSyncAudioDataType_F32_Stereo:
      return 8;
    default:
      return 0;
  }
}

// A head that claims to be tracked while sitting exactly at the origin is no head.
template <typename Record>
bool headAtOriginButValid(const Record& record) {
  return record.headValid && std::fabs(record.head.position[0]) <= kHeadAtOrigin &&
         std::fabs(record.head.position[1]) <= kHeadAtOrigin && std::fabs(record.head.position[2]) <= kHeadAtOrigin;
}

}  // namespace

const char* const* visemeNames() {
  static const char* const kNames[kVisemeCount] = {"SIL", "PP", "FF", "TH", "DD", "kk", "CH", "SS",
                                                   "NN",  "RR", "aa", "EE", "ih", "oh", "ou"};
  return kNames;
}

// An earlier shutdown does no harm here: the pointers are then empty and no second event is sent.
KYXBodyContext::~KYXBodyContext() { shutdown(); }

kyxBodyStatus KYXBodyContext::initialize(const kyxBodyOptions& options) {
  tracking_ = std::make_unique<KYXBodyTrackingContext>();
  if (options.lipSyncType != 0) {
    // Lip sync comes before the tracker, so a refused engine ends the call before any tracker is
    // built.
    const kyxBodyStatus status = createLipSync(options.lipSyncType, options.sampleRate, options.bufferSize);
    if (status != kStatusSuccess) return status;
    flags_ |= kLipSyncActive;
  }
  return tracking_->initialize(options);
}

// Does not set the active flag on success; both callers do that themselves once it returns.
kyxBodyStatus KYXBodyContext::createLipSync(int32_t type, uint64_t sampleRate, uint64_t bufferSize) {
  std::unique_ptr<LipSyncEngine> engine = LipSyncEngine::create(type);
  if (!engine) return kStatusLipSyncInvalid;
  // Replaced only now, so a type that yields no engine leaves an existing one in place.
  lipSync_ = std::move(engine);
  const int32_t rate = static_cast<int32_t>(sampleRate);
  const int32_t size = static_cast<int32_t>(bufferSize);
  const int32_t result = lipSync_->init(rate, size);
  if (result != 0) {
    emitFailureEvent("context_create_lipsync_failed", result);
    // The failed context stays in place, inactive.
    flags_ &= static_cast<uint8_t>(~kLipSyncActive);
    return kStatusLipSyncInitFailed;
  }
  emitLifecycleEvent("context_created_lipsync");
  visemes_ = std::make_unique<std::array<float, kVisemeCount>>();
  staging_ = std::make_unique<AudioStaging>();
  lipSyncBufferSize_ = size;
  return kStatusSuccess;
}

kyxBodyStatus KYXBodyContext::feedInput(int32_t kind, const void* record, uint64_t size) {
  if (kind == kyxBodyInputKind_ThreePoint && size == sizeof(kyxBodyThreePointInput)) {
    kyxBodyThreePointInput input;
    // Copied to a local because the caller's bytes need not be aligned for the record.
    std::memcpy(&input, record, sizeof input);
    // Refused before the store, so the last good input stays in use.
    if (headAtOriginButValid(input)) return kStatusInvalidParameter;
    tracking_->storeThreePointInput(input);
    return kStatusSuccess;
  }
  if (kind == kyxBodyInputKind_HandTracking && size == sizeof(kyxBodyHandTrackingInput)) {
    kyxBodyHandTrackingInput input;
    std::memcpy(&input, record, sizeof input);
    if (headAtOriginButValid(input)) return kStatusInvalidParameter;
    tracking_->storeHandTrackingInput(input);
    return kStatusSuccess;
  }
  return kStatusInvalidParameter;
}

// Each call overwrites the staged block; audio does not add up between calls to getVisemes.
kyxBodyStatus KYXBodyContext::feedAudio(int32_t format, const void* samples, uint64_t frames) {
  if (!staging_) return kStatusLipSyncNoBuffer;
  if (frames == 0 || !lipSyncActive() || !samples) return kStatusInvalidParameter;
  const uint64_t bytesPerFrame = frameBytes(format);
  if (bytesPerFrame == 0) return kStatusInvalidParameter;
  // Divides instead of multiplying, so a huge frame count cannot overflow and slip through. For
  // float stereo the limit is 65536 / 8 = 8192 frames; 8193 is refused.
  if (frames > kAudioStagingBytes / bytesPerFrame) return kStatusLipSyncInvalid;
  staging_->format = format;
  staging_->frames = frames;
  std::memcpy(staging_->samples, samples, frames * bytesPerFrame);
  return kStatusSuccess;
}

// The staged block is not cleared, so a second call without new audio gives the engine the same
// block again.
kyxBodyStatus KYXBodyContext::getVisemes(float* weights, uint64_t& capacity, float& laughterScore) {
  if (!lipSyncActive() || capacity < kVisemeCount) return kStatusInvalidParameter;
  // Nothing staged yet stands for the configured buffer size, which may not exceed the area.
  const uint64_t room = kAudioStagingBytes / frameBytes(staging_->format);
  const uint64_t frames =
      staging_->frames != 0 ? staging_->frames : std::min<uint64_t>(static_cast<uint64_t>(lipSyncBufferSize_), room);
  float laughter = 0.0f;
  const int32_t result =
      lipSync_->process(staging_->samples, static_cast<int32_t>(frames), staging_->format, visemes_->data(), laughter);
  // The outputs are filled before the engine's result is judged, so they are written on an engine
  // failure too.
  std::memcpy(weights, visemes_->data(), sizeof(float) * kVisemeCount);
  capacity = kVisemeCount;
  laughterScore = laughter;
  return result != 0 ? kStatusLipSyncFailed : kStatusSuccess;
}

kyxBodyStatus KYXBodyContext::sendSignal(int32_t type, int32_t first, int32_t second) {
  // Tested first because calibration needs no lip-sync engine.
  if (type == kyxBodySignalType_Calibrate) return tracking_->calibrate();
  if (type < kyxBodySignalType_VisemeOn || type > kyxBodySignalType_LaughterAmount) return kStatusInvalidParameter;
  // Looks at the engine, not at the active flag, so signals still reach an engine that was
  // switched off.
  if (!lipSync_) return kStatusInvalidParameter;
  return lipSync_->signal(type, first, second) != 0 ? kStatusLipSyncFailed : kStatusSuccess;
}

kyxBodyStatus KYXBodyContext::reconfigure(const kyxBodyOptions& options) {
  if (options.lipSyncType == 0) {
    // Only the flag changes; the engine and the staging area stay allocated until shutdown.
    flags_ &= static_cast<uint8_t>(~kLipSyncActive);
  } else if (!(options.lipSyncType == recorded_.type && options.sampleRate == recorded_.sampleRate &&
               options.bufferSize == recorded_.bufferSize)) {
    // A setup recorded by an earlier reconfigure cannot be exchanged for another type, rate or
    // buffer size.
    if (recorded_.type != 0) return kStatusFailed;
    const kyxBodyStatus status = createLipSync(options.lipSyncType, options.sampleRate, options.bufferSize);
    if (status != kStatusSuccess) return status;
    recorded_ = {options.lipSyncType, options.sampleRate, options.bufferSize};
    flags_ |= kLipSyncActive;
  }
  // Reached only when the lip-sync part went through, so a refusal there leaves tracking as it
  // was.
  return tracking_->reconfigure(options);
}

kyxBodyStatus KYXBodyContext::getConfig(kyxBodyOptions& out) const {
  tracking_->getConfig(out);
  // The tracking context keeps the type as it was asked for, so an inactive lip sync has to be
  // masked here.
  if (!lipSyncActive()) out.lipSyncType = 0;
  return kStatusSuccess;
}

kyxBodyStatus KYXBodyContext::getModality(int32_t& out) const {
  const int32_t modality = tracking_ ? tracking_->modality() : -1;
  out = modality == 0 || modality == 1 ? modality : -1;
  return kStatusSuccess;
}

kyxBodyStatus KYXBodyContext::shutdown() {
  if (lipSync_) {
    lipSync_.reset();
    visemes_.reset();
    staging_.reset();
    emitLifecycleEvent("context_destroyed_lipsync");
  }
  flags_ &= static_cast<uint8_t>(~kLipSyncActive);
  tracking_.reset();
  return kStatusSuccess;
}

}  // namespace KYXBody
