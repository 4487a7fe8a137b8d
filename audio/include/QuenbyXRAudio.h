#ifndef QUENBY_XR_AUDIO_H
#define QUENBY_XR_AUDIO_H

/* The flat audio interface: plain C functions over one opaque context. Results are
   0 on success, 2000 when an operation failed, 2001 for an invalid parameter, 2005
   when the context is not initialised, 2017 when an allocation failed, 2018 when a
   mesh operation failed and 2019 for what is unsupported. Refusals are logged under
   the function's own name. Host vectors use x right, y up and -z forward.

   Units: positions, distances and sizes are in host units, which kyxAudio_SetUnitScale
   turns into metres (metres = value x scale; 1 by default); times in seconds, sample
   rates and frequencies in hertz, gains as linear factors unless a function says dB,
   buffer lengths in sample frames.

   Threads: every call that reads or writes the renderer's state takes the context's
   one recursive lock, and the real-time calls (the spatialisation and mix-in of each
   block) hold it for the whole block; setters may therefore come from any thread and
   wait for the block. The plain flag, directivity and dynamic-room setters write one
   value without the lock and take effect from the next block. With flag 0x10 of the
   configuration there is no lock and the host serialises every call itself. Only the
   audio thread should run the real-time calls. The context runs worker pools of its
   own for propagation ("KYXA Update", "KYXA Worker", "KYXA MeshWorker"). */

#include <stdint.h>

#include "QuenbyXRAudioRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

#define QUENBY_XR_AUDIO_EXPORT __attribute__((visibility("default")))

/* A block of count floats aligned to 16 bytes, uninitialised; null for a negative
   count or when memory is short. */
QUENBY_XR_AUDIO_EXPORT float* zq_AllocSamples(int count);
/* Frees a block of zq_AllocSamples; null is ignored. */
QUENBY_XR_AUDIO_EXPORT void zq_FreeSamples(float* buffer);

typedef struct kyxAudioFlatContext kyxAudioFlatContext;

/* What creation and initialisation read (20 bytes). */
typedef struct kyxAudioFlatConfiguration {
  uint32_t size;          /* 20 */
  int32_t MaxNumSources;  /* voice slots, at least 1 */
  int32_t sampleRate;     /* 16000 .. 48000 */
  int32_t bufferLength;   /* frames per block, 128 .. 65536, at most one second */
  uint32_t flags;         /* 0x10: the context runs without its lock */
} kyxAudioFlatConfiguration;

/* Context */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CreateContext(kyxAudioFlatContext** context,
                                                      const kyxAudioFlatConfiguration* configuration);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CreateContextInternal(kyxAudioFlatContext** context,
                                                              const kyxAudioFlatConfiguration* configuration,
                                                              int32_t value);
/* On an initialised context: 2019, logged, and nothing changes (shut it down first). */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_InitializeContext(kyxAudioFlatContext* context,
                                                          const kyxAudioFlatConfiguration* configuration);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ShutdownContext(kyxAudioFlatContext* context);
QUENBY_XR_AUDIO_EXPORT void kyxAudio_DestroyContext(kyxAudioFlatContext* context);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_Enable(kyxAudioFlatContext* context, int32_t index, int32_t value);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_IsEnabled(kyxAudioFlatContext* context, int32_t index, int32_t* value);
QUENBY_XR_AUDIO_EXPORT const char* kyxAudio_GetVersion(int32_t* major, int32_t* minor, int32_t* patch);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetInternalContext(kyxAudioFlatContext* context, void** renderer);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetUnitScale(kyxAudioFlatContext* context, float* scale);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetUnitScale(kyxAudioFlatContext* context, float scale);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetPerformanceCounter(kyxAudioFlatContext* context, int32_t index,
                                                              int64_t* count, double* microseconds);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ResetPerformanceCounter(kyxAudioFlatContext* context, int32_t index);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetSourceUpdatePeriod(kyxAudioFlatContext* context, float seconds);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetPropagationQuality(kyxAudioFlatContext* context, float quality);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetPropagationThreadAffinity(kyxAudioFlatContext* context, uint64_t mask);
QUENBY_XR_AUDIO_EXPORT float* kyxAudio_AllocSamples(int32_t count);
QUENBY_XR_AUDIO_EXPORT void kyxAudio_FreeSamples(float* buffer);

/* Profiler link: an ENet server on a loopback port (2121 unless set). */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetProfilerEnabled(kyxAudioFlatContext* context, int32_t enable);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetProfilerPort(kyxAudioFlatContext* context, uint32_t port);

