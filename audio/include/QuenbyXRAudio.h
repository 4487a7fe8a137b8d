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

   Threads: the calls marked "lock" in their line take the context's one recursive
   lock, and the real-time calls (the spatialisation and mix-in of each block) hold it
   for the whole block; those calls may therefore come from any thread and wait for the
   block. Of the calls marked "no lock", those on a context read or write single values
   taken at the next block, and those on a geometry, material or scene impulse-response
   set rely on the geometric engine's own synchronisation. With flag 0x10 of the
   configuration there is no lock and the host serialises every call itself. Only the
   audio thread should run the real-time calls.
   The context runs worker pools of its own for propagation ("KYXA Update", "KYXA
   Worker", "KYXA MeshWorker").
   Each line below names its rule in these words, here and in QuenbyXRAudioObjects.h.
   Thread words: "lock", "no lock", "any thread", "the audio thread".

   Each function's line says what it does and its answers to bad input. The calls on a
   voice slot (int32_t sound) first refuse a null context (2001), a context not
   initialised (2005) and a slot outside 0 .. MaxNumSources - 1 (2001), and the
   getters among them a null output (2001); their lines name only what comes after. */

#include <stdint.h>

#include "QuenbyXRAudioRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

#define QUENBY_XR_AUDIO_EXPORT __attribute__((visibility("default")))

/* A block of count floats aligned to 16 bytes, uninitialised (count 0: one float); null for a negative count or when
   memory is short; any thread. */
QUENBY_XR_AUDIO_EXPORT float* zq_AllocSamples(int count);
/* Frees a block of zq_AllocSamples; null is ignored; any thread. */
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
/* Creates a context into *context; given a configuration it also initialises it (kyxAudio_InitializeContext then
   serves a context created without one, or one shut down). 2001 for a null context pointer; a refused configuration
   answers kyxAudio_InitializeContext's code with *context already written: destroy it; any thread. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CreateContext(kyxAudioFlatContext** context,
                                                      const kyxAudioFlatConfiguration* configuration);
/* kyxAudio_CreateContext; value is not read; any thread. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CreateContextInternal(kyxAudioFlatContext** context,
                                                              const kyxAudioFlatConfiguration* configuration,
                                                              int32_t value);
/* Initialises a context created without a configuration, or again after kyxAudio_ShutdownContext: the voice slots,
   blocks and renderer (flag 0x10 first removes the lock); lock. 2001 for a null argument, a size other than 20, no
   voice slot, a rate outside 16000 .. 48000 or a block outside 128 .. 65536 frames or longer than one second. On an
   initialised context: 2019, logged, and nothing changes (shut it down first). */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_InitializeContext(kyxAudioFlatContext* context,
                                                          const kyxAudioFlatConfiguration* configuration);
/* Releases what initialisation built, so that the context can be initialised again; lock. Answers 0, also for a null
   or uninitialised context. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ShutdownContext(kyxAudioFlatContext* context);
/* Shuts the context down when initialised and frees it with its geometric scene; a null context is logged and
   ignored. No call on a context may overlap its destroy: a host ends its upload threads first; lock. */
QUENBY_XR_AUDIO_EXPORT void kyxAudio_DestroyContext(kyxAudioFlatContext* context);
/* The switches of kyxAudio_Enable and kyxAudio_IsEnabled, all off at creation but 10. A room given as geometry stays
   dry until KYX_AUDIO_FLAT_SWITCH_RAY_TRACED is on, with _REFLECTIONS or _REVERB; and a loop that renders faster
   than real time steps the propagation itself: kyxAudio_UpdateRoomModelBlockingNonRealTime every few blocks. */
#define KYX_AUDIO_FLAT_SWITCH_STORED_1 1          /* stored and reported only */
#define KYX_AUDIO_FLAT_SWITCH_REFLECTIONS 2       /* early reflections: the box room's, or propagated ones */
/* At the defaults a voice 2 m away in a small box room (6 x 3 x 4 m, walls 0.8) hears its tail about 40 dB under its
   direct sound (about 35 dB with the voice ahead); the wet level and the voice's reverb send raise it in proportion
   to their linear values, as do more reflective walls and less clutter. */
#define KYX_AUDIO_FLAT_SWITCH_REVERB 3            /* late reverb (and the box room at most 6 bounces) */
#define KYX_AUDIO_FLAT_SWITCH_JITTER 4            /* jittered box reflections; also the tracers' fixed seeds */
#define KYX_AUDIO_FLAT_SWITCH_COUNTERS 5          /* performance counters (kyxAudio_GetPerformanceCounter) */
#define KYX_AUDIO_FLAT_SWITCH_REFUSED_6 6         /* refused: kyxAudio_Enable answers 2001, IsEnabled writes 0 */
#define KYX_AUDIO_FLAT_SWITCH_STORED_7 7          /* stored and reported only */
#define KYX_AUDIO_FLAT_SWITCH_DIFFRACTION 8       /* propagation around edges; voices heard from where it bends */
/* While switch 9 is on and blocks render with geometry, the propagation's update thread ("KYXA Update") keeps
   tracing, adapting its effort to the time it has: it takes close to one processor whenever it can get one.
   Budget a core for it. */
#define KYX_AUDIO_FLAT_SWITCH_RAY_TRACED 9        /* propagation traces the geometry; off: nothing comes of it */
#define KYX_AUDIO_FLAT_SWITCH_DISTANCE_GAINS 10   /* per-ear distance gains of voices near the head (on) */
#define KYX_AUDIO_FLAT_SWITCH_NEAR_FIELD_SHELF 11 /* the shelf filter of voices near the head */

/* The performance counters (switch 5 on). */
#define KYX_AUDIO_FLAT_COUNTER_SPATIALIZE 0 /* the voices' spatialisation calls */
#define KYX_AUDIO_FLAT_COUNTER_REVERB 1     /* the shared reverb's blocks */

/* Turns switch index (KYX_AUDIO_FLAT_SWITCH_ above) on for a value other than 0, off for 0; lock. 2001 for a null
   context or an index outside 1 .. 11, unlogged for 6. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_Enable(kyxAudioFlatContext* context, int32_t index, int32_t value);
/* Writes switch index as 0 or 1 (6: always 0); no lock. 2001 for a null argument or an index outside 1 .. 11. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_IsEnabled(kyxAudioFlatContext* context, int32_t index, int32_t* value);
/* Writes 1, 91 and 0 into the outputs given (each may be null) and answers the text "1.91.0"; any thread. */
QUENBY_XR_AUDIO_EXPORT const char* kyxAudio_GetVersion(int32_t* major, int32_t* minor, int32_t* patch);
/* Writes the context's direct renderer, an object for the library's own tools; 2001 for a null argument; no lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetInternalContext(kyxAudioFlatContext* context, void** renderer);
/* Writes the unit scale (metres per host unit, 1 by default); lock. 2001 for a null argument. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetUnitScale(kyxAudioFlatContext* context, float* scale);
/* Sets the metres per host unit: 0 or NaN is logged and sets 1; outside 1e-9 .. 1e10 2001; the voices' ranges,
   radii and positions set before keep their metres (read back in host units they follow the scale, and a change back
   restores them); lock, for the whole call, so no block or read sees two scales. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetUnitScale(kyxAudioFlatContext* context, float scale);
/* Writes counter index's (KYX_AUDIO_FLAT_COUNTER_ above) number of timed calls and their summed microseconds; no
   lock. 2001 for a null argument, an index other than 0 and 1 or switch 5 off; 2005 before initialisation. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetPerformanceCounter(kyxAudioFlatContext* context, int32_t index,
                                                              int64_t* count, double* microseconds);
/* Zeroes counter index; no lock; refuses as kyxAudio_GetPerformanceCounter. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ResetPerformanceCounter(kyxAudioFlatContext* context, int32_t index);
/* Sets the seconds (0 .. 1, 0.02 by default) over which the voices' head-related filter updates are spread, one voice
   per block in turn; no lock. 2001 unlogged for a null context or another value. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetSourceUpdatePeriod(kyxAudioFlatContext* context, float seconds);
/* Scales the propagation's ray counts (0 .. 2, 1 by default); 2001 for a null context or another value, else the
   geometric engine's code; no lock (the geometric engine's own). */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetPropagationQuality(kyxAudioFlatContext* context, float quality);
/* Pins the propagation's worker threads to the processors of mask (bit n: processor n); 2001 for a null context, else
   the geometric engine's code; no lock (the geometric engine's own). */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetPropagationThreadAffinity(kyxAudioFlatContext* context, uint64_t mask);
/* zq_AllocSamples for a count above 0; null for 0 or less; any thread. */
QUENBY_XR_AUDIO_EXPORT float* kyxAudio_AllocSamples(int32_t count);
/* Frees a block of kyxAudio_AllocSamples; null is ignored; any thread. */
QUENBY_XR_AUDIO_EXPORT void kyxAudio_FreeSamples(float* buffer);

/* Profiler link: an ENet server on a loopback port (2121 unless set). */
/* Starts (enable not 0) or stops the profiler link's server; 2000 for a null context; no lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetProfilerEnabled(kyxAudioFlatContext* context, int32_t enable);
/* Sets the port the next start listens on; 2000 for a null context, 2001 above 65535;
   no lock, taken at the next start. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetProfilerPort(kyxAudioFlatContext* context, uint32_t port);

/* Sound sources (voice slots by index) */

/* Voice flags (kyxAudio_SetAudioSourceFlags); 0 at initialisation. */
#define KYX_AUDIO_FLAT_VOICE_SHORT_FADE 0x10u       /* filter changes cross-fade over 64 samples, else 256 */
#define KYX_AUDIO_FLAT_VOICE_LONG_FADE 0x20u        /* over 1024 samples, unless the short fade is set */
#define KYX_AUDIO_FLAT_VOICE_ABSOLUTE_DELAYS 0x80u  /* box reflections timed from the voice, not its direct sound */
#define KYX_AUDIO_FLAT_VOICE_NO_REFLECTIONS 0x100u  /* no reflections or reverb from this voice */
#define KYX_AUDIO_FLAT_VOICE_DIRECTIVITY 0x400u     /* directivity on (kyxAudio_SetSourceDirectivityEnabled) */
#define KYX_AUDIO_FLAT_VOICE_AMBISONIC_DIRECT 0x800u /* direct path through the ambisonic mix, not its own filters */
#define KYX_AUDIO_FLAT_VOICE_DIRECT_OFF 0x1000u     /* no direct path (kyxAudio_SetSourceDirectEnabled) */

/* Attenuation modes (kyxAudio_SetAudioSourceAttenuationMode); every mode applies its gain. */
#define KYX_AUDIO_FLAT_ATTENUATION_NONE 0  /* the gain only: the host attenuates by distance (the default) */
#define KYX_AUDIO_FLAT_ATTENUATION_FIXED 1 /* as 0 */
#define KYX_AUDIO_FLAT_ATTENUATION_RANGE 2 /* the library falls off over the voice's range (and radius) */

/* Directivity patterns (kyxAudio_SetSourceDirectivityPattern): 0 and 1 in the direct path, 2 to 5 (gain against
   the cosine c of the angle off the voice's forward) only under propagation. */
#define KYX_AUDIO_FLAT_DIRECTIVITY_OMNI 0          /* the same every way */
#define KYX_AUDIO_FLAT_DIRECTIVITY_HUMAN_VOICE 1   /* a talker's filters while directivity is on (the default) */
#define KYX_AUDIO_FLAT_DIRECTIVITY_CARDIOID 2      /* 0.5 + 0.5 c */
#define KYX_AUDIO_FLAT_DIRECTIVITY_SUBCARDIOID 3   /* 0.75 + 0.25 c */
#define KYX_AUDIO_FLAT_DIRECTIVITY_HYPERCARDIOID 4 /* |0.25 + 0.75 c| */
#define KYX_AUDIO_FLAT_DIRECTIVITY_FIGURE_EIGHT 5  /* |c| */

/* Places voice sound at x, y, z (host units; a NaN component becomes 0; an infinite one: 2001 unlogged); lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioSourcePos(kyxAudioFlatContext* context, int32_t sound, float x,
                                                          float y, float z);
/* Places voice sound as kyxAudio_SetAudioSourcePos and turns it to forward with up (taken as given, for directivity);
   lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioSourceVectors(kyxAudioFlatContext* context, int32_t sound, float x,
                                                              float y, float z, float forwardX, float forwardY,
                                                              float forwardZ, float upX, float upY, float upZ);
/* Sets the distances (host units; 1 and 400) between which attenuation mode 2 falls off; 2001 for NaN, a negative
   minimum or a minimum above the maximum; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioSourceRange(kyxAudioFlatContext* context, int32_t sound,
                                                            float rangeMin, float rangeMax);
/* Sets the voice's radius (host units; 0: a point); 2001 for a negative value or NaN; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioSourceRadius(kyxAudioFlatContext* context, int32_t sound,
                                                             float radius);
/* Sets the voice's attenuation mode (KYX_AUDIO_FLAT_ATTENUATION_ above) and its linear gain (0 .. 10); 2001 for a
   mode above 2 or another gain, checked before initialisation; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioSourceAttenuationMode(kyxAudioFlatContext* context, int32_t sound,
                                                                      uint32_t mode, float gain);
/* Replaces the voice's flags (KYX_AUDIO_FLAT_VOICE_ above; bits 16 and up are kept as given); lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioSourceFlags(kyxAudioFlatContext* context, int32_t sound,
                                                            uint32_t flags);
/* Blends the voice's head-related filters from none (0) to full (1, the default); 2001 outside 0 .. 1 or NaN; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioHrtfIntensity(kyxAudioFlatContext* context, int32_t sound,
                                                              float intensity);
/* Sets the linear gain of the voice's early reflections (1); 2001 outside 0 .. 1000 or NaN; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioReflectionsSendLevel(kyxAudioFlatContext* context, int32_t sound,
                                                                     float level);
/* Sets the linear gain of the voice's send to the late reverb (1); 2001 outside 0 .. 1000 or NaN; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioReverbSendLevel(kyxAudioFlatContext* context, int32_t sound,
                                                                float level);
/* Sets the distance (as given, not scaled; 1) below which near-field processing starts; 2001 for a negative value or
   NaN; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetNearFieldDistance(kyxAudioFlatContext* context, int32_t sound,
                                                             float distance);
/* Renders (on not 0, the default) or silences the voice's direct path, flag 0x1000; its reverb send goes on; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetSourceDirectEnabled(kyxAudioFlatContext* context, int32_t sound,
                                                               int32_t on);
/* Turns the voice's directivity on or off (flag 0x400, and the propagation's); lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetSourceDirectivityEnabled(kyxAudioFlatContext* context, int32_t sound,
                                                                    int32_t on);
/* Sets the directivity's strength, clamped to 0 .. 1 (NaN: 0; 1 by default); lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetSourceDirectivityIntensity(kyxAudioFlatContext* context, int32_t sound,
                                                                      float intensity);
/* Sets the voice's directivity pattern (KYX_AUDIO_FLAT_DIRECTIVITY_ above; 1 by default): 2 to 5 take effect under
   propagation only, else they are logged and kept; 2001 above 5; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetSourceDirectivityPattern(kyxAudioFlatContext* context, int32_t sound,
                                                                    uint32_t pattern);
/* Scales how much geometry between the voice and the listener dulls its direct sound under propagation (0 .. 1, 1 by
   default); 2001 for another value; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetSourceOcclusionStrength(kyxAudioFlatContext* context, int32_t sound,
                                                                   float strength);
/* Sends the voice's direct path into the ambisonic mix instead of through its own head-related filters (flag 0x800);
   lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAmbiDirectEnabled(kyxAudioFlatContext* context, int32_t sound, int32_t on);
/* Clears the voice's filters, tail and propagation state and sets its attenuation gain back to 1, for a new sound in
   the slot, then frees what the audio thread let go of earlier restarts; a bad index: 2001 unlogged; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ResetAudioSource(kyxAudioFlatContext* context, int32_t sound);
/* Writes the voice's position in host units; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioSourcePos(kyxAudioFlatContext* context, int32_t sound, float* x,
                                                          float* y, float* z);
/* Writes the voice's range in host units; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioSourceRange(kyxAudioFlatContext* context, int32_t sound,
                                                            float* rangeMin, float* rangeMax);
/* Writes the voice's radius in host units; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioSourceRadius(kyxAudioFlatContext* context, int32_t sound,
                                                             float* radius);
/* Writes the voice's attenuation mode and gain; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioSourceAttenuationMode(kyxAudioFlatContext* context, int32_t sound,
                                                                      int32_t* mode, float* gain);
/* Writes the voice's flags; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioSourceFlags(kyxAudioFlatContext* context, int32_t sound,
                                                            uint32_t* flags);
/* Writes the voice's head-related filter intensity; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioHrtfIntensity(kyxAudioFlatContext* context, int32_t sound,
                                                              float* intensity);
/* Writes the voice's early-reflection gain; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioReflectionsSendLevel(kyxAudioFlatContext* context, int32_t sound,
                                                                     float* level);
/* Writes the voice's reverb send gain; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioReverbSendLevel(kyxAudioFlatContext* context, int32_t sound,
                                                                float* level);
/* Writes 1 while the voice's direct path is rendered, else 0; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetSourceDirectEnabled(kyxAudioFlatContext* context, int32_t sound,
                                                               int32_t* on);
/* Writes 1 while the voice's directivity is on, else 0; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetSourceDirectivityEnabled(kyxAudioFlatContext* context, int32_t sound,
                                                                    int32_t* on);
/* Writes the voice's directivity strength; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetSourceDirectivityIntensity(kyxAudioFlatContext* context, int32_t sound,
                                                                      float* intensity);
/* Writes the voice's directivity pattern; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetSourceDirectivityPattern(kyxAudioFlatContext* context, int32_t sound,
                                                                    uint32_t* pattern);
/* Writes 2.5 x the louder ear's gain of the voice's last filter update (linear); lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioSourceOverallGain(kyxAudioFlatContext* context, int32_t sound,
                                                                  float* gain);
/* Writes where the voice is heard from (metres, host axes): found through the propagation while switch 8 is on, else
   its position; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioSourceDiffractedPosition(kyxAudioFlatContext* context, int32_t sound,
                                                                         float* x, float* y, float* z);
/* Writes 0.125 x the sum of the voice's 81 current spherical-harmonic coefficients times coefficients[0 .. 80];
   lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CalculateSphericalHarmonicProjection(kyxAudioFlatContext* context,
                                                                             int32_t sound, const float* coefficients,
                                                                             float* value);

/* Listener */
/* Places the listener (host units) facing forward with up, both normalised; until the first call it stands at the
   origin facing -z, y up; lock. 2001 for a null context, an infinite position (unlogged) or a zero or NaN direction;
   2005 before initialisation. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetListenerVectors(kyxAudioFlatContext* context, float x, float y, float z,
                                                           float forwardX, float forwardY, float forwardZ, float upX,
                                                           float upY, float upZ);
/* Writes the listener's position (host units), forward and up; lock; 2001 for a null argument, 2005 before
   initialisation. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetListenerVectors(kyxAudioFlatContext* context, float* x, float* y, float* z,
                                                           float* forwardX, float* forwardY, float* forwardZ,
                                                           float* upX, float* upY, float* upZ);
/* Sets the head model's radius in metres (0.093 by default), taken as given; lock; 2001 for a null context, 2005
   before initialisation. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetHeadRadius(kyxAudioFlatContext* context, float radius);
/* Writes the head model's radius in metres; 2001 for a null argument, 2005 before initialisation; no lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetHeadRadius(kyxAudioFlatContext* context, float* radius);

/* Real time, once per block on the audio thread: each voice, then one mix-in. Status
   of a voice: bit 0 its output ended, bit 1 it was processed. Status of the reverb: 1
   nothing rendered, 2 rendered, plus 1 when its tail ended in this block. */
/* Renders one block of voice sound from input (null: the tail after its input ended, until status bit 0) into left
   and right, which it overwrites; audio thread, lock for the block. 2001 for a null context or output or a bad index;
   2005 before initialisation. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SpatializeMonoSourceLR(kyxAudioFlatContext* context, int32_t sound,
                                                               uint32_t* status, float* left, float* right,
                                                               const float* input);
/* kyxAudio_SpatializeMonoSourceLR into one interleaved stereo block (2 x bufferLength floats), zeroed when that call
   fails; 2001 for a null context or output or a bad index, 2005 before initialisation; the audio thread, lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SpatializeMonoSourceInterleaved(kyxAudioFlatContext* context, int32_t sound,
                                                                        uint32_t* status, float* output,
                                                                        const float* input);
/* Renders the block's shared reverb and reflections as first-order ambisonics (4 x bufferLength floats, channel after
   channel) into ambisonic, which it overwrites; lock. 2001 for a null argument, 2005 before initialisation. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ProcessSharedReverbAmbi(kyxAudioFlatContext* context, uint32_t* status,
                                                                float* ambisonic);
/* Ends the block after its voices: adds the shared reverb and the reflections, decoded binaurally, into left and
   right; lock. 2001 for a null context or block, 2005 before initialisation. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_MixInSharedReverbLR(kyxAudioFlatContext* context, uint32_t* status,
                                                            float* left, float* right);
/* kyxAudio_MixInSharedReverbLR into one interleaved stereo block; 2001 for a null context or block, 2005 before
   initialisation; the audio thread, lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_MixInSharedReverbInterleaved(kyxAudioFlatContext* context, uint32_t* status,
                                                                     float* output);
/* kyxAudio_MixInSharedReverbLR with a first-order ambisonic bed (4 x bufferLength floats, channel after channel, or
   null) added before decoding; refuses as it does; the audio thread, lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_MixInSharedReverbAndAmbiLR(kyxAudioFlatContext* context,
                                                                   const float* ambisonic, uint32_t* status,
                                                                   float* left, float* right);
/* kyxAudio_MixInSharedReverbAndAmbiLR into one interleaved stereo block; refuses as it does; the audio thread, lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_MixInSharedReverbAndInterleavedAmbi(kyxAudioFlatContext* context,
                                                                            const float* ambisonic, uint32_t* status,
                                                                            float* output);
/* Writes frames interleaved stereo frames panned between four interleaved stereo blocks (front, right, back, left) by
   the heading of forward x and z (y is not read); any thread. 2001 for a null block, 2000 for a NaN heading. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ProcessQuadBinaural(const float* front, const float* right, const float* back,
                                                            const float* left, float forwardX, float forwardY,
                                                            float forwardZ, int32_t frames, float* output);

/* Reflection model (0 static box, 1 dynamic room, 2 automatic, 3 propagation) and the
   room-model updates */
/* Chooses the reflection model: 0 static box, 1 dynamic room, 2 automatic (the default: propagation while any
   geometry exists, else the box), 3 propagation; lock. 2001 for a null context or a model above 3, 2005 before
   initialisation. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetReflectionModel(kyxAudioFlatContext* context, uint32_t model);
/* Under propagation hands moved voices to it and starts an asynchronous scene update of one block's time; the first
   voice of each block runs it, a host may too, from any thread. A loop faster than real time hears nothing of
   them: it steps kyxAudio_UpdateRoomModelBlockingNonRealTime itself, and for a second of blocks after each such step
   these updates only publish the voices. Lock; answers 0 without propagation; 2001 for a null context, 2005 before
   initialisation. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_UpdateRoomModelAsync(kyxAudioFlatContext* context, int32_t unused0,
                                                             int32_t unused1);
/* kyxAudio_UpdateRoomModelBlockingNonRealTime for the whole seconds the process's clock advanced since the last call
   (0 within one second), tracing on every call; 2001 for a null context; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_UpdateRoomModelBlocking(kyxAudioFlatContext* context);
/* Steps the propagation synchronously by elapsedSeconds, and the dynamic room's analyzer. A loop faster than real
   time calls it every few blocks with their duration, else a room given as geometry stays dry. A step traces the scene
   once the steps since the last one that traced reach the engine's update interval (0.03 s), the others only publish;
   a traced step costs the same for any elapsed time, on one core 30 to 45 ms for a small room at quality 1, in
   proportion to kyxAudio_SetPropagationQuality: how often to step and the quality are the loop's two knobs. Holds the
   lock for the whole update (blocks wait); 2001 for a null context, 2005 before initialisation; engine failures are
   logged and answer 0. */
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
/* Sets the static box's extents and six broadband reflections (0 .. 1, kept at most 0.97) while the box follows the
   listener (else answers 0 and changes nothing); lock. 2001 for a null argument, a size other than 40, an extent not
   above 0, another reflection, or (unlogged) model 1 or 3 or model 2 with a geometry (model 0 takes it beside
   geometry); 2005 before initialisation. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetSimpleBoxRoomParameters(kyxAudioFlatContext* context,
                                                                   const kyxAudioBoxRoomParameters* room);
/* Writes the active box's extents and broadband reflections (size 40); lock; 2001 for a null argument, 2005 before
   initialisation. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetSimpleBoxRoomParameters(kyxAudioFlatContext* context,
                                                                   kyxAudioBoxRoomParameters* room);
/* Sets the static box's extents, its 24 band reflections (clamped to 0 .. 1; the broadband ones become 0.97), its
   centre and whether it follows the listener; no lock: the next block reads it. 2001 for a null argument, a size
   other than 128, an extent not above 0 or an infinite centre; 2005 before initialisation. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAdvancedBoxRoomParameters(kyxAudioFlatContext* context,
                                                                     const kyxAudioAdvancedBoxRoomParameters* room);
/* Writes the active box as the advanced record (size 128); lock; 2001 for a null argument, 2005 before
   initialisation. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAdvancedBoxRoomParameters(kyxAudioFlatContext* context,
                                                                     kyxAudioAdvancedBoxRoomParameters* room);
/* kyxAudio_SetAdvancedBoxRoomParameters from values; bandReflections holds four bands per wall, walls +x, -x, +y, -y,
   -z, +z; 2001 for a null context or array; no lock, as that call. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAdvancedBoxRoomParametersUnity(kyxAudioFlatContext* context, float width,
                                                                          float height, float depth,
                                                                          uint8_t lockToListener, float x, float y,
                                                                          float z, const float* bandReflections);
/* Writes the active box's extents (host units), its six broadband reflections (walls +x, -x, +y, -y, -z, +z) and its
   centre; lock. 2001 unlogged for a null argument, 2005 before initialisation. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetRoomDimensions(kyxAudioFlatContext* context, float* extents,
                                                          float* reflections, float* position);
/* Sets four per-band clutter factors, which the next room update copies into the box; lock; 2001 unlogged for a null
   argument. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetRoomClutterFactor(kyxAudioFlatContext* context, const float* factors);
/* Writes the four clutter factors; 2001 unlogged for a null argument; no lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetRoomClutterFactor(kyxAudioFlatContext* context, float* factors);
/* Limits the box room's reflection order (24 by default; at most 6 while the reverb is on); lock; 2001 unlogged for a
   null context or a count above 24. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetReflectionBounceCount(kyxAudioFlatContext* context, uint32_t count);

/* Render modes (kyxAudio_SetRenderMode). */
#define KYX_AUDIO_FLAT_RENDER_HRTF 0      /* each voice through its own head-related filters (the default) */
#define KYX_AUDIO_FLAT_RENDER_AMBISONIC 3 /* every voice's direct path through the ambisonic mix */

/* Sets the render mode (KYX_AUDIO_FLAT_RENDER_ above; larger values are stored and render as 0); lock; 2001 for a
   null context, a negative mode, 1 or 2. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetRenderMode(kyxAudioFlatContext* context, int32_t mode);
/* Writes the render mode; 2001 for a null argument; no lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetRenderMode(kyxAudioFlatContext* context, int32_t* mode);
/* Sets the rays per second the dynamic room casts, clamped to 0 .. 8192 and logged; lock; 2001 for a null context,
   2005 before initialisation. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetDynamicRoomRaysPerSecond(kyxAudioFlatContext* context, int32_t rays);
/* Sets how fast the dynamic room follows its estimate, clamped to 0 .. 1 and logged; lock; 2001 for a null context,
   2005 before initialisation. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetDynamicRoomInterpSpeed(kyxAudioFlatContext* context, float speed);
/* Sets the farthest wall (metres) the dynamic room takes, clamped to 0 .. 250 and logged; lock; 2001 for a null
   context, 2005 before initialisation. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetDynamicRoomMaxWallDistance(kyxAudioFlatContext* context, float distance);
/* Sets how many ray hits the dynamic room keeps, clamped to 64 .. 8192 and logged; lock; 2001 for a null context,
   2005 before initialisation. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetDynamicRoomRaysRayCacheSize(kyxAudioFlatContext* context, int32_t size);
/* Makes callback, with userData, the dynamic room's ray caster (by default the rays go into the context's geometry);
   lock; 2001 for a null context. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AssignRaycastCallback(kyxAudioFlatContext* context,
                                                              kyxAudioRaycastCallback callback, void* userData);
/* Copies up to count cached hits of the dynamic room (three floats each, host axes) into points and normals, zeroing
   the rest of count; lock. 2001 unlogged for a null argument, 2005 before initialisation. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetRaycastHits(kyxAudioFlatContext* context, float* points, float* normals,
                                                       int32_t count);
/* Sets the shared reverb's linear level (1 by default; not range-checked); lock; 2001 for a null context, 2005 before
   initialisation. At 1 the tail of a voice 2 m away in a small box room sits about 40 dB under its direct sound, and
   the level scales its amplitude (2: 6 dB louder), as the voice's reverb send does. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetSharedReverbWetLevel(kyxAudioFlatContext* context, float level);
/* Writes the shared reverb's level; 2001 for a null argument, 2005 before initialisation; no lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetSharedReverbWetLevel(kyxAudioFlatContext* context, float* level);
/* Sets the propagation's bounce limit, KYX_AUDIO_CONTEXT_PROPERTY_BOUNCE_LIMIT (reflections per path, 0: no
   diffraction; 5 by default), above 10 logged and taken as 10; 2001 for a null context, 2005 unlogged before
   initialisation; no lock (the geometric engine's own). */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetDiffractionOrder(kyxAudioFlatContext* context, uint32_t order);
/* Reads a data-set file and registers it, writing its index (select it with kyxAudio_SetHRTFDataSetIndex); lock. 2001
   unlogged for a null argument, 2000 for a file that cannot be read or does not validate, 2018 with 64 sets
   registered. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_LoadHRTFDataSet(kyxAudioFlatContext* context, const char* path,
                                                        int32_t* index);
/* kyxAudio_LoadHRTFDataSet from a copy of byteCount bytes at data; lock while it registers. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_LoadHRTFDataSetMemory(kyxAudioFlatContext* context, const void* data,
                                                              int64_t byteCount, int32_t* index);
/* Registers a host-built data set without copying its arrays (see kyxAudioHRTFDataSet), writing its index; lock. 2001
   for a missing argument or array, a number out of range, an empty ring or a negative delay; 2018 with 64 sets
   registered. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_RegisterHRTFDataSet(kyxAudioFlatContext* context,
                                                            const kyxAudioHRTFDataSet* set, int32_t* index);
/* Makes registered set index (0: the built-in one) current for every voice; lock; 2001 unlogged for a null context or
   an index not registered. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetHRTFDataSetIndex(kyxAudioFlatContext* context, int32_t index);
/* Writes the number of measured directions of registered set index; lock; 2001 unlogged for a null argument or an
   index not registered. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetHRTFDataSetIRCount(kyxAudioFlatContext* context, int32_t index,
                                                              int32_t* count);

/* How the filters between the four nearest measured directions are made (kyxAudio_SetHRTFInterpolationMode). */
#define KYX_AUDIO_FLAT_HRTF_INTERPOLATION_NEAREST 0        /* the nearest direction's, unchanged */
#define KYX_AUDIO_FLAT_HRTF_INTERPOLATION_ALIGNED 1        /* the weighted sum, each shifted by its onset delay */
#define KYX_AUDIO_FLAT_HRTF_INTERPOLATION_LINEAR 2         /* the weighted sum, tap by tap (the default) */
#define KYX_AUDIO_FLAT_HRTF_INTERPOLATION_SPECTRAL_NEAREST 3 /* weighted magnitudes, the nearest one's phase */
#define KYX_AUDIO_FLAT_HRTF_INTERPOLATION_SPECTRAL 4       /* weighted magnitudes and phases */
#define KYX_AUDIO_FLAT_HRTF_INTERPOLATION_SPECTRAL_ZERO 5  /* weighted magnitudes, zero phase */
/* How the four directions are weighted. */
#define KYX_AUDIO_FLAT_HRTF_WEIGHTS_BILINEAR 0   /* by azimuth and elevation fractions (the default) */
#define KYX_AUDIO_FLAT_HRTF_WEIGHTS_TRIANGULAR 1 /* the nearest three, barycentric */

/* Sets how filters between measured directions are made (mode: KYX_AUDIO_FLAT_HRTF_INTERPOLATION_ above, other values
   as 2) and weighted (scheme: KYX_AUDIO_FLAT_HRTF_WEIGHTS_ above, other values as 0); lock. 2001 for a null context,
   2005 before initialisation. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetHRTFInterpolationMode(kyxAudioFlatContext* context, int32_t mode,
                                                                  int32_t scheme);
/* Writes the interpolation mode and scheme (either output may be null); 2001 for a null context, 2005 before
   initialisation; no lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetHRTFInterpolationMode(kyxAudioFlatContext* context, int32_t* mode,
                                                                  int32_t* scheme);
/* For every context of the process: whether voices of a radius above 0 near the head are rendered from the sets'
   spherical-harmonic data (on by default); answers 0;
   no lock: any thread before blocks render, as the blocks read it unguarded. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetHRTFModeSphericalHarmonicsEnabled(int32_t enabled);
/* For every context of the process: the highest spherical-harmonic order used (8 by default and at most); answers 0;
   no lock: any thread before blocks render, as the blocks read it unguarded. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetHRTFSphericalHarmonicsOrder(int32_t order);

/* Ambisonic streams: format 0 is first order W, X, Y, Z with W scaled by 1.4142135,
   format 1 ACN order with SN3D normalisation; orders 1 to 8, (order + 1)^2 channels.
   A stream must be destroyed before its context. */
typedef struct kyxAudioAmbisonicStream kyxAudioAmbisonicStream;
/* Creates a stream that decodes format 0 or 1 of order 1 .. 8 in blocks of blockLength frames (sampleRate is not
   read); 2001 for a null argument or another format, order or length, 2005 before initialisation, 2017 when memory is
   short; lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CreateAmbisonicStream(kyxAudioFlatContext* context, int32_t sampleRate,
                                                              int32_t blockLength, int32_t format, int32_t order,
                                                              kyxAudioAmbisonicStream** stream);
/* Frees the stream; 2001 for null; no lock: no other call on the stream may overlap it. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_DestroyAmbisonicStream(kyxAudioAmbisonicStream* stream);
/* Drops the stream's filters: the next block starts afresh; 2001 for null;
   no lock: no other call on the stream may overlap it. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ResetAmbisonicStream(kyxAudioAmbisonicStream* stream);
/* Turns the stream's sound field to forward with up (host axes, normalised); no lock, the next block reads it; 2001
   for null. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAmbisonicOrientation(kyxAudioAmbisonicStream* stream, float forwardX,
                                                                float forwardY, float forwardZ, float upX, float upY,
                                                                float upZ);
/* Writes the stream's forward and up; 2001 for a null argument; no lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAmbisonicOrientation(kyxAudioAmbisonicStream* stream, float* forwardX,
                                                                float* forwardY, float* forwardZ, float* upX,
                                                                float* upY, float* upZ);
/* Renders the stream binaurally (mode -1, the default) or in mono (any other mode, stored as -2); lock; 2001 for
   null. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAmbisonicRenderMode(kyxAudioAmbisonicStream* stream, int32_t mode);
/* Writes -1 or -2; 2001 for a null argument; no lock. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAmbisonicRenderMode(kyxAudioAmbisonicStream* stream, int32_t* mode);
/* Decodes frames frames of interleaved (order + 1)^2-channel input into interleaved stereo output; lock. 2001 for a
   null argument, a context not the stream's or negative frames. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ProcessAmbisonicStreamInterleaved(kyxAudioFlatContext* context,
                                                                          kyxAudioAmbisonicStream* stream,
                                                                          const float* input, float* output,
                                                                          int32_t frames);
/* Decodes frames frames of planar input (each channel's frames in turn) into left and right; lock. 2001 for a null
   argument, a context not the stream's or negative frames. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ProcessNoninterleavedAmbisonicStreamLR(kyxAudioFlatContext* context,
                                                                               kyxAudioAmbisonicStream* stream,
                                                                               const float* input, float* left,
                                                                               float* right, int32_t frames);
/* The two calls above: with secondOutput null output is interleaved stereo, else output and secondOutput are left and
   right; inputStride is the interleaved input's channel count, interleaved 0 means planar input; context may be null.
   It takes the lock as they do; 2001 as they do. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ProcessAmbisonicStreamInternalLR(kyxAudioFlatContext* context,
                                                                         kyxAudioAmbisonicStream* stream,
                                                                         const float* input, float* output,
                                                                         float* secondOutput, int32_t frames,
                                                                         int32_t inputStride, int32_t interleaved);
/* Encodes frames mono samples from direction x, y, z (normalised) into interleaved ambisonics of format 0 or 1 and
   order 1 .. 8; any thread; 2001 for a null argument or another format, order or frames below 1. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_MonoToAmbisonic(const float* input, float x, float y, float z, int32_t format,
                                                        int32_t order, float* output, int32_t frames);
/* Mixes the reflections in order 0 (one channel) or 1 (four, the default); lock; 2001 unlogged for a null context or
   another order. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAmbisonicReflectionOrder(kyxAudioFlatContext* context, int32_t order);

/* Spectrum analyzer: Hamming-windowed frames of a transform size (a multiple of 32
   whose quarter factors into 2, 3 and 5), averaged per channel. */
typedef struct kyxAudioSpectrumAnalyzer kyxAudioSpectrumAnalyzer;
/* Creates an analyzer of channels channels with transforms of fftSize samples (a multiple of 32 whose quarter factors
   into 2, 3 and 5) overlapping by overlap; 2001 for a null output or another value, 2017 when memory is short;
   any thread. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CreateSpectrumAnalyzer(int32_t channels, int32_t fftSize, int32_t overlap,
                                                               kyxAudioSpectrumAnalyzer** analyzer);
/* Frees the analyzer; 2001 for null; no lock: no other call on the analyzer may overlap it. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_DestroySpectrumAnalyzer(kyxAudioSpectrumAnalyzer* analyzer);
/* Forgets the samples and spectra the analyzer holds; 2001 for null; no lock: one call on an analyzer at a time. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ResetSpectrumAnalyzer(kyxAudioSpectrumAnalyzer* analyzer);
/* Feeds frames frames of channels-channel interleaved input; 2001 for null or a count below 1;
   no lock: one call on an analyzer at a time. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SpectrumAnalyzerProcessBufferInterleaved(kyxAudioSpectrumAnalyzer* analyzer,
                                                                                 const float* input, int32_t frames,
                                                                                 int32_t channels);
/* Analyses what was fed and writes fftSize / 2 magnitudes per channel (bin after bin, the channels of a bin
   together), each averaged with the last read; 2001 for a null argument; no lock: one call on an analyzer at a time. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SpectrumAnalyzerGetSpectrumInterleaved(kyxAudioSpectrumAnalyzer* analyzer,
                                                                               float* magnitudes);
/* Writes the magnitudes of the channels weighted by ambisonic coefficients (one per channel), fftSize / 2 values;
   2001 for a null argument; no lock: one call on an analyzer at a time. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SpectrumAnalyzerGetSpectrumAmbisonic(kyxAudioSpectrumAnalyzer* analyzer,
                                                                             const float* coefficients,
                                                                             float* magnitudes);
/* Writes the (min(order, 8) + 1)^2 ambisonic coefficients of direction x, y, z (normalised; the analyzer is not
   read); 2001 for a null argument or a negative order; any thread. */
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
  float firstLimit;     /* metres the simplified surface may move from the mesh; not negative */
  float angleDegrees;   /* 0 .. 180 */
  float secondLimit;    /* not negative */
  float thirdLimit;     /* not negative */
  uint64_t reserved;
} kyxAudioFlatSimplificationParameters;

