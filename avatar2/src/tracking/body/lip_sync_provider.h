#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "kyxAvatar2/kyxAvatar2_LipSync.h"
#include "tracking/body/provider_status.h"

namespace tracking {

// Viseme weights from microphone audio, through a lip-sync context of the body library.
// The audio feed runs on the host's audio thread; the newest weights are handed to the
// main thread under a lock that the main thread only tries. The library's calls on the
// context never overlap: a feed's two and each signal of the main thread's setters take
// a lock of their own.
class BodyAPIVisemeProvider {
 public:
  static constexpr std::uint32_t kVisemeCount = 15;

  // Throws BodyException when the library refuses the options or the context.
  explicit BodyAPIVisemeProvider(const kyxAvatar2LipSyncProviderConfig& config);
  ~BodyAPIVisemeProvider();
  BodyAPIVisemeProvider(const BodyAPIVisemeProvider&) = delete;
  BodyAPIVisemeProvider& operator=(const BodyAPIVisemeProvider&) = delete;

  // Replaces the library context and replays the host's settings; throws like the constructor.
  void reconfigure(const kyxAvatar2LipSyncProviderConfig& config);
  ProviderStatus feedAudio(std::int32_t format, const void* data, std::uint32_t sampleCount);
  ProviderStatus setSmoothing(std::uint32_t smoothing);
  ProviderStatus setLaughter(std::uint32_t amount);
  ProviderStatus enableViseme(std::uint32_t viseme);
  ProviderStatus disableViseme(std::uint32_t viseme);
  ProviderStatus setVisemeAmount(std::uint32_t viseme, std::uint32_t amount);

  // The record callback: the newest weights, or false while a feed holds them.
  static bool visemeCallback(kyxAvatar2Visemes* out, void* context);

  // Holds the newest weights as a feed does while it writes them (the callback meanwhile
  // answers false); tests hold it to make the lock busy.
  [[nodiscard]] std::unique_lock<std::mutex> lockWeights() { return std::unique_lock(mutex_); }

 private:
  static kyxBodyOptions optionsFor(const kyxAvatar2LipSyncProviderConfig& config);
  ProviderStatus signal(kyxBodySignalType type, std::int32_t first, std::int32_t second, const char* callText);
  ProviderStatus switchViseme(std::uint32_t viseme, kyxBodySignalType type, const char* callText);

  kyxBodyHandle context_ = 0;  // 0: no library context (after a failed reconfiguration)
  std::int32_t smoothing_ = -1;
  std::int32_t laughterAmount_ = -1;
  std::array<bool, kVisemeCount> disabledVisemes_{};
  std::array<float, kVisemeCount> latestVisemes_{};
  float latestLaughter_ = 0.0f;
  std::mutex mutex_;         // guards latestVisemes_ and latestLaughter_
  std::mutex contextMutex_;  // held by each library call on context_ a feed may overlap
};

}  // namespace tracking
