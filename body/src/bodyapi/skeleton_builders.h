// The skeleton records, built from the tracker's calibration record: the rest pose of
// the body joints (root on the ground, unrotated) and the hands' rest tables.
#pragma once

#include "bodytracking/tracking_records.h"
#include "kyxBodyRecords.h"

#include <cstdint>

namespace KYXBody {

void buildSkeleton(const KYXBodyTracking::BodyCalibInfo& calibration, int32_t system, float handScale,
                   kyxBodySkeleton& out);
void buildSkeletonV2(const KYXBodyTracking::BodyCalibInfo& calibration, int32_t system, float handScale,
                     kyxBodySkeletonV2& out);
void buildFullBodySkeleton(const KYXBodyTracking::BodyCalibInfo& calibration, int32_t system, float handScale,
                           kyxBodyFullBodySkeleton& out);
void buildSkeletonV3(const KYXBodyTracking::BodyCalibInfo& calibration, int32_t system, float handScale,
                     kyxBodySkeletonV3& out);

}  // namespace KYXBody