/* Scene geometry. Create and Destroy take the context's lock but never hold it while
   they wait for an update stage: while a stage runs they leave the lock and wait. The
   Upload calls run outside the context's lock, one at a time per context in the order
   they were called. An upload or mesh read prepares the mesh apart and then swaps it in,
   so that blocks go on while a mesh is prepared; until then the geometry keeps its
   previous mesh, and a failed call leaves it so. Creating the first geometry switches the
   context from the box room to propagation over the geometries at the next block
   (with reflection model 2); destroying the last switches it back. So one geometry
   added to a working box room ends its box reflections and reverb: from then on they
   come from the propagation, which stays silent until switch 9
   (KYX_AUDIO_FLAT_SWITCH_RAY_TRACED) is on and, in a loop faster than real time,
   until the host steps it with kyxAudio_UpdateRoomModelBlockingNonRealTime. A geometry is a
   mesh placed by a 4 x 4 column-major transform (16 floats; the last row is ignored). Rays meet a face from either
   side, so the faces' winding does not matter.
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
/* Creates an empty geometry in the context's scene; the first one ends the box room's reflections and reverb under
   the default model 2 (see above); lock. 2001 for a null argument, 2017 when memory is short, else the engine's code
   (logged). */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CreateAudioGeometry(kyxAudioFlatContext* context,
                                                            kyxAudioFlatGeometry** geometry);
