#pragma once

#include "bodytracking/body_tracking_config.h"
#include "bodytracking/marker_definitions.h"
#include "bodytracking/tracking_input.h"

#include "kinetra/marker_error_function.h"

namespace KYXBodyTracking {

// Where the feet are taken to stand: placed from the rest pose at first, then
// following the solved body, and handed to the solve as observations of the foot
// and centre-of-mass markers.
class FootPlacement {
 public:
  explicit FootPlacement(const BodyTrackingConfig& config) : config_(config) {}

  // Adds the foot, leg and centre-of-mass markers to a map of buildMarkerDefinitions.
  void addLowerBodyMarkers(const kinetra::Character& character, const kinetra::VectorXf& modelParameters,
                           MarkerDefinitions& markers) const;
  void update(float headHeight, float bodyHeight, const kinetra::VectorXf& modelParameters,
              const kinetra::Character& character, const kinetra::SkeletonState& state, const MarkerDefinitions& markers);
  // False while nothing has been placed.
  bool applyObservations(const MarkerDefinitions& markers, kinetra::research::MarkerErrorFunction& errorFunction);

  const TrackingInputs& placements() const { return placements_; }
  // Forgets where the feet stood, so that the next update seats them afresh.
  void clearPlacements() { placements_.clear(); }

 private:
  BodyTrackingConfig config_;
  TrackingInputs placements_;
};

}  // namespace KYXBodyTracking
