/*
 * Collects situations reported by the tracker and sends them as telemetry events. Resets go out at
 * once, while heuristic values gather in one episode per reason name until a gap in the frames
 * closes the run. Calibration samples gather in parallel lists. The destructor sends the episodes
 * that are still open and long enough, then the calibration summary. When Event::create yields
 * nothing, that event is dropped and not retried.
 */
#include "bodytracking/tracking_events.h"

#include "bodyapi/event.h"
#include "platform/no_destructor.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace KYXBodyTracking {
namespace {

using KYXPeople::Util::Event;
using CodeNames = std::unordered_map<int32_t, std::string>;

// Returns a reference, so the fallback has to be a static that outlives the call. All unlisted
// codes share the name "unknown", and in recordHeuristic therefore also one episode.
const std::string& nameOf(const CodeNames& names, int32_t code) {
  static const platform::NoDestructor<std::string> unknown("unknown");
  auto found = names.find(code);
  return found == names.end() ? *unknown : found->second;
}

const CodeNames& heuristicNames() {
  static const platform::NoDestructor<CodeNames> names(CodeNames{
      {0, "no_break"}, {1, "pose_prior"},     {2, "head_pos"}, {3, "head_rot"},
      {4, "human_limits"}, {5, "body_collision"}, {6, "solver"}});
  return *names;
}

const CodeNames& resetNames() {
  static const platform::NoDestructor<CodeNames> names(CodeNames{{0, "manual"}, {1, "calib"}, {2, "marker_jump"}});
  return *names;
}

// Index of the first largest (or smallest) value.
template <typename Better>
size_t firstBest(const std::vector<float>& values, Better better) {
  // The strict comparison keeps the earliest index on a tie: 1.7, 1.8, 1.8 with std::greater gives
  // 1. An empty list also gives 0, so callers must check for that first.
  size_t best = 0;
  for (size_t i = 1; i < values.size(); ++i)
    if (better(values[i], values[best])) best = i;
  return best;
}

}  // namespace

TrackingEvents::TrackingEvents(std::string eventName, int64_t sessionTime, uint64_t minEpisodeLength)
    : eventName_(std::move(eventName)), sessionId_(static_cast<uint64_t>(sessionTime)), minEpisodeLength_(minEpisodeLength) {}

TrackingEvents::~TrackingEvents() {
  // Runs still open have seen no gap to close them, so they are sent here. Length is the
  // difference of the frame numbers: frames 100 to 110 count as 10.
  for (auto& [reason, episode] : episodes_)
    if (!episode.empty() && static_cast<uint64_t>(episode.endFrame - episode.startFrame) >= minEpisodeLength_)
      sendEpisode(episode);
  if (calibration_) sendCalibrationStatistics();
}

void TrackingEvents::solverReset(int64_t time, int64_t frame, int32_t reason) {
  auto event = Event::create(eventName_.c_str());
  if (!event) return;
  event->addString("event_type", "bt_solver_reset");
  event->addUInt64("bt_session_id", sessionId_);
  event->addString("reason", nameOf(resetNames(), reason).c_str());
  event->addUInt64("time", static_cast<uint64_t>(time));
  event->addUInt64("frame", static_cast<uint64_t>(frame));
  KYXPeople::Util::sendEvent(std::move(event));
}

void TrackingEvents::recordHeuristic(int64_t time, int64_t frame, int32_t heuristic, float value) {
  const std::string& reason = nameOf(heuristicNames(), heuristic);
  // The reason name is the key. The type and reason are set only on creation, because sendEpisode
  // clears the times, frames and values but leaves these two in place for the next run.
  auto [found, created] = episodes_.try_emplace(reason);
  Episode& episode = found->second;
  if (created) {
    episode.eventType = "bt_broken_pose";
    episode.reason = reason;
  }
  // A fresh episode takes this frame as both start and end, so the gap test below cannot fire for
  // it.
  if (episode.empty()) {
    episode.startTime = episode.endTime = time;
    episode.startFrame = episode.endFrame = frame;
  }
  // The same frame or the next one continues the run. After frames 10 to 12, frame 13 extends it,
  // while 15 or 5 closes it and starts a new one. A run that is too short is discarded without an
  // event.
  if (frame != episode.endFrame && frame != episode.endFrame + 1 && !episode.empty()) {
    if (static_cast<uint64_t>(episode.endFrame - episode.startFrame) >= minEpisodeLength_) sendEpisode(episode);
    episode.values.clear();
    episode.startTime = episode.endTime = time;
    episode.startFrame = episode.endFrame = frame;
  }
  episode.values.push_back(value);
  // Keeps the end time from moving back if a later sample carries an earlier time.
  episode.endTime = std::max(episode.endTime, time);
  episode.endFrame = std::max(episode.endFrame, frame);
}

