// A body context's lip sync: one of the two lip-sync contexts behind the calls the body
// API makes of it. Kept apart so that the lip-sync headers stay out of the records' way.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

class kyxLipSyncContextBase;
struct kyxLipSyncFrame;

namespace KYXBody {

class LipSyncEngine {
 public:
  // Type 1 the feature provider; 2 and 3 the network provider (3 with laughter), or the
  // feature provider where the processor lacks AVX2. Null for any other type.
  static std::unique_ptr<LipSyncEngine> create(int32_t type);
  ~LipSyncEngine();

  // The lip-sync context's own results: 0, -2201 or -2202.
  int32_t init(int32_t sampleRate, int32_t bufferSize);
  int32_t signal(int32_t type, int32_t index, int32_t value);
  // Processes the samples (mono in place, stereo mixed down) into 15 weights and a laughter score.
  int32_t process(void* samples, int32_t frames, int32_t format, float* visemes, float& laughterScore);

  // Tests stand in for the processor's AVX2 support; nullopt asks the processor.
  static void setAvx2ForTesting(std::optional<bool> available);

 private:
  explicit LipSyncEngine(std::unique_ptr<kyxLipSyncContextBase> context);
  std::unique_ptr<kyxLipSyncContextBase> context_;
  std::unique_ptr<kyxLipSyncFrame> frame_;
};

}  // namespace KYXBody