/* Sound sources (voice slots by index) */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioSourcePos(kyxAudioFlatContext* context, int32_t sound, float x,
                                                          float y, float z);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioSourceVectors(kyxAudioFlatContext* context, int32_t sound, float x,
                                                              float y, float z, float forwardX, float forwardY,
                                                              float forwardZ, float upX, float upY, float upZ);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioSourceRange(kyxAudioFlatContext* context, int32_t sound,
                                                            float rangeMin, float rangeMax);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioSourceRadius(kyxAudioFlatContext* context, int32_t sound,
                                                             float radius);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioSourceAttenuationMode(kyxAudioFlatContext* context, int32_t sound,
                                                                      uint32_t mode, float gain);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioSourceFlags(kyxAudioFlatContext* context, int32_t sound,
                                                            uint32_t flags);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioHrtfIntensity(kyxAudioFlatContext* context, int32_t sound,
                                                              float intensity);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioReflectionsSendLevel(kyxAudioFlatContext* context, int32_t sound,
                                                                     float level);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioReverbSendLevel(kyxAudioFlatContext* context, int32_t sound,
                                                                float level);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetNearFieldDistance(kyxAudioFlatContext* context, int32_t sound,
                                                             float distance);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetSourceDirectEnabled(kyxAudioFlatContext* context, int32_t sound,
                                                               int32_t on);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetSourceDirectivityEnabled(kyxAudioFlatContext* context, int32_t sound,
                                                                    int32_t on);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetSourceDirectivityIntensity(kyxAudioFlatContext* context, int32_t sound,
                                                                      float intensity);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetSourceDirectivityPattern(kyxAudioFlatContext* context, int32_t sound,
                                                                    uint32_t pattern);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetSourceOcclusionStrength(kyxAudioFlatContext* context, int32_t sound,
                                                                   float strength);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAmbiDirectEnabled(kyxAudioFlatContext* context, int32_t sound, int32_t on);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ResetAudioSource(kyxAudioFlatContext* context, int32_t sound);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioSourcePos(kyxAudioFlatContext* context, int32_t sound, float* x,
                                                          float* y, float* z);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioSourceRange(kyxAudioFlatContext* context, int32_t sound,
                                                            float* rangeMin, float* rangeMax);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioSourceRadius(kyxAudioFlatContext* context, int32_t sound,
                                                             float* radius);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioSourceAttenuationMode(kyxAudioFlatContext* context, int32_t sound,
                                                                      int32_t* mode, float* gain);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioSourceFlags(kyxAudioFlatContext* context, int32_t sound,
                                                            uint32_t* flags);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioHrtfIntensity(kyxAudioFlatContext* context, int32_t sound,
                                                              float* intensity);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioReflectionsSendLevel(kyxAudioFlatContext* context, int32_t sound,
                                                                     float* level);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioReverbSendLevel(kyxAudioFlatContext* context, int32_t sound,
                                                                float* level);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetSourceDirectEnabled(kyxAudioFlatContext* context, int32_t sound,
                                                               int32_t* on);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetSourceDirectivityEnabled(kyxAudioFlatContext* context, int32_t sound,
                                                                    int32_t* on);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetSourceDirectivityIntensity(kyxAudioFlatContext* context, int32_t sound,
                                                                      float* intensity);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetSourceDirectivityPattern(kyxAudioFlatContext* context, int32_t sound,
                                                                    uint32_t* pattern);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioSourceOverallGain(kyxAudioFlatContext* context, int32_t sound,
                                                                  float* gain);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioSourceDiffractedPosition(kyxAudioFlatContext* context, int32_t sound,
                                                                         float* x, float* y, float* z);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CalculateSphericalHarmonicProjection(kyxAudioFlatContext* context,
                                                                             int32_t sound, const float* coefficients,
                                                                             float* value);

/* Listener */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetListenerVectors(kyxAudioFlatContext* context, float x, float y, float z,
                                                           float forwardX, float forwardY, float forwardZ, float upX,
                                                           float upY, float upZ);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetListenerVectors(kyxAudioFlatContext* context, float* x, float* y, float* z,
                                                           float* forwardX, float* forwardY, float* forwardZ,
                                                           float* upX, float* upY, float* upZ);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetHeadRadius(kyxAudioFlatContext* context, float radius);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetHeadRadius(kyxAudioFlatContext* context, float* radius);

