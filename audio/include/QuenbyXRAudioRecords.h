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

/* Numbers of the context properties (kyxAudio_ContextGetPropertyf and
   kyxAudio_ContextSetPropertyf), exchanged as floats. A set clamps the value to the
   range given and truncates it for a count; a number not listed fails. The scene's
   ray tracing and rendering read the values a full scene update took over. */
typedef int32_t kyxAudioContextProperty;
#define KYX_AUDIO_CONTEXT_PROPERTY_QUALITY 0                  /* scales the ray and sample counts; at least 2^-23; 1 */
#define KYX_AUDIO_CONTEXT_PROPERTY_TRACING_THREADS 1          /* threads of the "KYXA Worker" pool; at least 1; 1 */
#define KYX_AUDIO_CONTEXT_PROPERTY_EFFORT_SCALE 2             /* scales the update time budgets; 2^-23 to 1; 1 */
#define KYX_AUDIO_CONTEXT_PROPERTY_BAND_COUNT 3               /* frequency bands; read only: 4 */
#define KYX_AUDIO_CONTEXT_PROPERTY_SH_ORDER 4                 /* spherical-harmonic order; read only: 3 */
#define KYX_AUDIO_CONTEXT_PROPERTY_SECOND_SH_ORDER 5          /* second spherical-harmonic order; read only: 1 */
#define KYX_AUDIO_CONTEXT_PROPERTY_CONTEXT_SCALE 6            /* stored (at least 0; 1); nothing reads it */
#define KYX_AUDIO_CONTEXT_PROPERTY_DIRECT_SAMPLES 7           /* samples per direct path; at least 1; 500 */
#define KYX_AUDIO_CONTEXT_PROPERTY_LISTENER_RAYS 8            /* rays traced from each listener; at least 1; 500 */
#define KYX_AUDIO_CONTEXT_PROPERTY_LISTENER_SEGMENT_BUDGET 9  /* path segments per listener; at least 1; 200 */
#define KYX_AUDIO_CONTEXT_PROPERTY_SOURCE_RAYS 10             /* rays traced from each source; at least 1; 100 */
#define KYX_AUDIO_CONTEXT_PROPERTY_STORED_VERTICES 11         /* vertices kept per source ray; at least 1; 10 */
#define KYX_AUDIO_CONTEXT_PROPERTY_SYNC_BUDGET 12             /* seconds, update's sync step; at least 0; 0.0005 */
#define KYX_AUDIO_CONTEXT_PROPERTY_ASYNC_BUDGET 13            /* seconds, update's async step; at least 0; 0.05 */
#define KYX_AUDIO_CONTEXT_PROPERTY_BOUNCE_LIMIT 14            /* reflections per path (0: no diffraction); 0 to 10; 5 */
#define KYX_AUDIO_CONTEXT_PROPERTY_PATH_CACHE_CAPACITY 15     /* paths cached per pair; 0 to 100000; 200 */
#define KYX_AUDIO_CONTEXT_PROPERTY_UNUSED_16 16               /* stored (at least 1; 4); nothing reads it */
#define KYX_AUDIO_CONTEXT_PROPERTY_LATENCY 17                 /* seconds positions are carried ahead; as given; 0 */
#define KYX_AUDIO_CONTEXT_PROPERTY_EXTRA_LATENCY 18           /* seconds added to the latency; stored as given; 0 */
#define KYX_AUDIO_CONTEXT_PROPERTY_MAX_EXTRAPOLATION 19       /* largest latency in seconds; at least 0; 0.1 */
#define KYX_AUDIO_CONTEXT_PROPERTY_MIN_UPDATE_INTERVAL 20     /* seconds between full scene updates; at least 0; 0.03 */
#define KYX_AUDIO_CONTEXT_PROPERTY_UNUSED_21 21               /* stored (at least 0; 8); nothing reads it */
#define KYX_AUDIO_CONTEXT_PROPERTY_UNUSED_22 22               /* stored (0 to 20; 4.5); nothing reads it */
#define KYX_AUDIO_CONTEXT_PROPERTY_UNUSED_23 23               /* stored (0 to 2; 0.75); nothing reads it */