void TrackingEvents::addCalibrationSample(int64_t time, int64_t frame, const std::string& reason, float height,
                                          float wingspan) {
  // The first sample's reason names the whole summary. The four lists grow together, so one index
  // picks the height, wingspan, time and frame of the same sample.
  if (!calibration_) {
    calibration_ = std::make_unique<CalibrationStatistics>();
    calibration_->reason = reason;
  }
  calibration_->heights.push_back(height);
  calibration_->wingspans.push_back(wingspan);
  calibration_->times.push_back(time);
  calibration_->frames.push_back(frame);
}

void TrackingEvents::sendEpisode(Episode& episode) {
  if (auto event = Event::create(eventName_.c_str())) {
    float sum = 0.0f;
    // Opposite extremes as starting values, so the first sample replaces both.
    float low = std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::lowest();
    for (float v : episode.values) {
      sum += v;
      low = std::min(low, v);
      high = std::max(high, v);
    }
    event->addUInt64("bt_session_id", sessionId_);
    event->addString("event_type", episode.eventType.c_str());
    event->addString("reason", episode.reason.c_str());
    // Needs at least one value; recordHeuristic meets this because each call ends by adding one.
    event->addFloat("heuristic_avg", sum / static_cast<float>(episode.values.size()));
    event->addFloat("heuristic_min", low);
    event->addFloat("heuristic_max", high);
    event->addInt64("start_time", episode.startTime);
    event->addInt64("end_time", episode.endTime);
    event->addInt64("duration", episode.endTime - episode.startTime);
    event->addInt64("start_frame", episode.startFrame);
    event->addInt64("end_frame", episode.endFrame);
    KYXPeople::Util::sendEvent(std::move(event));
  }
  // Runs even when no event could be created. Zero times and frames with no values are what
  // Episode::empty tests for.
  episode.startTime = episode.endTime = episode.startFrame = episode.endFrame = 0;
  episode.values.clear();
}

void TrackingEvents::sendCalibrationStatistics() {
  // The caller must have checked that calibration_ is set.
  CalibrationStatistics& s = *calibration_;
  if (auto event = Event::create(eventName_.c_str()); event && !s.heights.empty()) {
    const size_t maxHeight = firstBest(s.heights, std::greater<>());
    const size_t minHeight = firstBest(s.heights, std::less<>());
    const size_t maxWingspan = firstBest(s.wingspans, std::greater<>());
    const size_t minWingspan = firstBest(s.wingspans, std::less<>());
    // Cannot wrap around, since the condition above rules out empty lists.
    const size_t last = s.heights.size() - 1;
    event->addUInt64("bt_session_id", sessionId_);
    event->addString("event_type", s.eventType.c_str());
    event->addString("reason", s.reason.c_str());
    // Heights and wingspans are reported as -1; the times and frames say when they were taken.
    auto addSample = [&](const char* prefix, size_t index) {
      const std::string p(prefix);
      event->addFloat(p.c_str(), -1.0f);
      event->addInt64((p + "_time").c_str(), s.times[index]);
      event->addInt64((p + "_frame").c_str(), s.frames[index]);
    };
    addSample("max_height", maxHeight);
    addSample("min_height", minHeight);
    addSample("max_wingspan", maxWingspan);
    addSample("min_wingspan", minWingspan);
    event->addFloat("final_height", -1.0f);
    event->addFloat("final_wingspan", -1.0f);
    event->addInt64("final_time", s.times[last]);
    event->addInt64("final_frame", s.frames[last]);
    KYXPeople::Util::sendEvent(std::move(event));
  }
  s.heights.clear();
  s.wingspans.clear();
  s.times.clear();
  s.frames.clear();
}

}  // namespace KYXBodyTracking