/* Real time, once per block on the audio thread: each voice, then one mix-in. Status
   of a voice: bit 0 its output ended, bit 1 it was processed. Status of the reverb: 1
   nothing rendered, 2 rendered, plus 1 when its tail ended in this block. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SpatializeMonoSourceLR(kyxAudioFlatContext* context, int32_t sound,
                                                               uint32_t* status, float* left, float* right,
                                                               const float* input);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SpatializeMonoSourceInterleaved(kyxAudioFlatContext* context, int32_t sound,
                                                                        uint32_t* status, float* output,
                                                                        const float* input);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ProcessSharedReverbAmbi(kyxAudioFlatContext* context, uint32_t* status,
                                                                float* ambisonic);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_MixInSharedReverbLR(kyxAudioFlatContext* context, uint32_t* status,
                                                            float* left, float* right);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_MixInSharedReverbInterleaved(kyxAudioFlatContext* context, uint32_t* status,
                                                                     float* output);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_MixInSharedReverbAndAmbiLR(kyxAudioFlatContext* context,
                                                                   const float* ambisonic, uint32_t* status,
                                                                   float* left, float* right);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_MixInSharedReverbAndInterleavedAmbi(kyxAudioFlatContext* context,
                                                                            const float* ambisonic, uint32_t* status,
                                                                            float* output);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ProcessQuadBinaural(const float* front, const float* right, const float* back,
                                                            const float* left, float forwardX, float forwardY,
                                                            float forwardZ, int32_t frames, float* output);

/* Reflection model (0 static box, 1 dynamic room, 2 automatic, 3 propagation) and the
   room-model updates */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetReflectionModel(kyxAudioFlatContext* context, uint32_t model);
/* Under the context's lock. With propagation on, the audio thread runs it at the start
   of each frame; a host may call it as well from any thread. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_UpdateRoomModelAsync(kyxAudioFlatContext* context, int32_t unused0,
                                                             int32_t unused1);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_UpdateRoomModelBlocking(kyxAudioFlatContext* context);
/* Holds the context's lock for the whole update (and so does kyxAudio_UpdateRoomModelBlocking,
   which calls it): it rebuilds the internal scene that the dynamic room (model 1) casts its
   rays into and steps the room analyzer, and the audio thread's blocks wait for it. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_UpdateRoomModelBlockingNonRealTime(kyxAudioFlatContext* context,
                                                                           float elapsedSeconds);

/* The simple box-room record (40 bytes). */
typedef struct kyxAudioBoxRoomParameters {
  uint32_t size; /* 40 */
  float reflectNegX, reflectPosX, reflectPosY, reflectNegY, reflectHostPosZ, reflectHostNegZ;
  float width, height, depth;
} kyxAudioBoxRoomParameters;

/* The advanced box-room record (128 bytes): four band reflections per wall. */
typedef struct kyxAudioAdvancedBoxRoomParameters {
  uint32_t size; /* 128 */
  float bandsNegX[4], bandsPosX[4], bandsPosY[4], bandsNegY[4], bandsHostPosZ[4], bandsHostNegZ[4];
  float width, height, depth;
  uint32_t lockToListener; /* not 0: the box follows the listener */
  float position[3];       /* room centre, host coordinates */
} kyxAudioAdvancedBoxRoomParameters;

/* The dynamic room's ray caster: origin and direction (host units and axes) in, the
   hit point, its normal and four band reflections out (zero for a miss). */
typedef void (*kyxAudioRaycastCallback)(const float origin[3], const float direction[3], float hit[3],
                                        float normal[3], float bands[4], void* userData);

/* A head-related data set built by the host (176 bytes): the 120 header bytes of a
   legacy data-set block, then pointers to its arrays. T = floor(sampleRate x
   0.0026666666) taps per response, T2 = floor(sampleRate x 0.0053333333) values
   reserved per curve, N = (shOrder + 1)^2 coefficients, I = the sum of the ring
   sizes. Registration copies the record but borrows the arrays: they stay the
   host's, must stay alive and unchanged for as long as the context lives, and are
   never freed by the library. The header words, extraLength, extra and the
   reserved fields are not read; the elevations are used as given. */