/* The curves of a material (kyxAudio_MaterialSetFrequency and the flat
   kyxAudio_AudioMaterialSetFrequency), each a value 0 to 1 per frequency. */
#define KYX_AUDIO_MATERIAL_ABSORPTION 0
#define KYX_AUDIO_MATERIAL_TRANSMISSION 1
#define KYX_AUDIO_MATERIAL_SCATTERING 2

/* What a geometric context reads once, when it is built; a null configuration gives the
   defaults of kyxAudio_InitializeContextConfiguration. */
typedef struct kyxAudioContextConfiguration {
  kyxAudioContextFlags flags; /* default KYX_AUDIO_CONTEXT_DEFAULT_FLAGS */
  uint64_t sampleRate;        /* hertz; default 44100 */
  uint64_t firstCount;        /* not read by the context; default 4 */
  uint64_t reserved0;         /* not read */
  uint64_t reserved1;         /* not read */
  uint64_t secondCount;       /* not read by the context; default 3 */
  uint64_t thirdCount;        /* not read by the context; default 1 */
  float axes[3][3];           /* rows of the axis matrix; default identity */
} kyxAudioContextConfiguration;

/* The ray record of every ray query. */
typedef struct kyxAudioRayData {
  float origin[4];    /* the fourth lane is ignored */
  float direction[4]; /* not normalised by the queries */
  float minimumDistance;
  float maximumDistance; /* a closest hit shortens it to the hit distance */
  uint32_t mask;         /* instances whose mask word shares a bit with it are skipped */
  int32_t hitPrimitive;  /* set to -1 before a query; a hit writes the primitive index */
  float hitNormal[4];    /* unnormalised, in world space after a scene query */
  float u, v;            /* barycentric weights of the hit triangle's second and third vertex */
  const void* hitGeometry; /* the geometry that was hit */
  uint32_t hitInstance;    /* the scene instance that was hit */
} kyxAudioRayData;

/* An outside ray caster that a scene uses instead of its own hierarchy: each routine
   gets the user pointer and the ray; a hit writes the hit primitive, and a closest hit
   shortens the maximum distance. The material lookup answers the hit's material. */
typedef struct kyxAudioSceneConfiguration {
  void (*traceClosestHit)(void* userData, kyxAudioRayData* ray);
  void (*traceAnyHit)(void* userData, kyxAudioRayData* ray);
  void* (*getHitMaterial)(void* userData, const kyxAudioRayData* ray);
  void* userData;
} kyxAudioSceneConfiguration;

/* A channel layout: its type (1 to 7) and channel count. */
typedef struct kyxAudioChannelLayout {
  int32_t type;
  uint64_t channelCount;
} kyxAudioChannelLayout;

/* What a new source reads: its flags and channel layout. */
typedef struct kyxAudioSourceConfiguration {
  uint32_t flags;
  kyxAudioChannelLayout layout;
} kyxAudioSourceConfiguration;

/* What a new listener reads: the same fields. */
typedef struct kyxAudioListenerConfiguration {
  uint32_t flags;
  kyxAudioChannelLayout layout;
} kyxAudioListenerConfiguration;

/* What a new scene object reads: its flags (bit 0: enabled). */
typedef struct kyxAudioObjectConfiguration {
  uint32_t flags;
} kyxAudioObjectConfiguration;

