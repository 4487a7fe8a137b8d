// Conversions between the caller's coordinate system and the tracker's frame
// (+Y up, +X toward the avatar's left, centimetres), and from the hand frame
// (the axes of coordinate system 1, metres) in which hand-joint data arrives.
#pragma once

#include "bodytracking/tracking_records.h"
#include "kyxBodyRecords.h"

#include <cstdint>

namespace KYXBody {

enum ConversionDirection : int32_t { kToInternal = 0, kFromInternal = 1 };

// Scale is copied unchanged. Systems outside 0-3 are passed through unchanged.
kyxBodyTransform convertTransform(const kyxBodyTransform& in, int32_t system, ConversionDirection direction);
// Hand frame to the API system; scale 1.
kyxBodyTransform convertHandTransform(const float position[3], const float orientation[4], int32_t system);
// The transform in the tracker's frame, scale dropped, confidence 2 (tracked).
KYXBodyTracking::TrackedPose toTrackerInput(const kyxBodyTransform& in, int32_t system);
// A tracker joint in the API system; scale 1.
kyxBodyTransform fromTrackerJoint(const float position[3], const float orientation[4], int32_t system);

}  // namespace KYXBody
