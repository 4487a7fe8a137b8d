// The C interface. Nothing thrown inside reaches the host: a failure answers false.
#include "Tracking.h"
#include "guarded.h"

using tracking::guarded;

extern "C" {

KYXP_TRACKING_API bool kyxpTracking_Initialize(kyxpTrackingLogCallback logCallback, void* userData) {
  return guarded([&] { return tracking::initialize(logCallback, userData); });
}

KYXP_TRACKING_API bool kyxpTracking_Shutdown(void) {
  return guarded([] { return tracking::shutdown(); });
}

KYXP_TRACKING_API bool kyxpTracking_CreateFaceTrackingContext(kyxAvatar2FacePoseProvider* provider) {
  return guarded([&] { return tracking::createFaceTrackingContext(provider); });
}

KYXP_TRACKING_API bool kyxpTracking_CreateEyeTrackingContext(kyxAvatar2EyePoseProvider* provider) {
  return guarded([&] { return tracking::createEyeTrackingContext(provider); });
}

KYXP_TRACKING_API bool kyxpTracking_CreateHandTrackingContext(kyxAvatar2HandTrackingDataContext* context) {
  return guarded([&] { return tracking::createHandTrackingContext(context); });
}

}  // extern "C"
