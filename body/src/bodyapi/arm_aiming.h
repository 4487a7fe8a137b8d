// Turns the shoulders and forearms of a tracker pose so that each points its bone axis
// at the next joint (positions stay).
#pragma once

#include "bodytracking/tracking_records.h"

namespace KYXBody {

void aimQuorvexArms(KYXBodyTracking::BodyPoseOutput& pose);

}  // namespace KYXBody
