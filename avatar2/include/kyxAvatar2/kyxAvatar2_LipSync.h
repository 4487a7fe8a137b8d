#ifndef KYXAVATAR2_LIP_SYNC_H
#define KYXAVATAR2_LIP_SYNC_H

/* Lip sync: a provider turns microphone audio into viseme weights and a laughter amount
 * through the body library. kyxAvatar2LipSync_FeedAudio may be called from any thread
 * (the one that captures the audio); every other function from the main thread. Do not
 * reconfigure or destroy a provider while a feed on it is in progress; the setters below
 * may run beside a feed (their calls into the body library and the feed's take turns). */

#include <stdint.h>

#include "kyxAvatar2_Export.h"
#include "kyxAvatar2_Tracking.h"
#include "kyxAvatar2_Types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t kyxAvatar2LipSyncMode;
enum {
  kyxAvatar2LipSyncMode_Original = 0,
  kyxAvatar2LipSyncMode_Network = 1,
  kyxAvatar2LipSyncMode_NetworkWithLaughter = 2
};

/* Sample formats of fed audio; stereo is mixed down to mono. */
typedef int32_t kyxAvatar2AudioFormat;
enum {
  kyxAvatar2AudioFormat_Signed16Mono = 0,
  kyxAvatar2AudioFormat_Signed16Stereo = 1,
  kyxAvatar2AudioFormat_Float32Mono = 2,
  kyxAvatar2AudioFormat_Float32Stereo = 3
};

/* 12 bytes. */
typedef struct kyxAvatar2LipSyncProviderConfig {
  kyxAvatar2LipSyncMode mode;
  uint32_t sampleRate; /* samples per second */
  /* sample frames the body library's lip-sync context sizes its audio buffers for (they
   * grow for a longer feed), above 0; 512, as kyxBody_InitBodyOptions sets, suits most */
  uint32_t bufferSize;
} kyxAvatar2LipSyncProviderConfig;

typedef struct kyxAvatar2LipSyncProvider_* kyxAvatar2LipSyncProviderHandle;

/* Creates a lip-sync provider for the config and writes its handle. Loads the body
 * library first when kyxBody_Initialize has not (LibraryLoadFailed when it cannot be
 * loaded); BadParameter for a mode above 2. A handle that is no longer live answers
 * BadParameter in every function below; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LipSync_CreateProvider(const kyxAvatar2LipSyncProviderConfig* config,
                                                                kyxAvatar2LipSyncProviderHandle* visemeContext);
/* Replays the smoothing, laughter amount and switched-off visemes on the new context; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LipSync_ReconfigureProvider(kyxAvatar2LipSyncProviderHandle provider,
                                                                     const kyxAvatar2LipSyncProviderConfig* config);
/* Destroys the provider; no feed on it may be running; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LipSync_DestroyProvider(kyxAvatar2LipSyncProviderHandle provider);
/* Any thread. Hands sampleCount sample frames of the format (a stereo frame is two
 * interleaved values; at most 65536 bytes) to the body library and keeps the viseme
 * weights it answers for the next update. BadParameter for a format outside 0 to 3, Unknown when
 * the body library refuses (its status is logged); any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LipSync_FeedAudio(kyxAvatar2LipSyncProviderHandle provider,
                                                           kyxAvatar2AudioFormat format, const void* data,
                                                           uint32_t sampleCount);
/* amount and smoothing 0 to 100; viseme 0 to 14; BadParameter outside them. The
 * laughter amount, the smoothing, and whether a viseme takes part (Enable, Disable) or
 * is held at an amount (SetViseme). Each waits while a feed is in the body library; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LipSync_SetLaughter(kyxAvatar2LipSyncProviderHandle provider,
                                                             uint32_t amount);
/* Sets how much the weights are smoothed, 0 (none) to 100; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LipSync_SetSmoothing(kyxAvatar2LipSyncProviderHandle provider,
                                                              uint32_t smoothing);
/* Lets viseme 0 to 14 take part in the weights again; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LipSync_EnableViseme(kyxAvatar2LipSyncProviderHandle provider,
                                                              uint32_t viseme);
/* Keeps viseme 0 to 14 out of the weights; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LipSync_DisableViseme(kyxAvatar2LipSyncProviderHandle provider,
                                                               uint32_t viseme);
/* Holds viseme 0 to 14 at an amount of 0 to 100; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LipSync_SetViseme(kyxAvatar2LipSyncProviderHandle provider,
                                                           uint32_t viseme, uint32_t amount);
/* Fills a record to bind with kyxAvatar2Tracking_SetLipSyncContext; it does not keep the
 * provider alive; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LipSync_InitializeContext(kyxAvatar2LipSyncProviderHandle provider,
                                                                   kyxAvatar2LipSyncContext* lipSyncContext);

#ifdef __cplusplus
}
#endif

#endif
