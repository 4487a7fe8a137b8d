// What a kyxBody_ handle names: a body-tracking context, always, and lip sync when the
// options ask for it, with the audio staged between FeedAudio and GetVisemes.
#pragma once

#include "bodyapi/body_tracking_context.h"
#include "bodyapi/lip_sync_engine.h"
#include "kyxBodyRecords.h"

#include <array>
#include <cstdint>
#include <memory>

namespace KYXBody {

inline constexpr int kVisemeCount = 15;
inline constexpr size_t kAudioStagingBytes = 65536;

// The 15 viseme names, in the order of the weights.
const char* const* visemeNames();

class KYXBodyContext {
 public:
  KYXBodyContext() = default;
  ~KYXBodyContext();
  KYXBodyContext(const KYXBodyContext&) = delete;
  KYXBodyContext& operator=(const KYXBodyContext&) = delete;

  kyxBodyStatus initialize(const kyxBodyOptions& options);
  kyxBodyStatus createLipSync(int32_t type, uint64_t sampleRate, uint64_t bufferSize);
  kyxBodyStatus feedInput(int32_t kind, const void* record, uint64_t size);
  kyxBodyStatus feedAudio(int32_t format, const void* samples, uint64_t frames);
  kyxBodyStatus getVisemes(float* weights, uint64_t& capacity, float& laughterScore);
  kyxBodyStatus sendSignal(int32_t type, int32_t first, int32_t second);
  kyxBodyStatus reconfigure(const kyxBodyOptions& options);
  kyxBodyStatus getConfig(kyxBodyOptions& out) const;
  // -1 while the detector is undetermined or absent.
  kyxBodyStatus getModality(int32_t& out) const;
  kyxBodyStatus shutdown();

  KYXBodyTrackingContext& tracking() { return *tracking_; }

 private:
  struct AudioStaging {
    int32_t format = 0;
    uint64_t frames = 0;
    alignas(float) uint8_t samples[kAudioStagingBytes] = {};
  };
  struct RecordedLipSync {
    int32_t type = 0;
    uint64_t sampleRate = 0;
    uint64_t bufferSize = 0;
  };
  bool lipSyncActive() const { return flags_ & 0x1; }

  uint8_t flags_ = 0;
  RecordedLipSync recorded_;
  std::unique_ptr<KYXBodyTrackingContext> tracking_;
  std::unique_ptr<LipSyncEngine> lipSync_;
  std::unique_ptr<AudioStaging> staging_;
  std::unique_ptr<std::array<float, kVisemeCount>> visemes_;
  int32_t lipSyncBufferSize_ = 0;
};

}  // namespace KYXBody
