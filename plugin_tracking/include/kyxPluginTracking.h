#ifndef KYX_PLUGIN_TRACKING_H
#define KYX_PLUGIN_TRACKING_H

/* The headset tracking bridge: binds the headset runtime plug-in "KYXPlugin" and fills
 * provider records whose callbacks the avatar runtime calls once per frame. Call
 * everything from one thread. */

#include <stdbool.h>
#include <stdint.h>

#include "kyxAvatar2TrackingRecords.h"

#if defined(__GNUC__)
#define KYXP_TRACKING_API __attribute__((visibility("default")))
#else
#define KYXP_TRACKING_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Receives every log line that passes the threshold (info and above): level 4 info,
 * 5 warning, 6 and 7 error, 8 fatal. It runs at once, on the thread of the call that
 * logs: the host's kyxpTracking_ call, or the provider callback the avatar runtime makes
 * on its main thread. The bridge has no thread of its own. */
typedef void (*kyxpTrackingLogCallback)(int32_t level, const char* text, void* userData);

/* Binds the plug-in (again, when already bound). Always answers true: a missing plug-in
 * only makes the factories fail. */
KYXP_TRACKING_API bool kyxpTracking_Initialize(kyxpTrackingLogCallback logCallback, void* userData);

/* Unbinds the plug-in; the callbacks of records created before answer false from now on.
 * Answers true when this ended the bridge's logging. */
KYXP_TRACKING_API bool kyxpTracking_Shutdown(void);

/* Each factory fills the host's record with the bridge's callback, or answers false and
 * leaves the record as it was. */
KYXP_TRACKING_API bool kyxpTracking_CreateFaceTrackingContext(kyxAvatar2FacePoseProvider* provider);
KYXP_TRACKING_API bool kyxpTracking_CreateEyeTrackingContext(kyxAvatar2EyePoseProvider* provider);
KYXP_TRACKING_API bool kyxpTracking_CreateHandTrackingContext(kyxAvatar2HandTrackingDataContext* context);

#ifdef __cplusplus
}
#endif

#endif
