/*
 * Keeps a copy of the host's callback record and one tracking state that the host refills on each
 * update. That state is not reset between updates, so the callback sees the previous values.
 */
#include "sdk/tracking/body_tracking_context.h"

namespace tracking {

namespace {

constexpr kyxAvatar2Transform kIdentity{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};

kyxAvatar2TrackingState initialState() {
  // Zeroed transforms would have zero scale and no valid rotation, hence the identities below.
  kyxAvatar2TrackingState state{};
  state.headsetTransform = kIdentity;
  state.controllerTransforms[0] = kIdentity;
  state.controllerTransforms[1] = kIdentity;
  state.input.controllerType = -1;
  state.input.controllerInactive[0] = 3;
  state.input.controllerInactive[1] = 3;
  state.handScales[0] = 1.0f;
  state.handScales[1] = 1.0f;
  return state;
}

}  // namespace

BodyTrackingContext::BodyTrackingContext(const kyxAvatar2TrackingDataContext& record)
    : record_(record), state_(initialState()) {}

void BodyTrackingContext::update() {
  // A null callback or a false return makes the getters answer null until an update succeeds.
  stateValid_ = record_.trackingStateCallback != nullptr && record_.trackingStateCallback(&state_, record_.context);
}

}  // namespace tracking
