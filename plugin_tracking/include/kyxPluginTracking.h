#ifndef KYX_PLUGIN_TRACKING_H
#define KYX_PLUGIN_TRACKING_H

/* The headset tracking bridge: binds the headset runtime plug-in "KYXPlugin" and fills
 * provider records whose callbacks the avatar runtime calls once per frame.
 *
 * Threads: nothing is locked. Call every function from one thread, the host's thread
 * on which the avatar runtime also calls the providers' callbacks (its main thread),
 * never from two threads at once. Each line below names this rule. Thread words: "the
 * host's thread". */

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

/* Binds the plug-in (again, when already bound: the old binding and logging end first)
 * and starts the logging, to logCallback or, when it is null, to standard output. Always
 * answers true: a missing plug-in only makes the factories fail; the host's thread. */
KYXP_TRACKING_API bool kyxpTracking_Initialize(kyxpTrackingLogCallback logCallback, void* userData);

/* Unbinds the plug-in; the callbacks of records created before answer false from now on.
 * Answers true when this ended the bridge's logging, false when it was not started; the
 * host's thread. */
KYXP_TRACKING_API bool kyxpTracking_Shutdown(void);

/* Each factory fills the host's record with the bridge's callback, or answers false,
 * logged, and leaves the record as it was: for a null record, before kyxpTracking_Initialize
 * or after kyxpTracking_Shutdown, and when the plug-in is missing, lacks a function the
 * callback needs or reports itself not initialised. */

/* The face provider; also false for a plug-in older than 1.76.0; the host's thread. */
KYXP_TRACKING_API bool kyxpTracking_CreateFaceTrackingContext(kyxAvatar2FacePoseProvider* provider);
/* The eye provider (as above); the host's thread. */
KYXP_TRACKING_API bool kyxpTracking_CreateEyeTrackingContext(kyxAvatar2EyePoseProvider* provider);
/* The hand-tracking provider (as above); the host's thread. */
KYXP_TRACKING_API bool kyxpTracking_CreateHandTrackingContext(kyxAvatar2HandTrackingDataContext* context);

#ifdef __cplusplus
}
#endif

#endif
