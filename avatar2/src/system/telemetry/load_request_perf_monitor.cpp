/*
 * Turns load-request events into performance markers. A started event opens a marker, annotates it
 * with the load settings and files it in markers_ under the request id; each state update looks it
 * up there, adds a point and, at an end state, erases it. The handlers return true on every path,
 * including when an event is ignored.
 */
#include "system/telemetry/load_request_perf_monitor.h"

#include <array>

#include "core/names/load_request_vocabulary.h"

namespace avatar::telemetry {
namespace {

namespace vocabulary = names::load_request;
using lumora::perflogger::Annotation;

constexpr std::int32_t kGraphUserMarker = 0x282F0DFD;
constexpr std::int32_t kMemoryMarker = 0x282F1341;
constexpr std::int32_t kUriMarker = 0x282F3870;

// The constants the point operations pass to the performance logger.
constexpr std::int32_t kPointLevel = 7;
constexpr std::int64_t kNoTimestamp = -1;

// Indexed by the numeric failure reason, so the order matters: 12 gives HTTP_LOAD_FAILED. The last
// entry doubles as the fallback for numbers outside the table.
constexpr std::array<std::string_view, 17> kFailureReasonNames{
    "NONE", "CDN_LOAD_IN_PROGRESS", "NO_ASSET_PROFILE", "SPEC_REQUEST_FAILED", "SPEC_PARSE_FAILED",
    "SPEC_REQUEST_CANCELLED", "MISSING_AVATAR", "SPEC_HAS_INVALID_ANIM_SET", "SPEC_HAS_INVALID_MODEL",
    "INVALID_URI", "ASSET_NOT_FOUND", "MISMATCHED_LOAD_FILTERS", "HTTP_LOAD_FAILED", "CACHE_LOAD_FAILED",
    "DISK_LOAD_FAILED", "PARSE_FAILED", "UNKNOWN"};

// Only a CdnLoad that carries a size, or a Failed state, yields annotations. The empty result in
// other cases makes the caller choose the plain markerPoint overload.
analytics::Annotations stateAnnotations(const LoadRequestStateUpdated& updated) {
  analytics::Annotations annotations;
  if (updated.info.state == CdnLoad) {
    if (const auto* size = std::get_if<AssetSize>(&updated.value)) {
      annotations.push_back({vocabulary::assetSizeKey, std::to_string(size->bytes)});
    }
  } else if (updated.info.state == Failed) {
    annotations.push_back(
        {vocabulary::failureReasonKey, failureReasonText(updated.info.failureReason, updated.details)});
    if (const auto* code = std::get_if<ResponseCode>(&updated.value)) {
      annotations.push_back({vocabulary::responseCodeKey, std::to_string(code->code)});
    }
  }
  return annotations;
}

}  // namespace

analytics::Annotations loadSettingsAnnotations(const std::array<std::uint32_t, 12>& settings) {
  analytics::Annotations annotations;
  // Keys and values are paired by position, so settingsKeys must follow the order in which
  // settingsFields lists the values.
  for (std::size_t i = 0; i < settings.size(); ++i) {
    annotations.push_back({vocabulary::settingsKeys[i], static_cast<std::int64_t>(settings[i])});
  }
  return annotations;
}

std::string failureReasonText(std::int32_t failureReason, std::string_view details) {
  // Both ends are checked because the reason is a signed number from the event; -1 or 17 reads as
  // UNKNOWN.
  const bool known = failureReason >= 0 && failureReason < static_cast<std::int32_t>(kFailureReasonNames.size());
  std::string text(known ? kFailureReasonNames[failureReason] : kFailureReasonNames.back());
  text += ": ";
  text += details.empty() ? std::string_view("No additional details to log for this failure") : details;
  return text;
}

// Members are built in declaration order, so markers_ already exists when subscriptions_ starts to
// subscribe this object's handlers.
LoadRequestPerfMonitor::LoadRequestPerfMonitor(analytics::IAnalyticsLogger& logger)
    : logger_(logger), subscriptions_(loadRequestSubscriptions(*this)) {}

LoadRequestPerfMonitor::~LoadRequestPerfMonitor() { subscriptions_.unsubscribeAll(); }

bool LoadRequestPerfMonitor::onLoadRequestStarted(const LoadRequestStarted& started) {
  std::int32_t markerId = 0;
  analytics::Annotations annotations = loadSettingsAnnotations(started.loadSettings);
  switch (started.info.kind) {
    case GraphUser:
      markerId = kGraphUserMarker;
      annotations.push_back({vocabulary::userIdKey, static_cast<std::int64_t>(started.userId)});
      break;
    case Memory:
      markerId = kMemoryMarker;
      annotations.push_back({vocabulary::nameKey, std::string(started.sourceName)});
      break;
    case Uri:
      markerId = kUriMarker;
      break;
    default:
      // Other kinds get no marker, so their later state updates find nothing in markers_ and are
      // ignored.
      return true;
  }
  const std::shared_ptr<analytics::IPerfLogger> perf = logger_.perfLogger();
  if (!perf) return true;
  std::unique_ptr<analytics::PerfMarker> marker = logger_.startMarker(markerId, {started.requestId, true});
  if (!marker) return true;
  // The callback owns a copy of the annotations, so it does not depend on this function's locals.
  perf->markerAnnotate(marker->markerId, marker->instanceKey, [annotations] { return annotations; });
  // A request id already followed keeps its marker; the new one ends at once.
  markers_.try_emplace(started.requestId, std::move(marker));
  return true;
}

bool LoadRequestPerfMonitor::onLoadRequestStateUpdated(const LoadRequestStateUpdated& updated) {
  const auto found = markers_.find(updated.requestId);
  // Covers requests that were never given a marker as well as those that have already ended.
  if (found == markers_.end()) return true;
  analytics::PerfMarker& marker = *found->second;
  const std::int32_t state = updated.info.state;
  // Keeps the index below in range: None is dropped, PendingSpecification (1) uses pointNames[0]
  // and Cancelled (9) uses pointNames[8].
  if (state < PendingSpecification || state > Cancelled) return true;

  if (const std::shared_ptr<analytics::IPerfLogger> perf = logger_.perfLogger()) {
    const std::string& point = vocabulary::pointNames[static_cast<std::size_t>(state - 1)];
    analytics::Annotations annotations = stateAnnotations(updated);
    if (annotations.empty()) {
      perf->markerPoint(marker.markerId, point, kPointLevel, marker.instanceKey, kNoTimestamp);
    } else {
      perf->markerPoint(marker.markerId, point, std::move(annotations), kPointLevel, false, marker.instanceKey,
                        kNoTimestamp);
    }
  }
  // Must come before the erase, which destroys the marker that this reference points to. Only
  // Failed clears the flag; a cancelled request keeps it as it was.
  if (state == Failed) marker.success = false;
  // Every end state ends the marker, whether or not a performance logger was there.
  if (state == Success || state == Failed || state == Cancelled) markers_.erase(found);
  return true;
}

}  // namespace avatar::telemetry