typedef struct kyxAudioHRTFDataSet {
  uint32_t headerSize;   /* 120 in a legacy block */
  uint32_t magic;        /* 0x4B797848 in a legacy block */
  uint32_t secondMagic;  /* 0xCAFEF00D in a legacy block */
  uint32_t version;      /* 5 in a legacy block */
  int32_t symmetric;     /* 1: rings cover 360 degrees; else 0 .. 180, mirrored */
  int32_t sampleRate;    /* 16000 .. 48000 */
  int32_t shOrder;       /* 1 .. 9 */
  int32_t shLength;      /* values used of each curve, 0 .. T2 */
  int32_t extraLength;   /* values per curve of extra */
  float minElevation;    /* degrees */
  float maxElevation;    /* degrees */
  uint8_t reserved0[8];
  int32_t ringCount;     /* 1 .. 359 */
  uint8_t reserved1[56];
  uint64_t reserved2;
  const int32_t* ringSizes;    /* ringCount directions per ring, each at least 1, I below 1048576 */
  const float* responses;      /* per direction a left and a right response of T taps */
  const int32_t* delays;       /* per direction a left and a right onset in samples, none negative */
  const float* shData;         /* per ear (left first) N curves of T2 values */
  const float* extra;          /* per ear N curves of extraLength values; may be null */
  const float* ringElevations; /* ringCount degrees, ascending, within -90 .. 90 */
  uint64_t reserved3;
} kyxAudioHRTFDataSet;

/* Room, reverb and HRTF settings */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetSimpleBoxRoomParameters(kyxAudioFlatContext* context,
                                                                   const kyxAudioBoxRoomParameters* room);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetSimpleBoxRoomParameters(kyxAudioFlatContext* context,
                                                                   kyxAudioBoxRoomParameters* room);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAdvancedBoxRoomParameters(kyxAudioFlatContext* context,
                                                                     const kyxAudioAdvancedBoxRoomParameters* room);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAdvancedBoxRoomParameters(kyxAudioFlatContext* context,
                                                                     kyxAudioAdvancedBoxRoomParameters* room);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAdvancedBoxRoomParametersUnity(kyxAudioFlatContext* context, float width,
                                                                          float height, float depth,
                                                                          uint8_t lockToListener, float x, float y,
                                                                          float z, const float* bandReflections);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetRoomDimensions(kyxAudioFlatContext* context, float* extents,
                                                          float* reflections, float* position);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetRoomClutterFactor(kyxAudioFlatContext* context, const float* factors);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetRoomClutterFactor(kyxAudioFlatContext* context, float* factors);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetReflectionBounceCount(kyxAudioFlatContext* context, uint32_t count);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetRenderMode(kyxAudioFlatContext* context, int32_t mode);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetRenderMode(kyxAudioFlatContext* context, int32_t* mode);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetDynamicRoomRaysPerSecond(kyxAudioFlatContext* context, int32_t rays);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetDynamicRoomInterpSpeed(kyxAudioFlatContext* context, float speed);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetDynamicRoomMaxWallDistance(kyxAudioFlatContext* context, float distance);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetDynamicRoomRaysRayCacheSize(kyxAudioFlatContext* context, int32_t size);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AssignRaycastCallback(kyxAudioFlatContext* context,
                                                              kyxAudioRaycastCallback callback, void* userData);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetRaycastHits(kyxAudioFlatContext* context, float* points, float* normals,
                                                       int32_t count);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetSharedReverbWetLevel(kyxAudioFlatContext* context, float level);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetSharedReverbWetLevel(kyxAudioFlatContext* context, float* level);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetDiffractionOrder(kyxAudioFlatContext* context, uint32_t order);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_LoadHRTFDataSet(kyxAudioFlatContext* context, const char* path,
                                                        int32_t* index);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_LoadHRTFDataSetMemory(kyxAudioFlatContext* context, const void* data,
                                                              int64_t byteCount, int32_t* index);
/* Registers a host-built data set without copying its arrays (see
   kyxAudioHRTFDataSet); 2001 for a missing argument or array, a number out of
   range, an empty ring or a negative delay. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_RegisterHRTFDataSet(kyxAudioFlatContext* context,
                                                            const kyxAudioHRTFDataSet* set, int32_t* index);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetHRTFDataSetIndex(kyxAudioFlatContext* context, int32_t index);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetHRTFDataSetIRCount(kyxAudioFlatContext* context, int32_t index,
                                                              int32_t* count);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetHRTFInterpolationMode(kyxAudioFlatContext* context, int32_t mode,
                                                                  int32_t scheme);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetHRTFInterpolationMode(kyxAudioFlatContext* context, int32_t* mode,
                                                                  int32_t* scheme);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetHRTFModeSphericalHarmonicsEnabled(int32_t enabled);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetHRTFSphericalHarmonicsOrder(int32_t order);

/* Ambisonic streams: format 0 is first order W, X, Y, Z with W scaled by 1.4142135,
   format 1 ACN order with SN3D normalisation; orders 1 to 8, (order + 1)^2 channels.
   A stream must be destroyed before its context. */