/* Removes the geometry from its scene and frees it; the last one gives model 2 its box room back; lock. 2001 for
   null, else the engine's code (logged, nothing freed). */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_DestroyAudioGeometry(kyxAudioFlatGeometry* geometry);
/* Replaces the geometry's mesh with the record's, simplified: as kyxAudio_AudioGeometryUploadSimplifiedMesh with
   flags 3 (simplify, and diffraction data), firstLimit 0.1 (metres the surface may move: 0.1 / unit scale in host
   units), angleDegrees 10, secondLimit 0.1, thirdLimit 0.5 and the context's unit scale, so a dense mesh keeps few of
   its triangles. kyxAudio_AudioGeometryUploadSimplifiedMesh with flags 0 (or 2, diffraction data alone) keeps every
   triangle. No lock. 2001 for a null argument, else the engine's code (2018 for a mesh it cannot take). */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryUploadMesh(kyxAudioFlatGeometry* geometry,
                                                                const kyxAudioMesh* mesh);
/* kyxAudio_AudioGeometryUploadMesh from arrays (see above); 2001 for a null geometry, vertex, index or group array;
   no lock, as that call. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryUploadMeshArrays(
    kyxAudioFlatGeometry* geometry, const void* vertices, uint64_t vertexOffset, uint64_t vertexCount,
    uint64_t vertexStride, int32_t vertexType, const void* indices, uint64_t indexOffset, uint64_t indexCount,
    int32_t indexType, const kyxAudioMeshGroup* groups, uint64_t groupCount);
/* kyxAudio_AudioGeometryUploadMesh simplified by parameters; 2001 also for a size other than 40 or a limit outside
   its range; no lock, as that call. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryUploadSimplifiedMesh(
    kyxAudioFlatGeometry* geometry, const kyxAudioMesh* mesh, const kyxAudioFlatSimplificationParameters* parameters);
/* kyxAudio_AudioGeometryUploadMeshArrays simplified by parameters; 2001 as
   kyxAudio_AudioGeometryUploadSimplifiedMesh; no lock, as that call. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryUploadSimplifiedMeshArrays(
    kyxAudioFlatGeometry* geometry, const void* vertices, uint64_t vertexOffset, uint64_t vertexCount,
    uint64_t vertexStride, int32_t vertexType, const void* indices, uint64_t indexOffset, uint64_t indexCount,
    int32_t indexType, const kyxAudioMeshGroup* groups, uint64_t groupCount,
    const kyxAudioFlatSimplificationParameters* parameters);
/* Places the geometry by a 4 x 4 column-major matrix (host units), taken at the next scene update; no lock; 2001 for
   a null argument. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometrySetTransform(kyxAudioFlatGeometry* geometry,
                                                                  const float* matrix);
/* Writes the geometry's 16-float matrix; no lock; 2001 for a null argument. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryGetTransform(kyxAudioFlatGeometry* geometry, float* matrix);
/* Copies the mesh the engine traces (see above); no lock; 2001 for a null geometry or count. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryGetSimplifiedMesh(kyxAudioFlatGeometry* geometry,
                                                                       float* vertices, uint32_t* vertexCount,
                                                                       uint32_t* indices, uint32_t* indexCount);
/* Writes the geometry's mesh to the file at path in the engine's format; no lock; 2001 for a null argument, else the
   engine's code. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryWriteMeshFile(kyxAudioFlatGeometry* geometry, const char* path);
/* Replaces the geometry's mesh with the engine-format file at path; no lock; 2001 for a null argument, else the
   engine's code. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryReadMeshFile(kyxAudioFlatGeometry* geometry, const char* path);
/* Writes the geometry's mesh to path as Wavefront OBJ text; no lock; 2001 for a null argument, else the engine's
   code. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryWriteMeshFileObj(kyxAudioFlatGeometry* geometry,
                                                                      const char* path);
/* Writes the geometry's mesh in the engine's format through the serializer; no lock; 2001 for a null argument, else
   the engine's code. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryWriteMeshData(kyxAudioFlatGeometry* geometry,
                                                                   const kyxAudioSerializer* serializer);
/* Replaces the geometry's mesh with one read through the serializer; no lock; 2001 for a null argument, else the
   engine's code. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryReadMeshData(kyxAudioFlatGeometry* geometry,
                                                                  const kyxAudioSerializer* serializer);
/* Replaces the geometry's mesh with one read from byteCount bytes at data; no lock; 2001 for a null argument or no
   bytes, else the engine's code. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryReadMeshMemory(kyxAudioFlatGeometry* geometry, const void* data,
                                                                    uint64_t byteCount);
/* Materials: per-band curves of property KYX_AUDIO_MATERIAL_ABSORPTION,
   _TRANSMISSION or _SCATTERING (0 to 2), each a value 0 to 1 set at a frequency in
   hertz; Reset clears one curve. Control volumes: a box (its three sizes in host units)
   placed by a 4 x 4 column-major transform, with fade distances and two curves
   (property 0 and 1) set the same way. The control-volume calls take the context's lock;
   Create, Destroy and the setters wait for an update stage as the geometries' Create does. */
