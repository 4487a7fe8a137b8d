#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KYXBodyTracking {

// Turns the tracker's notable situations into telemetry: solver resets at once,
// runs of frames with a failed plausibility heuristic as episodes, and the
// calibrations of a calibrator's life as one summary sent at destruction.
// Used under its owner's lock; no lock of its own.
class TrackingEvents {
 public:
  TrackingEvents(std::string eventName, int64_t sessionTime, uint64_t minEpisodeLength);
  ~TrackingEvents();
  TrackingEvents(const TrackingEvents&) = delete;
  TrackingEvents& operator=(const TrackingEvents&) = delete;

  // Reset reasons: 0 manual, 1 calibration, 2 marker jump.
  void solverReset(int64_t time, int64_t frame, int32_t reason);
  // Heuristics: 0 no break, 1 pose prior, 2 head position, 3 head rotation,
  // 4 human limits, 5 body collision, 6 solver.
  void recordHeuristic(int64_t time, int64_t frame, int32_t heuristic, float value);
  void addCalibrationSample(int64_t time, int64_t frame, const std::string& reason, float height, float wingspan);

  uint64_t sessionId() const { return sessionId_; }

 private:
  struct Episode {
    int64_t startTime = 0;
    int64_t endTime = 0;
    int64_t startFrame = 0;
    int64_t endFrame = 0;
    std::string eventType;
    std::string reason;
    std::vector<float> values;

    bool empty() const { return startTime == 0 && endTime == 0 && startFrame == 0 && endFrame == 0 && values.empty(); }
  };
  struct CalibrationStatistics {
    std::string eventType = "bt_calibration";
    std::string reason;
    std::vector<float> heights;
    std::vector<float> wingspans;
    std::vector<int64_t> times;
    std::vector<int64_t> frames;
  };

  void sendEpisode(Episode& episode);
  void sendCalibrationStatistics();

  std::string eventName_;
  uint64_t sessionId_;
  uint64_t minEpisodeLength_;
  std::map<std::string, Episode> episodes_;
  std::unique_ptr<CalibrationStatistics> calibration_;
};

}  // namespace KYXBodyTracking
