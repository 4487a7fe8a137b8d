#ifndef QUENBY_XR_AUDIO_RECORDS_H
#define QUENBY_XR_AUDIO_RECORDS_H

/* Records that the geometric engine's interfaces exchange with the host. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Feature switches of a geometric context. */
typedef uint32_t kyxAudioContextFlags;

/* Set: the context's update and worker pools wait for the initialise call. */
#define KYX_AUDIO_CONTEXT_DEFER_POOLS 0x2000000u
#define KYX_AUDIO_CONTEXT_DEFAULT_FLAGS 0x0D7859FFu

/* Numbers of the context properties, exchanged as floats. */
typedef int32_t kyxAudioContextProperty;

/* What a geometric context reads once, when it is built. */
typedef struct kyxAudioContextConfiguration {
  kyxAudioContextFlags flags;
  uint64_t sampleRate; /* hertz */
  uint64_t firstCount;
  uint64_t reserved0;
  uint64_t reserved1;
  uint64_t secondCount;
  uint64_t thirdCount;
  float axes[3][3]; /* rows of the axis matrix */
} kyxAudioContextConfiguration;

#ifdef __cplusplus
}
#endif

#endif