/* Creates a material into *material with flat curves (one point at 1000 Hz each): absorption 0.1, transmission 0,
   scattering 0.5; no lock; 2001 for a null argument. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CreateAudioMaterial(kyxAudioFlatContext* context, kyxAudioMaterial* material);
/* Frees the material; no lock; 2001 for null. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_DestroyAudioMaterial(kyxAudioMaterial material);
/* Sets curve property's value (0 .. 1) at frequency (0 .. 24000 Hz); no lock; 2001 for null or a value out of range,
   else the engine's code. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioMaterialSetFrequency(kyxAudioMaterial material, int32_t property,
                                                                  float frequency, float value);
/* Writes curve property's value at frequency (0 .. 24000 Hz); no lock; 2001 for a null argument or another
   frequency. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioMaterialGetFrequency(kyxAudioMaterial material, int32_t property,
                                                                  float frequency, float* value);
/* Clears curve property; no lock; 2001 for null, else the engine's code. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioMaterialReset(kyxAudioMaterial material, int32_t property);
/* Creates a control volume in the context's scene; lock; 2001 for a null argument, 2017 when memory is short, else
   the engine's code (logged). */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CreateControlVolume(kyxAudioFlatContext* context,
                                                            kyxAudioFlatControlVolume** volume);