typedef struct kyxAudioAmbisonicStream kyxAudioAmbisonicStream;
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CreateAmbisonicStream(kyxAudioFlatContext* context, int32_t sampleRate,
                                                              int32_t blockLength, int32_t format, int32_t order,
                                                              kyxAudioAmbisonicStream** stream);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_DestroyAmbisonicStream(kyxAudioAmbisonicStream* stream);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ResetAmbisonicStream(kyxAudioAmbisonicStream* stream);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAmbisonicOrientation(kyxAudioAmbisonicStream* stream, float forwardX,
                                                                float forwardY, float forwardZ, float upX, float upY,
                                                                float upZ);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAmbisonicOrientation(kyxAudioAmbisonicStream* stream, float* forwardX,
                                                                float* forwardY, float* forwardZ, float* upX,
                                                                float* upY, float* upZ);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAmbisonicRenderMode(kyxAudioAmbisonicStream* stream, int32_t mode);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAmbisonicRenderMode(kyxAudioAmbisonicStream* stream, int32_t* mode);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ProcessAmbisonicStreamInterleaved(kyxAudioFlatContext* context,
                                                                          kyxAudioAmbisonicStream* stream,
                                                                          const float* input, float* output,
                                                                          int32_t frames);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ProcessNoninterleavedAmbisonicStreamLR(kyxAudioFlatContext* context,
                                                                               kyxAudioAmbisonicStream* stream,
                                                                               const float* input, float* left,
                                                                               float* right, int32_t frames);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ProcessAmbisonicStreamInternalLR(kyxAudioFlatContext* context,
                                                                         kyxAudioAmbisonicStream* stream,
                                                                         const float* input, float* output,
                                                                         float* secondOutput, int32_t frames,
                                                                         int32_t inputStride, int32_t interleaved);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_MonoToAmbisonic(const float* input, float x, float y, float z, int32_t format,
                                                        int32_t order, float* output, int32_t frames);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAmbisonicReflectionOrder(kyxAudioFlatContext* context, int32_t order);

/* Spectrum analyzer: Hamming-windowed frames of a transform size (a multiple of 32
   whose quarter factors into 2, 3 and 5), averaged per channel. */
typedef struct kyxAudioSpectrumAnalyzer kyxAudioSpectrumAnalyzer;
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CreateSpectrumAnalyzer(int32_t channels, int32_t fftSize, int32_t overlap,
                                                               kyxAudioSpectrumAnalyzer** analyzer);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_DestroySpectrumAnalyzer(kyxAudioSpectrumAnalyzer* analyzer);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ResetSpectrumAnalyzer(kyxAudioSpectrumAnalyzer* analyzer);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SpectrumAnalyzerProcessBufferInterleaved(kyxAudioSpectrumAnalyzer* analyzer,
                                                                                 const float* input, int32_t frames,
                                                                                 int32_t channels);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SpectrumAnalyzerGetSpectrumInterleaved(kyxAudioSpectrumAnalyzer* analyzer,
                                                                               float* magnitudes);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SpectrumAnalyzerGetSpectrumAmbisonic(kyxAudioSpectrumAnalyzer* analyzer,
                                                                             const float* coefficients,
                                                                             float* magnitudes);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SpectrumAnalyzerCalculateAmbisonicCoefficients(
    kyxAudioSpectrumAnalyzer* analyzer, float x, float y, float z, int32_t order, float* coefficients);

/* Acoustic geometry, materials and control volumes in the context's scene. */
typedef struct kyxAudioFlatGeometry kyxAudioFlatGeometry;
typedef struct kyxAudioFlatControlVolume kyxAudioFlatControlVolume;

/* How an uploaded mesh is simplified (40 bytes). */
typedef struct kyxAudioFlatSimplificationParameters {
  uint64_t size;        /* 40 */
  uint32_t flags;       /* bit 0 simplify, bit 1 diffraction data */
  float unitScale;
  float firstLimit;     /* not negative */
  float angleDegrees;   /* 0 .. 180 */
  float secondLimit;    /* not negative */
  float thirdLimit;     /* not negative */
  uint64_t reserved;
} kyxAudioFlatSimplificationParameters;

