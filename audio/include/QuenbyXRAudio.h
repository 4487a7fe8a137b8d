#ifndef QUENBY_XR_AUDIO_H
#define QUENBY_XR_AUDIO_H

#ifdef __cplusplus
extern "C" {
#endif

#define QUENBY_XR_AUDIO_EXPORT __attribute__((visibility("default")))

/* A block of count floats aligned to 16 bytes, uninitialised; null for a negative
   count or when memory is short. */
QUENBY_XR_AUDIO_EXPORT float* zq_AllocSamples(int count);
/* Frees a block of zq_AllocSamples; null is ignored. */
QUENBY_XR_AUDIO_EXPORT void zq_FreeSamples(float* buffer);

#ifdef __cplusplus
}
#endif

#endif