/* Removes the volume from its scene and frees it; lock; 2001 for null, else the engine's code (logged; the volume
   stays). */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_DestroyControlVolume(kyxAudioFlatControlVolume* volume);
/* Switches the volume on (1) or off (0); lock; 2001 for null or another value. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeSetEnabled(kyxAudioFlatControlVolume* volume, int32_t enabled);
/* Writes 1 while the volume is on, else 0; lock; 2001 for a null argument. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeGetEnabled(kyxAudioFlatControlVolume* volume, int32_t* enabled);
/* Places the volume by a 4 x 4 column-major matrix; lock; 2001 for a null argument. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeSetTransform(kyxAudioFlatControlVolume* volume,
                                                                  const float* matrix);
/* Writes the volume's 16-float matrix; lock; 2001 for a null argument. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeGetTransform(kyxAudioFlatControlVolume* volume, float* matrix);
/* Sets the box's three sizes (host units, not negative); lock; 2001 for null or a negative size or NaN. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeSetBox(kyxAudioFlatControlVolume* volume, float x, float y,
                                                            float z);
/* Writes the box's three sizes; lock; 2001 for a null argument. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeGetBox(kyxAudioFlatControlVolume* volume, float* x, float* y,
                                                            float* z);
/* Sets the three fade distances (host units, not negative); lock; 2001 for null or a negative distance or NaN. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeSetFadeDistance(kyxAudioFlatControlVolume* volume, float a,
                                                                     float b, float c);
/* Writes the three fade distances; lock; 2001 for a null argument. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeGetFadeDistance(kyxAudioFlatControlVolume* volume, float* a,
                                                                     float* b, float* c);
/* Sets curve property (0 or 1) to value at frequency (hertz, not negative); lock; 2001 for null or a negative
   frequency, else the engine's code. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeSetFrequency(kyxAudioFlatControlVolume* volume, int32_t property,
                                                                  float frequency, float value);
/* Clears curve property (0 or 1); lock; 2001 for null or another property. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeReset(kyxAudioFlatControlVolume* volume, int32_t property);

/* Scene impulse-response sets in the context's scene; a new set starts disabled. */
typedef struct kyxAudioFlatSceneIR kyxAudioFlatSceneIR;
/* Fills the record with the defaults of a computation; no lock; 2001 for null. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_InitializeAudioSceneIRParameters(kyxAudioSceneIRParameters* parameters);
/* Creates a disabled set in the context's scene into *set, which must hold null; no lock; 2001 for a null argument
   or a set already held, 2017 when memory is short, else the engine's code (logged). */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CreateAudioSceneIR(kyxAudioFlatContext* context, kyxAudioFlatSceneIR** set);