/* Scene geometry. Create and Destroy take the context's lock but never hold it while
   they wait for an update stage: while a stage runs they leave the lock and wait. The
   Upload calls run outside the context's lock, one at a time per context, so that
   blocks go on while a mesh is prepared. Creating the first geometry switches the
   context from the box room to propagation over the geometries at the next block
   (with reflection model 2); destroying the last switches it back. A geometry is a
   mesh placed by a 4 x 4 column-major transform (16 floats; the last row is ignored).
   The Upload calls replace the mesh: from a kyxAudioMesh record or from arrays
   (vertexCount vertices of vertexType at vertexStride bytes from vertexOffset,
   indexCount indices of indexType from indexOffset, groupCount groups naming each
   group's material), as given or simplified by the parameters (2001 for parameters
   outside their ranges). GetSimplifiedMesh copies the mesh the engine traces: *vertexCount
   counts vertices (three floats each) and *indexCount counts triangles (three uint32_t
   indices each, so the index buffer holds 3 x *indexCount elements); each is the
   buffer's capacity on the way in and the number copied on the way out, and a null
   buffer gives the stored number. The
   mesh files and serializer calls write and read the engine's own mesh format, the Obj
   call a Wavefront OBJ text. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CreateAudioGeometry(kyxAudioFlatContext* context,
                                                            kyxAudioFlatGeometry** geometry);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_DestroyAudioGeometry(kyxAudioFlatGeometry* geometry);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryUploadMesh(kyxAudioFlatGeometry* geometry,
                                                                const kyxAudioMesh* mesh);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryUploadMeshArrays(
    kyxAudioFlatGeometry* geometry, const void* vertices, uint64_t vertexOffset, uint64_t vertexCount,
    uint64_t vertexStride, int32_t vertexType, const void* indices, uint64_t indexOffset, uint64_t indexCount,
    int32_t indexType, const kyxAudioMeshGroup* groups, uint64_t groupCount);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryUploadSimplifiedMesh(
    kyxAudioFlatGeometry* geometry, const kyxAudioMesh* mesh, const kyxAudioFlatSimplificationParameters* parameters);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryUploadSimplifiedMeshArrays(
    kyxAudioFlatGeometry* geometry, const void* vertices, uint64_t vertexOffset, uint64_t vertexCount,
    uint64_t vertexStride, int32_t vertexType, const void* indices, uint64_t indexOffset, uint64_t indexCount,
    int32_t indexType, const kyxAudioMeshGroup* groups, uint64_t groupCount,
    const kyxAudioFlatSimplificationParameters* parameters);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometrySetTransform(kyxAudioFlatGeometry* geometry,
                                                                  const float* matrix);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryGetTransform(kyxAudioFlatGeometry* geometry, float* matrix);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryGetSimplifiedMesh(kyxAudioFlatGeometry* geometry,
                                                                       float* vertices, uint32_t* vertexCount,
                                                                       uint32_t* indices, uint32_t* indexCount);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryWriteMeshFile(kyxAudioFlatGeometry* geometry, const char* path);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryReadMeshFile(kyxAudioFlatGeometry* geometry, const char* path);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryWriteMeshFileObj(kyxAudioFlatGeometry* geometry,
                                                                      const char* path);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryWriteMeshData(kyxAudioFlatGeometry* geometry,
                                                                   const kyxAudioSerializer* serializer);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryReadMeshData(kyxAudioFlatGeometry* geometry,
                                                                  const kyxAudioSerializer* serializer);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryReadMeshMemory(kyxAudioFlatGeometry* geometry, const void* data,
                                                                    uint64_t byteCount);
/* Materials: per-band curves of property KYX_AUDIO_MATERIAL_ABSORPTION,
   _TRANSMISSION or _SCATTERING (0 to 2), each a value 0 to 1 set at a frequency in
   hertz; Reset clears one curve. Control volumes: a box (its three sizes in host units)
   placed by a 4 x 4 column-major transform, with fade distances and two curves
   (property 0 and 1) set the same way. The control-volume calls take the context's lock;
   Create, Destroy and the setters wait for an update stage as the geometries' Create does. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CreateAudioMaterial(kyxAudioFlatContext* context, kyxAudioMaterial* material);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_DestroyAudioMaterial(kyxAudioMaterial material);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioMaterialSetFrequency(kyxAudioMaterial material, int32_t property,
                                                                  float frequency, float value);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioMaterialGetFrequency(kyxAudioMaterial material, int32_t property,
                                                                  float frequency, float* value);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioMaterialReset(kyxAudioMaterial material, int32_t property);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CreateControlVolume(kyxAudioFlatContext* context,
                                                            kyxAudioFlatControlVolume** volume);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_DestroyControlVolume(kyxAudioFlatControlVolume* volume);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeSetEnabled(kyxAudioFlatControlVolume* volume, int32_t enabled);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeGetEnabled(kyxAudioFlatControlVolume* volume, int32_t* enabled);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeSetTransform(kyxAudioFlatControlVolume* volume,
                                                                  const float* matrix);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeGetTransform(kyxAudioFlatControlVolume* volume, float* matrix);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeSetBox(kyxAudioFlatControlVolume* volume, float x, float y,
                                                            float z);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeGetBox(kyxAudioFlatControlVolume* volume, float* x, float* y,
                                                            float* z);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeSetFadeDistance(kyxAudioFlatControlVolume* volume, float a,
                                                                     float b, float c);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeGetFadeDistance(kyxAudioFlatControlVolume* volume, float* a,
                                                                     float* b, float* c);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeSetFrequency(kyxAudioFlatControlVolume* volume, int32_t property,
                                                                  float frequency, float value);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeReset(kyxAudioFlatControlVolume* volume, int32_t property);

/* Scene impulse-response sets in the context's scene; a new set starts disabled. */
typedef struct kyxAudioFlatSceneIR kyxAudioFlatSceneIR;
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_InitializeAudioSceneIRParameters(kyxAudioSceneIRParameters* parameters);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CreateAudioSceneIR(kyxAudioFlatContext* context, kyxAudioFlatSceneIR** set);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_DestroyAudioSceneIR(kyxAudioFlatSceneIR* set);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRSetEnabled(kyxAudioFlatSceneIR* set, int32_t enabled);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRGetEnabled(kyxAudioFlatSceneIR* set, int32_t* enabled);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRGetStatus(kyxAudioFlatSceneIR* set, uint32_t* status);
/* Computes the set over the context's scene (null parameters: the defaults). */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRCompute(kyxAudioFlatSceneIR* set,
                                                            const kyxAudioSceneIRParameters* parameters);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRComputeCustomPoints(kyxAudioFlatSceneIR* set, const float* points,
                                                                        uint64_t count,
                                                                        const kyxAudioSceneIRParameters* parameters);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRGetPointCount(kyxAudioFlatSceneIR* set, uint64_t* count);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRGetPoints(kyxAudioFlatSceneIR* set, float* points,
                                                              uint64_t capacity);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRSetTransform(kyxAudioFlatSceneIR* set, const float* matrix);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRGetTransform(kyxAudioFlatSceneIR* set, float* matrix);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRWriteFile(kyxAudioFlatSceneIR* set, const char* path);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRReadFile(kyxAudioFlatSceneIR* set, const char* path);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRReadMemory(kyxAudioFlatSceneIR* set, const void* data,
                                                               uint64_t byteCount);

