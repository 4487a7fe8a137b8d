/*
 * Wraps one lip-sync context, chosen when the engine is created, and forwards the body API's calls
 * to it. The factory is the way to get an engine; init, signal and process then return the
 * context's result codes unchanged. The processor check goes through an override that tests can
 * set, which affects engines created afterwards.
 */
#include "bodyapi/lip_sync_engine.h"

#include "lipsync/lip_sync_context.h"
#include "platform/cpu_features.h"

#include <atomic>
#include <cstdio>

namespace KYXBody {

namespace {

// -1 asks the processor, 0 and 1 stand in for it.
std::atomic<int> avx2Override{-1};

bool avx2Available() {
  const int forced = avx2Override.load();
  // Any negative value means no override, so the real processor is asked.
  return forced < 0 ? platform::cpuFeatures().avx2 : forced == 1;
}

}  // namespace

void LipSyncEngine::setAvx2ForTesting(std::optional<bool> available) {
  avx2Override = available ? static_cast<int>(*available) : -1;
}

std::unique_ptr<LipSyncEngine> LipSyncEngine::create(int32_t type) {
  std::unique_ptr<kyxLipSyncContextBase> context;
  if (type == 1) {
    context = std::make_unique<kyxLipSyncContextMain>();
  } else if (type == 2 || type == 3) {
    if (avx2Available()) {
      context = std::make_unique<kyxLipSyncContextOther>(type == 3);
    } else {
      std::fputs("CPU does not support AVX2, falling back to Original provider\n", stderr);
      std::fflush(stderr);
      context = std::make_unique<kyxLipSyncContextMain>();
    }
  } else {
    return nullptr;
  }
  // The constructor is private, which make_unique could not reach.
  return std::unique_ptr<LipSyncEngine>(new LipSyncEngine(std::move(context)));
}

LipSyncEngine::LipSyncEngine(std::unique_ptr<kyxLipSyncContextBase> context)
    : context_(std::move(context)), frame_(std::make_unique<kyxLipSyncFrame>()) {}

// Defined here because the header only declares the context and frame types, and unique_ptr needs
// them complete to delete them.
LipSyncEngine::~LipSyncEngine() = default;

int32_t LipSyncEngine::init(int32_t sampleRate, int32_t bufferSize) { return context_->Init(sampleRate, bufferSize, nullptr); }

int32_t LipSyncEngine::signal(int32_t type, int32_t index, int32_t value) { return context_->SendSignal(type, index, value); }

int32_t LipSyncEngine::process(void* samples, int32_t frames, int32_t format, float* visemes, float& laughterScore) {
  // The context writes straight into the caller's array, which must hold kLipSyncVisemes floats.
  // The frame is reused between calls, so two calls to process on one engine must not overlap.
  frame_->visemes = visemes;
  frame_->visemesLength = kLipSyncVisemes;
  const bool stereo = format == kyxLipSyncAudioDataType_S16_Stereo || format == kyxLipSyncAudioDataType_F32_Stereo;
  const int32_t result = stereo ? context_->processStereoFrame(samples, frames, format, *frame_)
                                : context_->processFrame(samples, frames, format, *frame_);
  // Copied whatever the result code is, so check the result before using the score.
  laughterScore = frame_->laughterScore;
  return result;
}

}  // namespace KYXBody