/* Removes the set from its scene and frees it; no lock; 2001 for null, else the engine's code (logged; the set
   stays). */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_DestroyAudioSceneIR(kyxAudioFlatSceneIR* set);
/* Lets the propagation use the set (1) or not (0); no lock; 2001 for null or another value. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRSetEnabled(kyxAudioFlatSceneIR* set, int32_t enabled);
/* Writes 1 while the set is used, else 0; no lock; 2001 for a null argument. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRGetEnabled(kyxAudioFlatSceneIR* set, int32_t* enabled);
/* Writes the set's status bits (1 points placed, 2 simulated); no lock; 2001 for a null argument. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRGetStatus(kyxAudioFlatSceneIR* set, uint32_t* status);
/* Computes the set over the context's scene before it returns (null parameters: the defaults); no lock; 2001 for a
   null set, else the engine's code. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRCompute(kyxAudioFlatSceneIR* set,
                                                            const kyxAudioSceneIRParameters* parameters);
/* kyxAudio_AudioSceneIRCompute at count points given (three floats each, host units); no lock; 2001 also for no
   point. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRComputeCustomPoints(kyxAudioFlatSceneIR* set, const float* points,
                                                                        uint64_t count,
                                                                        const kyxAudioSceneIRParameters* parameters);
/* Writes the number of the set's points; no lock; 2001 for a null argument. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRGetPointCount(kyxAudioFlatSceneIR* set, uint64_t* count);
/* Copies up to capacity of the set's points (three floats each); no lock; 2001 for a null argument, else the
   engine's code. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRGetPoints(kyxAudioFlatSceneIR* set, float* points,
                                                              uint64_t capacity);
/* Places the set by a 4 x 4 column-major matrix; no lock; 2001 for a null argument. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRSetTransform(kyxAudioFlatSceneIR* set, const float* matrix);
/* Writes the set's 16-float matrix; no lock; 2001 for a null argument. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRGetTransform(kyxAudioFlatSceneIR* set, float* matrix);
/* Writes the set to the file at path; no lock; 2001 for a null argument, else the engine's code. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRWriteFile(kyxAudioFlatSceneIR* set, const char* path);
/* Replaces the set with the file at path; no lock; 2001 for a null argument, else the engine's code. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRReadFile(kyxAudioFlatSceneIR* set, const char* path);
/* Replaces the set with byteCount bytes at data; no lock; 2001 for a null argument or no bytes, else the engine's
   code. */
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