/* The engine's native audio plug-in interface (API version 0x10300): the records the
   engine and the plug-in exchange. */
typedef struct UnityAudioEffectState UnityAudioEffectState;
typedef int (*UnityAudioEffectCallback)(UnityAudioEffectState* state);
typedef int (*UnityAudioEffectProcessCallback)(UnityAudioEffectState* state, float* input, float* output,
                                               unsigned int frames, int inputChannels, int outputChannels);
typedef int (*UnityAudioEffectSetPositionCallback)(UnityAudioEffectState* state, unsigned int position);
typedef int (*UnityAudioEffectSetFloatCallback)(UnityAudioEffectState* state, int index, float value);
typedef int (*UnityAudioEffectGetFloatCallback)(UnityAudioEffectState* state, int index, float* value,
                                                char* valueText);
typedef int (*UnityAudioEffectGetBufferCallback)(UnityAudioEffectState* state, const char* name, float* buffer,
                                                 int samples);
typedef int (*UnityAudioEffectDistanceAttenuationCallback)(UnityAudioEffectState* state, float distance,
                                                           float attenuationIn, float* attenuationOut);

typedef struct UnityAudioParameterDefinition { /* 64 bytes */
  char name[16];
  char unit[16];
  const char* description;
  float min, max, defaultval, displayscale, displayexponent;
} UnityAudioParameterDefinition;

