// The kyxBody_ exports about the library itself: version, start-up and statuses.
#include "kyx_body.h"

#include "bodyapi/body_status.h"

extern "C" {

const char* kyxBody_GetVersion(int32_t* major, int32_t* minor, int32_t* patch) {
  if (major) *major = 2;
  if (minor) *minor = 0;
  if (patch) *patch = 0;
  return "2.0.0";
}

kyxBodyStatus kyxBody_Initialize(void) { return KYXBody::kStatusSuccess; }

const char* kyxBody_GetStatusOrigin(kyxBodyStatus status) { return KYXBody::statusOrigin(status); }

const char* kyxBody_GetStatusDescription(kyxBodyStatus status) { return KYXBody::statusDescription(status); }

}  // extern "C"