/* The plug-in's two effects, "Quenby XR Audio" and "Quenby XR Audio Reflection": writes the table's address (unless
   null) and returns 2; any thread. */
QUENBY_XR_AUDIO_EXPORT int UnityGetAudioEffectDefinitions(UnityAudioEffectDefinition*** definitions);

/* The host scripts' exports over the plug-in's one shared context. */
/* kyxAudio_AllocSamples(count), also written to *buffer unless null; any thread. */
QUENBY_XR_AUDIO_EXPORT float* QuenbyXRAudio_AllocBuffer(int32_t count, float** buffer);
/* Answers 64, the most voices the plug-in spatialises; any thread. */
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_GetMaxNumSpatializedSounds(void);
/* kyxAudio_GetVersion without the text; any thread. */
QUENBY_XR_AUDIO_EXPORT void QuenbyXRAudio_GetVersion(int32_t* major, int32_t* minor, int32_t* patch);
/* Sets how many of the plug-in's voices may play at once; any thread. */
QUENBY_XR_AUDIO_EXPORT void QuenbyXRAudio_SetGlobalVoiceLimit(int32_t limit);
/* kyxAudio_SetProfilerEnabled on the plug-in's context (2000 before the engine created one); no lock. */
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_SetProfilerEnabled(int32_t enabled);
/* kyxAudio_SetProfilerPort on the plug-in's context (2000 before the engine created one); no lock. */
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_SetProfilerPort(int32_t port);
/* kyxAudio_AssignRaycastCallback on the plug-in's context; answers 0 even before the engine created one;
   lock, as that call. */
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_AssignRaycastCallback(kyxAudioRaycastCallback callback,
                                                                         void* userData);