typedef struct UnityAudioEffectDefinition { /* 136 bytes */
  uint32_t structsize;
  uint32_t paramstructsize;
  uint32_t apiversion;
  uint32_t pluginversion;
  uint32_t channels; /* not used */
  uint32_t numparameters;
  uint64_t flags; /* 2 spatializer, 4 ambisonic decoder */
  char name[32];
  UnityAudioEffectCallback create;
  UnityAudioEffectCallback release;
  UnityAudioEffectCallback reset;
  UnityAudioEffectProcessCallback process;
  UnityAudioEffectSetPositionCallback setposition;
  UnityAudioParameterDefinition* paramdefs;
  UnityAudioEffectSetFloatCallback setfloatparameter;
  UnityAudioEffectGetFloatCallback getfloatparameter;
  UnityAudioEffectGetBufferCallback getfloatbuffer;
} UnityAudioEffectDefinition;

typedef struct UnityAudioSpatializerData {
  float listenermatrix[16]; /* column-major */
  float sourcematrix[16];
  float spatialblend;
  float reverbzonemix;
  float spread;
  float stereopan;
  UnityAudioEffectDistanceAttenuationCallback distanceattenuationcallback;
  float minDistance;
  float maxDistance;
} UnityAudioSpatializerData;

typedef struct UnityAudioAmbisonicData {
  float listenermatrix[16];
  float sourcematrix[16];
  float spatialblend;
  float reverbzonemix;
  float spread;
  float stereopan;
  int32_t ambisonicOutChannels;
} UnityAudioAmbisonicData;

struct UnityAudioEffectState { /* 80 bytes */
  uint32_t structsize;
  uint32_t samplerate;
  uint64_t currdsptick;
  uint64_t prevdsptick;
  float* sidechainbuffer;
  void* effectdata;
  uint32_t flags; /* 2 paused, 4 muted */
  void* internal;
  UnityAudioSpatializerData* spatializerdata;
  uint32_t dspbuffersize;
  uint32_t hostapiversion;
  UnityAudioAmbisonicData* ambisonicdata;
};

/* The plug-in's two effects, "Quenby XR Audio" and "Quenby XR Audio Reflection":
   writes the table's address and returns 2. */
QUENBY_XR_AUDIO_EXPORT int UnityGetAudioEffectDefinitions(UnityAudioEffectDefinition*** definitions);

/* The host scripts' exports over the plug-in's one shared context. */
QUENBY_XR_AUDIO_EXPORT float* QuenbyXRAudio_AllocBuffer(int32_t count, float** buffer);
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_GetMaxNumSpatializedSounds(void);
QUENBY_XR_AUDIO_EXPORT void QuenbyXRAudio_GetVersion(int32_t* major, int32_t* minor, int32_t* patch);
QUENBY_XR_AUDIO_EXPORT void QuenbyXRAudio_SetGlobalVoiceLimit(int32_t limit);
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_SetProfilerEnabled(int32_t enabled);
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_SetProfilerPort(int32_t port);
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_AssignRaycastCallback(kyxAudioRaycastCallback callback,
                                                                         void* userData);
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_CalculateSpectrum(const float* samples, int32_t count,
                                                                     float* magnitudes);
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_GetAmbisonicSourceCount(int32_t* count);
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_GetRaycastHits(float* points, float* normals, int32_t count);
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_GetRoomDimensions(float* extents, float* reflections,
                                                                     float* position);
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_GetSpatialSourceCount(int32_t* count);
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_InitializeInternalContext(int32_t sampleRate,
                                                                             int32_t bufferLength);
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_SetDynamicRoomInterpSpeed(float speed);
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_SetDynamicRoomMaxWallDistance(float distance);
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_SetDynamicRoomRaysPerSecond(int32_t rays);
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_SetDynamicRoomRaysRayCacheSize(int32_t size);
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_SetReflectionModel(int32_t model);
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_UpdateRoomModel(void);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetPluginContext(kyxAudioFlatContext** context, int32_t value);

/* Writer hooks this library does not support: each answers 2019. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_Tamsfield_CloseFileWriters(void);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_Tamsfield_Init(void);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_Tamsfield_IsEnabled(void);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_Tamsfield_SetInputWriterFilePath(void);
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_Tamsfield_SetOutputWriterFilePath(void);
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudioUnity_kyxAudio_Tamsfield_CloseFileWriters(void);
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudioUnity_kyxAudio_Tamsfield_Init(void);
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudioUnity_kyxAudio_Tamsfield_IsEnabled(void);
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudioUnity_kyxAudio_Tamsfield_SetInputWriterFilePath(void);
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudioUnity_kyxAudio_Tamsfield_SetOutputWriterFilePath(void);

#ifdef __cplusplus
}
#endif

#endif
