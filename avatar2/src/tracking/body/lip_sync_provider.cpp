/*
 * Feeds microphone samples to one body library context and keeps the latest viseme weights and
 * laughter score for a callback to copy out. Setters go through signal and remember a value only
 * once the library accepts it, so that reconfigure can replay smoothing, laughter and disabled
 * visemes on a new context. Failures while making a context throw; failures of feeds and signals
 * are logged and returned as a ProviderStatus.
 */
#include "tracking/body/lip_sync_provider.h"

#include <algorithm>

#include "core/profiling/named_scope.h"
#include "core/profiling/source_log.h"
#include "tracking/body/external_item.h"

namespace tracking {
namespace {

constexpr const char* kSource = "LipSync";

// Maps the host's modes 0..2 to the library's 1..3, so mode 2 gives 3. Another value, such as 5,
// is logged and treated like mode 0, giving 1.
std::int32_t lipSyncType(std::int32_t mode) {
  if (mode >= 0 && mode <= 2) return mode + 1;
  KYX_LOG_AS(logger::Level::Warn, kSource, "Unknown lipsync mode %d", mode);
  return 1;
}

// For calls that report failure by return value; requireBodyCall is the counterpart that throws.
void reportLipSyncFailure(const char* callText, kyxBodyStatus status) {
  KYX_LOG_AS(logger::Level::Warn, kSource, "Lipsync failed '%s' with '%s'(%d)", callText,
             body_shim::GetStatusDescription(status), static_cast<int>(status));
}

}  // namespace

kyxBodyOptions BodyAPIVisemeProvider::optionsFor(const kyxAvatar2LipSyncProviderConfig& config) {
  kyxBodyOptions options{};
  options.configPath = nullptr;
  // Runs before the assignments below so that they have the last word over whatever the library
  // fills in.
  requireBodyCall(body_shim::InitBodyOptions(&options), "kyxBodyOptions_Init(&bodyOptions)", kSource);
  options.lipSyncType = lipSyncType(config.mode);
  options.bodyTrackingType = 0;
  options.coordinateSystem = 3;
  options.sampleRate = config.sampleRate;
  options.bufferSize = config.bufferSize;
  return options;
}

BodyAPIVisemeProvider::BodyAPIVisemeProvider(const kyxAvatar2LipSyncProviderConfig& config) {
  const kyxBodyOptions options = optionsFor(config);
  requireBodyCall(body_shim::CreateContext(&context_, &options), "kyxBody_CreateContext(&context_, &bodyOptions)",
                  kSource);
  // Until the first successful feed, the callback hands out weight 1 for viseme 0 and 0 for the
  // rest.
  latestVisemes_[0] = 1.0f;
}

BodyAPIVisemeProvider::~BodyAPIVisemeProvider() {
  // A failed reconfigure leaves the handle at 0, and then there is nothing to destroy.
  if (context_ != 0) body_shim::DestroyContext(context_);
}

void BodyAPIVisemeProvider::reconfigure(const kyxAvatar2LipSyncProviderConfig& config) {
  // Built before the old context is touched: if the library refuses the options, the throw leaves
  // the old context in use.
  const kyxBodyOptions options = optionsFor(config);
  if (context_ != 0) {
    const kyxBodyStatus destroyed = body_shim::DestroyContext(context_);
    // Cleared before the status is checked, because requireBodyCall may throw and the destructor
    // must not destroy the same handle again.
    context_ = 0;
    requireBodyCall(destroyed, "kyxBody_DestroyContext(context_)", kSource);
  }
  // Created into a local so that a failed creation leaves context_ at 0, whatever was written to
  // the handle.
  kyxBodyHandle made = 0;
  requireBodyCall(body_shim::CreateContext(&made, &options), "kyxBody_CreateContext(&context_, &bodyOptions)", kSource);
  context_ = made;
  // A negative value means the host has not set this, while 0 is a real setting and is replayed.
  // The results are dropped on purpose: a refused setting is logged by signal but does not undo
  // the new context.
  if (smoothing_ >= 0) (void)setSmoothing(static_cast<std::uint32_t>(smoothing_));
  if (laughterAmount_ >= 0) (void)setLaughter(static_cast<std::uint32_t>(laughterAmount_));
  for (std::uint32_t viseme = 0; viseme < kVisemeCount; ++viseme) {
    if (!disabledVisemes_[viseme]) continue;
    (void)signal(kyxBodySignalType_VisemeOff, static_cast<std::int32_t>(viseme), 0,
                 "kyxBody_SendSignal(context_, kyxBodySignalType_VisemeOff, viseme, 0)");
  }
}

ProviderStatus BodyAPIVisemeProvider::feedAudio(std::int32_t format, const void* data, std::uint32_t sampleCount) {
  const avatarSystem::profiling::NamedScope scope("tracking::FeedAudio", __FILE__, __LINE__);
  // Formats 0 to 3 are accepted; others are turned away before the library sees the data.
  if (format < 0 || format > 3) {
    KYX_LOG_AS(logger::Level::Error, kSource, "%d is not a valid audio format", format);
    return std::unexpected(ProviderError::BadParameter);
  }
  // The library writes into locals, so mutex_ is needed only for the short copy at the end, and a
  // failed call leaves the previously published weights in place.
  float visemes[kVisemeCount];
  float laughter = 0.0f;
  {
    // One lock spans the feed and the reading of its result, so a setter's signal cannot land
    // between the two.
    const std::lock_guard calls(contextMutex_);
    kyxBodyStatus status = body_shim::FeedAudio(context_, format, data, sampleCount);
    if (status != 0) {
      reportLipSyncFailure("kyxBody_FeedAudio(context_, bodyFormat, const_cast<const kyxInputData>(data), numSamples)",
                           status);
      return std::unexpected(ProviderError::Unknown);
    }
    // Passed by pointer with the array's capacity as its starting value.
    std::uint64_t count = kVisemeCount;
    status = body_shim::GetVisemes(context_, visemes, &count, &laughter);
    if (status != 0) {
      reportLipSyncFailure("kyxBody_GetVisemes(context_, visemes.data(), &visemeCount, &laughterScore)", status);
      return std::unexpected(ProviderError::Unknown);
    }
  }
  // contextMutex_ has been released by now. The two mutexes are not nested here or in
  // setVisemeAmount, so they cannot deadlock against each other.
  const auto lock = lockWeights();
  std::copy(std::begin(visemes), std::end(visemes), latestVisemes_.begin());
  latestLaughter_ = laughter;
  return {};
}

ProviderStatus BodyAPIVisemeProvider::signal(kyxBodySignalType type, std::int32_t first, std::int32_t second,
                                             const char* callText) {
  // The lambda limits the lock to the library call; logging a failure happens after it is
  // released.
  const kyxBodyStatus status = [&] {
    const std::lock_guard calls(contextMutex_);
    return body_shim::SendSignal(context_, type, first, second);
  }();
  if (status == 0) return {};
  reportLipSyncFailure(callText, status);
  return std::unexpected(ProviderError::Unknown);
}

ProviderStatus BodyAPIVisemeProvider::setSmoothing(std::uint32_t smoothing) {
  const auto value = static_cast<std::int32_t>(smoothing);
  auto status = signal(kyxBodySignalType_VisemeSmoothing, value, 0,
                       "kyxBody_SendSignal(context_, kyxBodySignalType_VisemeSmoothing, smoothing, 0)");
  // Stored only on success, so a refused value does not replace the one reconfigure will replay.
  if (status) smoothing_ = value;
  return status;
}

ProviderStatus BodyAPIVisemeProvider::setLaughter(std::uint32_t amount) {
  const auto value = static_cast<std::int32_t>(amount);
  auto status = signal(kyxBodySignalType_LaughterAmount, value, 0,
                       "kyxBody_SendSignal(context_, kyxBodySignalType_LaughterAmount, amount, 0)");
  if (status) laughterAmount_ = value;
  return status;
}

ProviderStatus BodyAPIVisemeProvider::enableViseme(std::uint32_t viseme) {
  return switchViseme(viseme, kyxBodySignalType_VisemeOn,
                      "kyxBody_SendSignal(context_, kyxBodySignalType_VisemeOn, viseme, 0)");
}

ProviderStatus BodyAPIVisemeProvider::disableViseme(std::uint32_t viseme) {
  return switchViseme(viseme, kyxBodySignalType_VisemeOff,
                      "kyxBody_SendSignal(context_, kyxBodySignalType_VisemeOff, viseme, 0)");
}

ProviderStatus BodyAPIVisemeProvider::switchViseme(std::uint32_t viseme, kyxBodySignalType type, const char* callText) {
  auto status = signal(type, static_cast<std::int32_t>(viseme), 0, callText);
  // The flag follows what the library accepted, which lets reconfigure switch off the same visemes
  // on a fresh context.
  if (status) disabledVisemes_[viseme] = type == kyxBodySignalType_VisemeOff;
  return status;
}

ProviderStatus BodyAPIVisemeProvider::setVisemeAmount(std::uint32_t viseme, std::uint32_t amount) {
  auto status = signal(kyxBodySignalType_VisemeAmount, static_cast<std::int32_t>(viseme),
                       static_cast<std::int32_t>(amount),
                       "kyxBody_SendSignal(context_, kyxBodySignalType_VisemeAmount, viseme, amount)");
  // Shows the new amount to the callback without waiting for audio; the next successful feed
  // overwrites it. The amount is a percentage, so 50 becomes 0.5, and dividing by 100.0 rather
  // than 100 avoids integer division, which would give 0.
  if (status) {
    const auto lock = lockWeights();
    latestVisemes_[viseme] = static_cast<float>(amount / 100.0);
  }
  return status;
}

bool BodyAPIVisemeProvider::visemeCallback(kyxAvatar2Visemes* out, void* context) {
  const avatarSystem::profiling::NamedScope scope("tracking::GetVisemes", __FILE__, __LINE__);
  try {
    auto* item = ExternalItem<BodyAPIVisemeProvider>::fromHandle(context);
    if (out == nullptr || item == nullptr || !item->provider) return false;
    BodyAPIVisemeProvider& provider = *item->provider;
    // Only tries the lock so that the caller is not held up by a feed. On false, out is left as it
    // was.
    const std::unique_lock lock(provider.mutex_, std::try_to_lock);
    if (!lock.owns_lock()) return false;
    std::copy(provider.latestVisemes_.begin(), provider.latestVisemes_.end(), out->visemes);
    out->laughter = provider.latestLaughter_;
    return true;
  } catch (...) {
    // The catch-all keeps exceptions from leaving through the host's callback.
    // errorFromCurrentException rethrows internally, so it has to be called here, inside the
    // handler.
    const std::string_view name = providerErrorName(errorFromCurrentException());
    KYX_LOG_AS(logger::Level::Critical, kSource, "Error %.*s", static_cast<int>(name.size()), name.data());
    return false;
  }
}

}  // namespace tracking