/* Writes count / 2 + 1 magnitudes |X_k| / count of count real samples; any thread; 2001 for a null argument or a
   count below 2. */
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_CalculateSpectrum(const float* samples, int32_t count,
                                                                     float* magnitudes);
/* Writes the number of playing ambisonic effect instances (unless null); answers 0; any thread. */
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_GetAmbisonicSourceCount(int32_t* count);
/* kyxAudio_GetRaycastHits on the plug-in's context (2001 before the engine created one); lock, as that call. */
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_GetRaycastHits(float* points, float* normals, int32_t count);
/* kyxAudio_GetRoomDimensions on the plug-in's context (2001 before the engine created one); lock, as that call. */
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_GetRoomDimensions(float* extents, float* reflections,
                                                                     float* position);
/* Writes the number of voice slots the plug-in's instances hold (unless null); answers 0;
   any thread (the plug-in's own lock). */
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_GetSpatialSourceCount(int32_t* count);
/* Initialises the plug-in's context for sampleRate and bufferLength; 2000 when that fails;
   any thread (the plug-in's own lock). */
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_InitializeInternalContext(int32_t sampleRate,
                                                                             int32_t bufferLength);
/* kyxAudio_SetDynamicRoomInterpSpeed on the plug-in's context (2001 before the engine created one);
   lock, as that call. */
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_SetDynamicRoomInterpSpeed(float speed);
/* kyxAudio_SetDynamicRoomMaxWallDistance on the plug-in's context (2001 before the engine created one);
   lock, as that call. */
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_SetDynamicRoomMaxWallDistance(float distance);
/* kyxAudio_SetDynamicRoomRaysPerSecond on the plug-in's context (2001 before the engine created one);
   lock, as that call. */
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_SetDynamicRoomRaysPerSecond(int32_t rays);
/* kyxAudio_SetDynamicRoomRaysRayCacheSize on the plug-in's context (2001 before the engine created one);
   lock, as that call. */
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_SetDynamicRoomRaysRayCacheSize(int32_t size);
/* kyxAudio_SetReflectionModel on the plug-in's context (2001 before the engine created one); lock, as that call. */
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_SetReflectionModel(int32_t model);
/* Answers 0: the plug-in's blocks update the room themselves; any thread. */
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_UpdateRoomModel(void);
/* Writes the plug-in's shared context, creating it uninitialised when none exists (value as
   kyxAudio_CreateContextInternal's); 2001 for null, else creation's code; any thread (the plug-in's own lock). */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetPluginContext(kyxAudioFlatContext** context, int32_t value);

/* Writer hooks this library does not support: each answers 2019. */
/* Answers 2019: not supported; any thread. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_Tamsfield_CloseFileWriters(void);
/* Answers 2019: not supported; any thread. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_Tamsfield_Init(void);
/* Answers 2019: not supported; any thread. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_Tamsfield_IsEnabled(void);
/* Answers 2019: not supported; any thread. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_Tamsfield_SetInputWriterFilePath(void);
/* Answers 2019: not supported; any thread. */
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_Tamsfield_SetOutputWriterFilePath(void);
/* Answers 2019: not supported; any thread. */
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudioUnity_kyxAudio_Tamsfield_CloseFileWriters(void);
/* Answers 2019: not supported; any thread. */
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudioUnity_kyxAudio_Tamsfield_Init(void);
/* Answers 2019: not supported; any thread. */
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudioUnity_kyxAudio_Tamsfield_IsEnabled(void);
/* Answers 2019: not supported; any thread. */
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudioUnity_kyxAudio_Tamsfield_SetInputWriterFilePath(void);
/* Answers 2019: not supported; any thread. */
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudioUnity_kyxAudio_Tamsfield_SetOutputWriterFilePath(void);

#ifdef __cplusplus
}
#endif

#endif
