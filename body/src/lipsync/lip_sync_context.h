#pragma once
// Lip-sync contexts: one buffer of microphone audio at a time becomes 15 viseme
// weights, a delay and a laughter score, through the classic chain or the
// network provider.

#include <cstdint>
#include <deque>
#include <memory>

namespace lumora::parlon::visemes {
class VisemePipeline;
}
namespace LipSync {
class LipSyncModel;
}

// Sample formats of fed audio.
enum kyxLipSyncAudioDataType : std::int32_t {
  kyxLipSyncAudioDataType_S16_Mono = 0,
  kyxLipSyncAudioDataType_S16_Stereo = 1,
  kyxLipSyncAudioDataType_F32_Mono = 2,
  kyxLipSyncAudioDataType_F32_Stereo = 3,
};

struct kyxLipSyncFrame {
  std::int32_t frameNumber = 0;
  std::int32_t frameDelay = 0;  // milliseconds
  float* visemes = nullptr;
  std::uint32_t visemesLength = 0;
  float laughterScore = 0.0f;
  float* laughterCategories = nullptr;
  std::uint32_t laughterCategoriesLength = 0;
};

inline constexpr std::int32_t kLipSyncOk = 0;
inline constexpr std::int32_t kLipSyncProviderFailed = -2201;
inline constexpr std::int32_t kLipSyncBadArgument = -2202;
inline constexpr std::int32_t kLipSyncMaxSampleRate = 384000;
inline constexpr int kLipSyncVisemes = 15;

class kyxLipSyncContextBase {
 public:
  virtual ~kyxLipSyncContextBase();
  virtual std::int32_t Init(std::int32_t sampleRate, std::int32_t bufferSize, const char* modelPath) = 0;
  virtual std::int32_t Shutdown();
  virtual std::int32_t Reserved() = 0;
  virtual std::int32_t SendSignal(std::int32_t signal, std::int32_t argument, std::int32_t value) = 0;
  virtual std::int32_t ProcessInt16(const std::int16_t* samples, std::int32_t count, kyxLipSyncFrame& frame);
  virtual std::int32_t ProcessFloat(const float* samples, std::int32_t count, kyxLipSyncFrame& frame) = 0;
  virtual const void* GetDescriptor();

  // Mono audio of any format; a count of 0 means the buffer size.
  std::int32_t processFrame(const void* samples, std::int32_t count, std::int32_t format, kyxLipSyncFrame& frame);
  // Interleaved stereo (or mono) audio, mixed down through the temporary buffers.
  std::int32_t processStereoFrame(const void* samples, std::int32_t count, std::int32_t format,
                                  kyxLipSyncFrame& frame);
  void CopyToTempBuffer(const void* samples, std::int32_t count, std::int32_t format);

  std::int32_t sampleRate() const { return sampleRate_; }
  std::int32_t bufferSize() const { return bufferSize_; }
  std::int32_t bufferCapacity() const { return bufferCapacity_; }

 protected:
  struct AlignedFree {
    void operator()(void* p) const;
  };

  // Steps shared by both Init kinds: tear down, store, check the rate.
  std::int32_t beginInit(std::int32_t sampleRate, std::int32_t bufferSize, const char* name);
  // Steps shared after the provider: check and size the buffers, clear the overrides; the result so far
  // or -2202 for a bad buffer size.
  std::int32_t finishInit(std::int32_t result, std::int32_t bufferSize, const char* name);
  void growBuffers(std::int32_t count);
  void freeBuffers();
  void applyOverrides(kyxLipSyncFrame& frame);
  // Signals 0 to 3 on the override state; -2202 when refused.
  std::int32_t overrideSignal(std::int32_t signal, std::int32_t argument, std::int32_t value);
  virtual void deleteProvider() = 0;

  std::int32_t sampleRate_ = 0;
  std::int32_t bufferSize_ = 0;
  std::unique_ptr<float[], AlignedFree> floatBuffer_;
  std::unique_ptr<std::int16_t[], AlignedFree> int16Buffer_;
  std::int32_t bufferCapacity_ = 0;
  float overrideTargets_[kLipSyncVisemes] = {};
  float overrideRamps_[kLipSyncVisemes] = {};
  float rampStep_ = 1.0f;
};

// The classic provider.
class kyxLipSyncContextMain final : public kyxLipSyncContextBase {
 public:
  kyxLipSyncContextMain();
  ~kyxLipSyncContextMain() override;
  std::int32_t Init(std::int32_t sampleRate, std::int32_t bufferSize, const char* modelPath) override;
  std::int32_t Reserved() override { return kLipSyncOk; }
  std::int32_t SendSignal(std::int32_t signal, std::int32_t argument, std::int32_t value) override;
  std::int32_t ProcessFloat(const float* samples, std::int32_t count, kyxLipSyncFrame& frame) override;
  const void* GetDescriptor() override;

  bool hasProvider() const { return pipeline_ != nullptr; }

 protected:
  void deleteProvider() override;

 private:
  std::unique_ptr<lumora::parlon::visemes::VisemePipeline> pipeline_;
};

// The network provider, with laughter when constructed so.
class kyxLipSyncContextOther final : public kyxLipSyncContextBase {
 public:
  explicit kyxLipSyncContextOther(bool laughterEnabled);
  ~kyxLipSyncContextOther() override;
  std::int32_t Init(std::int32_t sampleRate, std::int32_t bufferSize, const char* modelPath) override;
  std::int32_t Reserved() override { return kLipSyncOk; }
  std::int32_t SendSignal(std::int32_t signal, std::int32_t argument, std::int32_t value) override;
  std::int32_t ProcessInt16(const std::int16_t* samples, std::int32_t count, kyxLipSyncFrame& frame) override;
  std::int32_t ProcessFloat(const float* samples, std::int32_t count, kyxLipSyncFrame& frame) override;
  const void* GetDescriptor() override;

  LipSync::LipSyncModel* model() const { return model_.get(); }
  std::size_t laughterDelayLength() const { return laughterDelay_.size(); }

 protected:
  void deleteProvider() override;

 private:
  struct LaughterEntry {
    float score;
    float* categories;
    std::uint32_t length;
  };
  template <typename Feed>
  std::int32_t process(const Feed& feed, kyxLipSyncFrame& frame);

  std::unique_ptr<LipSync::LipSyncModel> model_;
  std::int32_t frameCounter_ = 0;
  bool laughterEnabled_;
  float laughterStep_ = 0.05f;
  float laughterTarget_ = 0.0f;
  float laughterRamp_ = 0.0f;
  std::deque<LaughterEntry> laughterDelay_;
  float latencyMs_ = 0.0f;
};
