/*
 * Defines the tracker's log channels, registers them before main code runs, and limits how often a
 * log site may speak.
 */
#include "bodytracking/log_channels.h"

#include "platform/clock.h"

namespace KYXBodyTracking {

// The number is the character count of the name, as in 15 for BodyTrackingDLL, so change both
// together.
xrlog::LogChannel dllChannel{"BodyTrackingDLL", 15, xrlog::kDefaultLevelWord};
xrlog::LogChannel contextModalityChannel{"KYXBodyTrackingContextModality", 30, xrlog::kDefaultLevelWord};
xrlog::LogChannel bodyIkChannel{"BodyIK", 6, xrlog::kDefaultLevelWord};
xrlog::LogChannel kinetraUtilsChannel{"BodyIK_KinetraUtils", 19, xrlog::kDefaultLevelWord};
xrlog::LogChannel calibrationChannel{"BodyIKCalibration", 17, xrlog::kDefaultLevelWord};
xrlog::LogChannel armScaleChannel{"BodyIK_ArmScale", 15, xrlog::kDefaultLevelWord};
xrlog::LogChannel modalityChannel{"ModalityDetection", 17, xrlog::kDefaultLevelWord};
xrlog::LogChannel contextIkChannel{"KYXBodyTrackingContextIK", 24, xrlog::kDefaultLevelWord};

namespace {
// The chain short-circuits: a registration that returns false leaves the later channels
// unregistered.
[[maybe_unused]] const bool registered =
    xrlog::registerLogChannel(dllChannel) && xrlog::registerLogChannel(contextModalityChannel) &&
    xrlog::registerLogChannel(bodyIkChannel) && xrlog::registerLogChannel(kinetraUtilsChannel) &&
    xrlog::registerLogChannel(calibrationChannel) && xrlog::registerLogChannel(armScaleChannel) &&
    xrlog::registerLogChannel(modalityChannel) && xrlog::registerLogChannel(contextIkChannel);

constexpr int64_t kFiveSeconds = 5'000'000'000;
}  // namespace

bool LogLimiter::allow() {
  const int64_t now = platform::monotonicClock().now().count();
  int64_t next = next_.load();
  // A failed exchange reloads next, so a thread that lost the race sees the winner's later time
  // and leaves with false. With next at 10 s and now at 12 s, one caller stores 17 s.
  while (now >= next)
    if (next_.compare_exchange_weak(next, now + kFiveSeconds)) return true;
  return false;
}

}  // namespace KYXBodyTracking