/* Component types of uploaded vertex and index arrays. */
typedef int32_t kyxAudioScalarType;
#define KYX_AUDIO_SCALAR_INT8 0
#define KYX_AUDIO_SCALAR_UINT8 1
#define KYX_AUDIO_SCALAR_INT16 2
#define KYX_AUDIO_SCALAR_UINT16 3
#define KYX_AUDIO_SCALAR_INT32 4
#define KYX_AUDIO_SCALAR_UINT32 5
#define KYX_AUDIO_SCALAR_INT64 6
#define KYX_AUDIO_SCALAR_UINT64 7
#define KYX_AUDIO_SCALAR_FLOAT16 8
#define KYX_AUDIO_SCALAR_FLOAT32 9
#define KYX_AUDIO_SCALAR_FLOAT64 10

typedef struct kyxAudioMaterial_* kyxAudioMaterial;

/* Faces of one material in an uploaded mesh. */
#pragma pack(push, 1)
typedef struct kyxAudioMeshGroup {
  uint64_t indexOffset; /* in elements of the index array */
  uint64_t faceCount;
  int32_t faceType; /* 0 triangles, 1 quads; others give no faces */
  kyxAudioMaterial material; /* may be null */
} kyxAudioMeshGroup;
#pragma pack(pop)

/* A mesh to upload: vertex and index arrays of any scalar type, and its groups. */
typedef struct kyxAudioMesh {
  struct {
    const void* data;
    uint64_t byteOffset;
    uint64_t count;
    uint64_t stride; /* 0: three packed components */
    kyxAudioScalarType type;
  } vertices;
  struct {
    const void* data;
    uint64_t byteOffset;
    uint64_t count; /* not consulted: the groups decide what is read */
    kyxAudioScalarType type;
  } indices;
  const kyxAudioMeshGroup* groups;
  uint64_t groupCount;
} kyxAudioMesh;

/* How a scene impulse-response set is computed. The progress callback receives the
   phase text and a progress from 0 to 1; answering 0 cancels. Lengths are in scene
   units over the scene's unit scale. */
typedef struct kyxAudioSceneIRParameters {
  uint64_t size;
  void* userData;
  int32_t (*progressCallback)(void* userData, const char* text, float progress);
  uint64_t threadCount;    /* 0: every processor */
  uint64_t maxReflections; /* kept per pair, at most 15 */
  uint32_t flags; /* 1: marked objects only; 2: floor placement; 4: points only; 8: edge graph */
  float minRegionSize;
  float maxRegionSize;
  float probeHeight;
  float maxFloorDistance;
  float gravity[3];
} kyxAudioSceneIRParameters;

/* Stream callbacks through which meshes, HRTFs and scene impulse responses are read
   and written: read and write answer the bytes moved; seek moves relative to the
   current position and answers the distance moved (0 on failure). */
typedef struct kyxAudioSerializer {
  uint64_t (*read)(void* userData, void* destination, uint64_t bytes);
  uint64_t (*write)(void* userData, const void* source, uint64_t bytes);
  int64_t (*seek)(void* userData, int64_t offset);
  void* userData;
} kyxAudioSerializer;

/* A block of audio: channel-interleaved samples or one pointer per channel (at least
   one of the two set). */
typedef struct kyxAudioBuffer {
  uint64_t channelCount;
  uint64_t frameCount;
  float* interleaved;
  float** channels;
} kyxAudioBuffer;

/* The direct-path response of a source at a listener. The caller sets the two arrays
   and their capacities; the band gains (one per band) and the spherical-harmonic
   values (band count values per coefficient, coefficient after coefficient) are
   filled, with the shortest path length, its delay and the number of paths. */
typedef struct kyxAudioSourceDirectIR {
  float* bandGains;
  uint64_t bandCount;
  float* sphericalHarmonics;
  uint64_t sphericalHarmonicCount;
  float pathLength; /* metres */
  float delay;      /* seconds */
  uint64_t pathCount;
} kyxAudioSourceDirectIR;

/* Kinds of geometry. */
typedef int32_t kyxAudioGeometryType;
#define KYX_AUDIO_GEOMETRY_MESH 0
#define KYX_AUDIO_GEOMETRY_SPHERE 1

#ifdef __cplusplus
}
#endif

#endif
