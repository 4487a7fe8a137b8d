#pragma once

#include "tracking/tracking_records.h"

namespace tracking {

// What one of the runtime's own body-tracking providers keeps for a record it issued.
struct BodyProviderData {
  kyxAvatar2HandTrackingState handTrackingState{};
};

// The records the runtime's own body-tracking providers issue, with their data. A
// record is found only by exactly the fields it was issued with. Main thread only.
void registerBodyProviderData(const kyxAvatar2TrackingDataContext& record, BodyProviderData* data);
void unregisterBodyProviderData(const kyxAvatar2TrackingDataContext& record);
// Null for a record no provider issued.
BodyProviderData* findBodyProviderData(const kyxAvatar2TrackingDataContext& record);
const kyxAvatar2HandTrackingState* findBodyHandTrackingState(const kyxAvatar2TrackingDataContext& record);

}  // namespace tracking
