#ifndef QUENBY_XR_AUDIO_OBJECTS_H
#define QUENBY_XR_AUDIO_OBJECTS_H

#ifndef __cplusplus
#error "this header is C++"
#endif

/* The geometric engine's object API: C++ functions of the namespace kyxa, one per
   operation, each taking the opaque handle of the object it works on. Results are 0 on
   success, 2000 when an operation or reader failed, 2001 for an invalid parameter,
   2017 when a create answered nothing, 2018 when a mesh operation failed and 2019
   for an object without a context or objects of two contexts.

   Threads: the functions run on the caller's thread and take the context's own locks
   where they need them; an object may be edited while a scene update that reads it
   runs (the update works on copies). Creating and destroying a context or its objects
   must not overlap other calls on the same context. The real-time source writes and
   listener reads are the audio thread's. Each line names its rule in the words of
   QuenbyXRAudio.h: "no lock" takes none of the context's locks, so the host calls it on
   the thread that runs the scene's updates or serialises it with them; "lock" waits for
   the context's locks (an update stage in flight) as it says; "any thread" may run
   beside updates on another thread; "the audio thread" marks the real-time calls.
   Every function answers 2001 for a null handle or a null output it writes through;
   the lines name only what comes after. Units: times in seconds, frequencies and
   sample rates in hertz; an uploaded mesh's coordinates are scaled by its parameters'
   unitScale, and the configuration's axis matrix maps the caller's axes. */

#include <stdint.h>

#include "QuenbyXRAudioRecords.h"

#define QUENBY_XR_AUDIO_CXX_EXPORT __attribute__((visibility("default")))

struct kyxAudioContext_;
struct kyxAudioScene_;
struct kyxAudioSource2_;
struct kyxAudioListener_;
struct kyxAudioObject_;
struct kyxAudioGeometry_;
struct kyxAudioMaterial_;
struct kyxAudioControlVolume_;
struct kyxAudioHRTF_;
struct kyxAudioSceneIR_;
struct kyxAudioSceneResult_;

/* A scene impulse-response set's state: bit 0 points placed, bit 1 acoustic data
   simulated (0 empty, 1 placed, 3 placed and simulated). */
typedef uint32_t kyxAudioSceneIRStatus;
/* Request bits a host sets on a scene result; each scene update reads them as it goes.
   0x1 records the statistics (the scene-result properties); 0x2 fills each pair's
   intensity response (kyxAudio_SceneResultGetPairIntensityIR*); 0x4 renders the pairs'
   responses even while the context flag 0x20000 skips the render passes; 0x8, 0x10
   and 0x20 fill a pair's late-field decay curve, energy curve and directional
   coefficients, which only the scene impulse-response computation reads. With none of
   0x2 to 0x20 an update records no pair. */
typedef uint32_t kyxAudioSceneResultFlags;
/* Numbers of the scene-result properties, 0 to 12. */
typedef int32_t kyxAudioSceneResultProperty;

namespace kyxa {

/* How an uploaded mesh is prepared. */
struct kyxAudioMeshSimplificationParameters {
  uint32_t flags;              /* bit 0: simplify; bit 1: diffraction data; bits 3, 4: silhouettes, graph */
  float unitScale;             /* caller units per engine unit; 0 is taken as 1 */
  float tolerance;             /* error bound of the edge collapse */
  float diffractionAngle;      /* degrees */
  float diffractionMinLength;
  float diffractionSetting;
  float diffractionQuadLength;
  uint64_t threadCount;        /* mesh worker threads for large meshes; 0: all hardware threads */
};

/* The renderer's distance attenuation of a source in mode 5. */
typedef float (*kyxAudioSourceAttenuationCallback)(kyxAudioSource2_* source, float a, float b, float c);

/* Configuration records */
/* Fills the record with the defaults: the default flags, 44100 Hz, counts 4, 3 and 1, identity axes; any thread. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_InitializeContextConfiguration(kyxAudioContextConfiguration* configuration);
/* Fills the record with the defaults: flags 0x1EF, layout type 1 with one channel; any thread. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_InitializeSourceConfiguration(kyxAudioSourceConfiguration* configuration);
/* Fills the record with the defaults: flags 0x3F, layout type 3 with two channels; any thread. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_InitializeListenerConfiguration(
    kyxAudioListenerConfiguration* configuration);
/* Fills the record with the defaults: no flags, unit scale 1, tolerance 0.1, diffraction angle 10 degrees, minimum
   length 0.1, setting 1, quad length 0.5, thread count 0 (all hardware threads); any thread. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryInitializeMeshSimplificationParameters(
    kyxAudioMeshSimplificationParameters* parameters);

/* Contexts */
/* Creates a context from the configuration (null: the defaults) into *context; 2017 when it cannot be built; any
   thread. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_CreateContext2(kyxAudioContext_** context,
                                                           const kyxAudioContextConfiguration* configuration);
/* Frees the context; no lock: no other call on the context may overlap it. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_DestroyContext2(kyxAudioContext_* context);
/* Starts the context's worker pools; no lock: no other call on the context may overlap it. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ContextInitialize(kyxAudioContext_* context);
/* Stops the context's worker pools; no lock: no other call on the context may overlap it. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ContextDeinitialize(kyxAudioContext_* context);
/* Writes the context's flags; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ContextGetFlags(kyxAudioContext_* context, kyxAudioContextFlags* flags);
/* Replaces the context's flags; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ContextSetFlags(kyxAudioContext_* context, kyxAudioContextFlags flags);
/* Sets (enable not 0) or clears the flag bits in the context's flags; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ContextSetFlag(kyxAudioContext_* context, kyxAudioContextFlags flag,
                                                           int32_t enable);
/* Read and set one context property, KYX_AUDIO_CONTEXT_PROPERTY_* (QuenbyXRAudioRecords.h),
   as a float; an unknown number, or setting a read-only one, fails; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ContextGetPropertyf(kyxAudioContext_* context,
                                                                kyxAudioContextProperty property, float* value);
/* Sets one context property as a float; 2001 for an unknown or read-only one; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ContextSetPropertyf(kyxAudioContext_* context,
                                                                kyxAudioContextProperty property, float value);
/* Writes up to count band centre frequencies (hertz); 2001 for a count of 0; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ContextGetFrequencyBandCenters(kyxAudioContext_* context, float* centres,
                                                                           uint64_t count);
/* Pins the context's worker threads to the processors of mask (bit n: processor n); 2000 when the system refuses; no
   lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ContextSetThreadAffinity(kyxAudioContext_* context, uint64_t mask);
/* Sets the sample rate (hertz) the context renders at; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SetSampleRate(kyxAudioContext_* context, uint32_t rate);

/* Creating and destroying the objects of a context */
/* Creates a scene (the configuration, or null, may name the host's own ray casts) into *scene; 2017 when none is free;
   no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_CreateScene(kyxAudioContext_* context, kyxAudioScene_** scene,
                                                        const kyxAudioSceneConfiguration* configuration);
/* Creates a source (null configuration: the defaults) into *source; 2001 for a layout other than type 1 or 7 or no
   channel, 2017 when none is free; lock (the render registry's). */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_CreateSource(kyxAudioContext_* context, kyxAudioSource2_** source,
                                                         const kyxAudioSourceConfiguration* configuration);
/* Creates a listener (null configuration: the defaults) into *listener; 2001 for a layout type outside 1 .. 7 or no
   channel, 2017 when none is free; lock (the render registry's). */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_CreateListener(kyxAudioContext_* context, kyxAudioListener_** listener,
                                                           const kyxAudioListenerConfiguration* configuration);
/* Creates a scene object (its flags from the configuration, or 0) into *object; 2017 when none is free; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_CreateObject(kyxAudioContext_* context, kyxAudioObject_** object,
                                                         const kyxAudioObjectConfiguration* configuration);
/* Creates a geometry of type 0 (mesh) or 1 (sphere) into *geometry; 2001 for another type, 2017 when none is free; lock
   (the geometry lock). */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_CreateGeometry(kyxAudioContext_* context, kyxAudioGeometryType type,
                                                           kyxAudioGeometry_** geometry);
/* Materials may be made and destroyed beside a scene update running on another
   thread; a mesh group whose material is gone reads the default material. */
/* Creates a material with the default curves into *material; 2017 when none is free; lock (the publish lock), so any
   thread beside updates. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_CreateMaterial(kyxAudioContext_* context, kyxAudioMaterial_** material);
/* Creates a control volume into *volume; 2017 when none is free; lock (the geometry lock). */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_CreateControlVolume(kyxAudioContext_* context,
                                                                kyxAudioControlVolume_** volume);
/* Waits for the scene's update stage in flight and frees the scene; 2000 for a scene without a context; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_DestroyScene(kyxAudioScene_* scene);
/* Frees the source; its render state goes after the updates queued before; 2000 for a source without a context; lock
   (the render registry's). */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_DestroySource(kyxAudioSource2_* source);
/* Frees the listener; its render state goes after the updates queued before; 2019 for a listener without a context;
   lock (the render registry's). */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_DestroyListener(kyxAudioListener_* listener);
/* Frees the scene object (remove it from its scenes first); 2000 for one without a context; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_DestroyObject(kyxAudioObject_* object);
/* Queues the geometry's release on "KYXA Update", after the updates queued before it (a second destroy before then
   does nothing); answers 0 also then, 2000 for a geometry without a context; no lock (the release takes the
   geometry lock). */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_DestroyGeometry(kyxAudioGeometry_* geometry);
/* Frees the material; mesh groups that name it read the default material; 2000 for one without a context; lock (the
   publish lock), so any thread beside updates. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_DestroyMaterial(kyxAudioMaterial_* material);
/* Queues the volume's release on "KYXA Update", after the updates queued before it; 2000 for a volume without a context
   or already being destroyed; no lock (the release takes the geometry lock). */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_DestroyControlVolume(kyxAudioControlVolume_* volume);

/* Scene member lists */
/* Appends the scene object to the scene's list (a handle may be listed twice; its context is not checked); 2017 when
   memory is short; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneAddObject(kyxAudioScene_* scene, kyxAudioObject_* object);
/* Appends the source to the scene's list (a handle may be listed twice; its context is not checked); 2017 when memory
   is short; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneAddSource(kyxAudioScene_* scene, kyxAudioSource2_* source);
/* Appends the listener to the scene's list (a handle may be listed twice; its context is not checked); 2017 when memory
   is short; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneAddListener(kyxAudioScene_* scene, kyxAudioListener_* listener);
/* Appends the impulse-response set to the scene's list (a handle may be listed twice; its context is not checked); 2017
   when memory is short; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneAddIR(kyxAudioScene_* scene, kyxAudioSceneIR_* set);
/* Appends the control volume to the scene's list (a handle may be listed twice; its context is not checked); 2017 when
   memory is short; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneAddControlVolume(kyxAudioScene_* scene,
                                                                  kyxAudioControlVolume_* volume);
/* Removes the scene object's first entry from the scene's list (nothing when it is not listed); no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneRemoveObject(kyxAudioScene_* scene, kyxAudioObject_* object);
/* Removes the source's first entry from the scene's list (nothing when it is not listed); no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneRemoveSource(kyxAudioScene_* scene, kyxAudioSource2_* source);
/* Removes the listener's first entry from the scene's list (nothing when it is not listed); no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneRemoveListener(kyxAudioScene_* scene, kyxAudioListener_* listener);
/* Removes the impulse-response set's first entry from the scene's list (nothing when it is not listed); no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneRemoveIR(kyxAudioScene_* scene, kyxAudioSceneIR_* set);
/* Removes the control volume's first entry from the scene's list (nothing when it is not listed); no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneRemoveControlVolume(kyxAudioScene_* scene,
                                                                     kyxAudioControlVolume_* volume);
/* Empties the scene's object list; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneClearObjects(kyxAudioScene_* scene);
/* Empties the scene's source list; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneClearSources(kyxAudioScene_* scene);
/* Empties the scene's listener list; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneClearListeners(kyxAudioScene_* scene);
/* Empties the scene's impulse-response set list; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneClearIRs(kyxAudioScene_* scene);
/* Empties the scene's control volume list; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneClearControlVolumes(kyxAudioScene_* scene);
/* Writes the scene object at index of the scene's list; 2001 past its end; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetObject(kyxAudioScene_* scene, uint64_t index,
                                                           kyxAudioObject_** object);
/* Writes the source at index of the scene's list; 2001 past its end; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetSource(kyxAudioScene_* scene, uint64_t index,
                                                           kyxAudioSource2_** source);
/* Writes the listener at index of the scene's list; 2001 past its end; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetListener(kyxAudioScene_* scene, uint64_t index,
                                                             kyxAudioListener_** listener);
/* Writes the impulse-response set at index of the scene's list; 2001 past its end; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetIR(kyxAudioScene_* scene, uint64_t index, kyxAudioSceneIR_** set);
/* Writes the control volume at index of the scene's list; 2001 past its end; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetControlVolume(kyxAudioScene_* scene, uint64_t index,
                                                                  kyxAudioControlVolume_** volume);
/* Writes the length of the scene's object list; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetObjectCount(kyxAudioScene_* scene, uint64_t* count);
/* Writes the length of the scene's source list; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetSourceCount(kyxAudioScene_* scene, uint64_t* count);
/* Writes the length of the scene's listener list; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetListenerCount(kyxAudioScene_* scene, uint64_t* count);
/* Writes the length of the scene's impulse-response set list; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetIRCount(kyxAudioScene_* scene, uint64_t* count);
/* Writes the length of the scene's control volume list; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetControlVolumeCount(kyxAudioScene_* scene, uint64_t* count);

/* Scenes */
/* Writes property 0, the scene's unit scale; 2001 for another property; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetPropertyf(kyxAudioScene_* scene, int32_t property, float* value);
/* Sets property 0, the scene's unit scale (below 0 taken as 0); 2001 for another property; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneSetPropertyf(kyxAudioScene_* scene, int32_t property, float value);
/* Writes the scene's user pointer; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetUserData(kyxAudioScene_* scene, void** userData);
/* Stores the scene's user pointer; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneSetUserData(kyxAudioScene_* scene, void* userData);
/* Writes the scene's bound result, or null; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetResult(kyxAudioScene_* scene, kyxAudioSceneResult_** result);
/* Binding waits for the scene's update stage and for the caller's side of an update
   on another thread. */
/* Binds a scene result (another one is unbound); 2017 when memory is short; lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneSetResult(kyxAudioScene_* scene, kyxAudioSceneResult_* result);
/* Replaces the scene's default reverb time curve by count points (hertz, seconds; below 0 taken as 0); 2017 when memory
   is short; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneSetDefaultReverbTime(kyxAudioScene_* scene, const float* frequencies,
                                                                      const float* values, uint64_t count);
/* Replaces the scene's default reverb level curve by count points (hertz, levels; below 0 taken as 0); 2017 when memory
   is short; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneSetDefaultReverbLevel(kyxAudioScene_* scene, const float* frequencies,
                                                                       const float* values, uint64_t count);
/* A scene's updates run on one host thread at a time. Beside them, other threads may
   upload meshes and spheres, read mesh files, edit material curves, read a source's
   direct response and read the scene result under its lock. Everything else that an
   update reads (member lists, transforms, properties and flags of the context, scene
   and records, HRTF and directivity objects, creating and destroying sources,
   listeners, objects and geometries) the host changes on the updating thread or
   serialises with its updates. */
/* Runs a whole scene update for elapsed seconds on the caller's thread and its workers; 2019 for a scene without a
   context, 2000 when it fails; no lock, one updating thread at a time. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneUpdate(kyxAudioScene_* scene, float elapsed);
/* Starts a scene update for elapsed seconds whose update stage runs on "KYXA Update"; 2019 for a scene without a
   context, 2000 when it fails; no lock, one updating thread at a time. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneUpdateAsync(kyxAudioScene_* scene, float elapsed);
/* Waits for the scene's update stage in flight; 2019 for a scene without a context; no lock, on the updating thread. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneFinishUpdate(kyxAudioScene_* scene);
/* Copies the scene's merged mesh as kyxAudio_GeometryGetMesh does; 2000 for a scene without a context, 2001 when it
   fails; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetMesh(kyxAudioScene_* scene, float* vertices, uint32_t* vertexCount,
                                                         uint32_t* indices, uint32_t* indexCount);
/* Writes the scene's merged mesh to path as Wavefront OBJ text; 2000 for a scene without a context, 2001 when it fails;
   no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneWriteMeshFileObj(kyxAudioScene_* scene, const char* path);
/* Writes the scene's merged mesh to path in the engine's format; 2000 for a scene without a context, 2001 when it
   fails; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneWriteMeshFileInternal(kyxAudioScene_* scene, const char* path);
/* Ray casts and the ray-material lookups hold the context's publish lock: beside
   uploads and mesh reads on other threads they wait for a swap's short locked part and
   see the mesh from before it or after it. */
/* Casts the ray through the scene's instances (or its outside caster) and writes the
   closest hit into it (primitive, normal, weights, geometry, instance; its maximum
   distance shortened to the hit), hitPrimitive -1 when nothing is hit; a null argument
   or a scene without a context does nothing; lock. */
QUENBY_XR_AUDIO_CXX_EXPORT void kyxAudio_SceneTraceRayFirstHit(kyxAudioScene_* scene, kyxAudioRayData* ray);
/* The same, stopping at the first hit found, which need not be the closest; lock. */
QUENBY_XR_AUDIO_CXX_EXPORT void kyxAudio_SceneTraceRayAnyHit(kyxAudioScene_* scene, kyxAudioRayData* ray);
/* The hit geometry's material; null for a null argument or no hit. The materials
   answered are refreshed by full updates: read them on the updating thread; lock. */
QUENBY_XR_AUDIO_CXX_EXPORT kyxAudioMaterial_* kyxAudio_SceneGetRayMaterial(kyxAudioScene_* scene,
                                                                           const kyxAudioRayData* ray);
/* The same with the hit geometry's internal material (the scene's own material query, when its configuration gave one,
   answers for both); null for a null argument or no hit; lock. */
QUENBY_XR_AUDIO_CXX_EXPORT kyxAudioMaterial_* kyxAudio_SceneGetRayInternalMaterial(kyxAudioScene_* scene,
                                                                                   const kyxAudioRayData* ray);

/* Scene objects */
/* Writes the object's 4 x 4 column-major matrix; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectGetTransform(kyxAudioObject_* object, float* matrix);
/* Places the object by a 4 x 4 column-major matrix; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectSetTransform(kyxAudioObject_* object, const float* matrix);
/* Writes property 0 (the 16-float matrix) or 1 and 2 (three floats each); 2001 for another; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectGetPropertyfv(kyxAudioObject_* object, int32_t property,
                                                                float* values);
/* Sets property 0 (the 16-float matrix) or 1 and 2 (three floats each); 2001 for another; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectSetPropertyfv(kyxAudioObject_* object, int32_t property,
                                                                const float* values);
/* Writes the object's geometry, or null; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectGetGeometry(kyxAudioObject_* object, kyxAudioGeometry_** geometry);
/* Gives the object a geometry (null: none); 2019 for a geometry of another context; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectSetGeometry(kyxAudioObject_* object, kyxAudioGeometry_* geometry);
/* Writes the object's parent, or null; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectGetParent(kyxAudioObject_* object, kyxAudioObject_** parent);
/* Makes parent the object's parent; 2001 for a null parent or one of another context; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectSetParent(kyxAudioObject_* object, kyxAudioObject_* parent);
/* Writes the object's flags; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectGetFlags(kyxAudioObject_* object, uint32_t* flags);
/* Replaces the object's flags; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectSetFlags(kyxAudioObject_* object, uint32_t flags);
/* Sets (enable not 0) or clears the flag bits in the object's flags; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectSetFlag(kyxAudioObject_* object, uint32_t flag, int32_t enable);
/* Writes the object's user pointer; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectGetUserData(kyxAudioObject_* object, void** userData);
/* Stores the object's user pointer; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectSetUserData(kyxAudioObject_* object, void* userData);

/* Geometries */
/* Uploads, sphere uploads and mesh reads replace the geometry while no side of a scene
   update reads it (an upload waits for an update stage in flight), so they may run
   beside updates on another thread; the mesh files' writers wait likewise. Uploads and
   mesh reads prepare the mesh holding none of the context's locks and swap it in at
   the end: the geometry keeps its previous mesh until then, and after a failure. Uploads
   and reads of one context share its mesh workers: the host runs them one at a time; any thread beside updates. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryUploadMesh(kyxAudioGeometry_* geometry, const kyxAudioMesh* mesh,
                                                               const kyxAudioMeshSimplificationParameters* parameters);
/* The same from arrays: vertexCount vertices of vertexType at vertexStride bytes from vertexByteOffset, the groups'
   indices of indexType from indexByteOffset; 2001 for a sphere geometry; any thread beside updates, one upload of a
   context at a time. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryUploadMeshArrays(
    kyxAudioGeometry_* geometry, const void* vertices, uint64_t vertexByteOffset, uint64_t vertexCount,
    uint64_t vertexStride, kyxAudioScalarType vertexType, const void* indices, uint64_t indexByteOffset,
    uint64_t indexCount, kyxAudioScalarType indexType, const kyxAudioMeshGroup* groups, uint64_t groupCount,
    const kyxAudioMeshSimplificationParameters* parameters);
/* Makes a sphere geometry the sphere at x, y, z of radius; 2001 for a mesh geometry, 2019 for one without a context;
   lock (the geometry and publish locks), so any thread beside updates. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryUploadSphere(kyxAudioGeometry_* geometry, float x, float y, float z,
                                                                 float radius);
/* Copy a mesh geometry's traced or diffraction mesh. *vertexCount counts vertices (three
   floats each), *indexCount counts triangles (three uint32_t indices each: the index
   buffer holds 3 x *indexCount elements). Each count is the buffer's capacity in and the
   number copied out; with a null buffer it receives the stored number. 2018 on failure; any thread beside updates. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryGetMesh(kyxAudioGeometry_* geometry, float* vertices,
                                                            uint32_t* vertexCount, uint32_t* indices,
                                                            uint32_t* indexCount);
/* The same for the diffraction mesh; any thread beside updates. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryGetDiffractionMesh(kyxAudioGeometry_* geometry, float* vertices,
                                                                       uint32_t* vertexCount, uint32_t* indices,
                                                                       uint32_t* indexCount);
/* Replaces the mesh with one read through the serializer (engine format); 2001 for a sphere geometry or a serializer
   without read, else the reader's code; any thread beside updates, one read of a context at a time. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryReadMeshData(kyxAudioGeometry_* geometry,
                                                                 const kyxAudioSerializer* serializer);
/* The same from the engine-format file at path; 2001 for a file that cannot be opened; any thread beside updates, one
   read of a context at a time. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryReadMeshFile(kyxAudioGeometry_* geometry, const char* path);
/* The same from byteCount bytes at data; any thread beside updates, one read of a context at a time. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryReadMeshMemory(kyxAudioGeometry_* geometry, const void* data,
                                                                   uint64_t byteCount);
/* Writes the mesh through the serializer in the engine's format; 2001 for a sphere geometry or a serializer without
   write, else the writer's code; any thread beside updates. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryWriteMeshData(kyxAudioGeometry_* geometry,
                                                                  const kyxAudioSerializer* serializer);
/* The same to the file at path, replaced only by a whole written one (2018 when that fails); any thread beside
   updates. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryWriteMeshFile(kyxAudioGeometry_* geometry, const char* path);
/* Writes the traced mesh to path as Wavefront OBJ text, replaced only by a whole written one (2018 when that fails);
   any thread beside updates. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryWriteMeshFileObj(kyxAudioGeometry_* geometry, const char* path);
/* Writes the geometry's flags; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryGetFlags(kyxAudioGeometry_* geometry, uint32_t* flags);
/* Replaces the geometry's flags; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometrySetFlags(kyxAudioGeometry_* geometry, uint32_t flags);
/* Sets (enable not 0) or clears the flag bits in the geometry's flags; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometrySetFlag(kyxAudioGeometry_* geometry, uint32_t flag, int32_t enable);
/* Writes the geometry's user pointer; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryGetUserData(kyxAudioGeometry_* geometry, void** userData);
/* Stores the geometry's user pointer; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometrySetUserData(kyxAudioGeometry_* geometry, void* userData);

/* Materials: property KYX_AUDIO_MATERIAL_ABSORPTION (0), _TRANSMISSION (1), _SCATTERING (2) */
/* Setting and resetting curves waits for the caller's side of a scene update on
   another thread, which copies them. The getters take no lock: a host that reads and
   edits one material from two threads serialises those calls itself; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_MaterialGetFrequency(kyxAudioMaterial_* material, int32_t property,
                                                                 float frequency, float* value);
/* Writes the number of points of curve property; 2001 for another property; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_MaterialGetFrequencyCount(kyxAudioMaterial_* material, int32_t property,
                                                                      uint64_t* count);
/* Writes point index of curve property (hertz, value); 2001 past the count or for another property; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_MaterialGetFrequencyData(kyxAudioMaterial_* material, int32_t property,
                                                                     uint64_t index, float* frequency, float* value);
/* Sets curve property's value at frequency (hertz); 2001 for another property, 2017 when memory is short; lock, so any
   thread beside updates. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_MaterialSetFrequency(kyxAudioMaterial_* material, int32_t property,
                                                                 float frequency, float value);
/* Clears curve property; 2001 for another property; lock, so any thread beside updates. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_MaterialReset(kyxAudioMaterial_* material, int32_t property);

/* Control volumes: property 0 curve 0, 1 curve 1 */
/* Writes curve property's value at frequency (hertz); 2001 for a property other than 0 and 1; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeGetFrequency(kyxAudioControlVolume_* volume, int32_t property,
                                                                      float frequency, float* value);
/* Writes the number of points of curve property; 2001 for a property other than 0 and 1; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeGetFrequencyCount(kyxAudioControlVolume_* volume,
                                                                           int32_t property, uint64_t* count);
/* Writes point index of curve property (hertz, value); 2001 past the count or for another property; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeGetFrequencyData(kyxAudioControlVolume_* volume,
                                                                          int32_t property, uint64_t index,
                                                                          float* frequency, float* value);
/* Sets curve property's value at frequency (hertz); 2001 for another property, 2017 when memory is short; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeSetFrequency(kyxAudioControlVolume_* volume, int32_t property,
                                                                      float frequency, float value);
/* Clears curve property; 2001 for another property; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeReset(kyxAudioControlVolume_* volume, int32_t property);
/* Writes the volume's 4 x 4 column-major matrix; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeGetTransform(kyxAudioControlVolume_* volume, float* matrix);
/* Places the volume by a 4 x 4 column-major matrix; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeSetTransform(kyxAudioControlVolume_* volume,
                                                                      const float* matrix);
/* Sets the box's three sizes, centred on the volume's origin; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeSetBox(kyxAudioControlVolume_* volume, float x, float y,
                                                                float z);
/* Writes the box's three sizes (each output may be null); no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeGetBox(kyxAudioControlVolume_* volume, float* x, float* y,
                                                                float* z);
/* Sets the three fade distances; 2001 for a negative one or NaN; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeSetFadeDistance(kyxAudioControlVolume_* volume, float a,
                                                                         float b, float c);
/* Writes the three fade distances (each output may be null); no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeGetFadeDistance(kyxAudioControlVolume_* volume, float* a,
                                                                         float* b, float* c);
/* Writes the volume's flags; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeGetFlags(kyxAudioControlVolume_* volume, uint32_t* flags);
/* Replaces the volume's flags; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeSetFlags(kyxAudioControlVolume_* volume, uint32_t flags);
/* Sets (enable not 0) or clears the flag bits in the volume's flags; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeSetFlag(kyxAudioControlVolume_* volume, uint32_t flag,
                                                                 int32_t enable);

/* Sources and listeners */
/* Writes the source's flags and channel layout into a zeroed record; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GetSourceConfiguration(kyxAudioSource2_* source,
    kyxAudioSourceConfiguration* configuration);
/* Writes the listener's flags and channel layout into a zeroed record; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GetListenerConfiguration(kyxAudioListener_* listener,
    kyxAudioListenerConfiguration* configuration);
/* Writes the source's 4 x 4 column-major matrix; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceGetTransform(kyxAudioSource2_* handle, float* matrix);
/* Places the source by a 4 x 4 column-major matrix; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceSetTransform(kyxAudioSource2_* handle, const float* matrix);
/* Writes one property: 2 radius, 3 diameter, 6, 10 .. 13, 14 (0 .. 1) and 15 the stored values, 7 the power level (dB
   re 1e-12 W), 8 and 9 the near and far distances; 2001 for another; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceGetPropertyf(kyxAudioSource2_* handle, int32_t property,
    float* value);
/* Sets one property of those GetPropertyf reads (radius, diameter, 6, 12, 13 and the distances below 0 taken as 0, 14
   clamped to 0 .. 1, the far distance kept at least the near); 2001 for another; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceSetPropertyf(kyxAudioSource2_* handle, int32_t property, float value);
/* Writes property 0 (the 16-float matrix) or 1, 4 and 5 (three floats each); 2001 for another; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceGetPropertyfv(kyxAudioSource2_* handle, int32_t property,
    float* values);
/* Sets property 0 (the 16-float matrix) or 1, 4 and 5 (three floats each); 2001 for another; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceSetPropertyfv(kyxAudioSource2_* handle, int32_t property,
    const float* values);
/* Writes the source's geometry, or null; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceGetGeometry(kyxAudioSource2_* handle, kyxAudioGeometry_** geometry);
/* Gives the source a geometry (null: none); 2019 for a geometry of another context; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceSetGeometry(kyxAudioSource2_* handle, kyxAudioGeometry_* geometry);
/* Writes the source's directivity transfer object, or null; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceGetDTF(kyxAudioSource2_* handle, kyxAudioHRTF_** dtf);
/* Gives the source a directivity transfer object (null: none); no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceSetDTF(kyxAudioSource2_* handle, kyxAudioHRTF_* dtf);
/* Writes the source's directivity mode; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceGetDirectivityMode(kyxAudioSource2_* handle, int32_t* mode);
/* Sets the source's directivity mode, stored as given; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceSetDirectivityMode(kyxAudioSource2_* handle, int32_t mode);
/* Sets the source's directivity curve's value at frequency (hertz); 2017 when memory is short; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceSetDirectivity(kyxAudioSource2_* handle, float frequency,
    float value);
/* Writes the source's directivity curve's value at frequency (hertz); no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceGetDirectivity(kyxAudioSource2_* handle, float frequency,
    float* value);
/* Writes the number of points of the source's directivity curve; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceGetDirectivityCount(kyxAudioSource2_* handle, uint64_t* count);
/* Writes point index of the source's directivity curve (hertz, value); 2001 past the count; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceGetDirectivityData(kyxAudioSource2_* handle, uint64_t index,
    float* frequency, float* value);
/* Clears the source's directivity curve; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceDirectivityReset(kyxAudioSource2_* handle);
/* Writes the source's flags; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceGetFlags(kyxAudioSource2_* handle, uint32_t* flags);
/* Replaces the source's flags; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceSetFlags(kyxAudioSource2_* handle, uint32_t flags);
/* Sets (enable not 0) or clears the flag bits in the source's flags; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceSetFlag(kyxAudioSource2_* handle, uint32_t flag, int32_t enable);
/* Writes the source's user pointer; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceGetUserData(kyxAudioSource2_* handle, void** userData);
/* Stores the source's user pointer; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceSetUserData(kyxAudioSource2_* handle, void* userData);
/* Writes the listener's 4 x 4 column-major matrix; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerGetTransform(kyxAudioListener_* handle, float* matrix);
/* Places the listener by a 4 x 4 column-major matrix; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerSetTransform(kyxAudioListener_* handle, const float* matrix);
/* Writes one property: 2 radius, 3 diameter, 6, 8 .. 11, 12 (0 .. 1) the stored values, 7 the direct gain (dB); 2001
   for another; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerGetPropertyf(kyxAudioListener_* handle, int32_t property,
    float* value);
/* Sets one property of those GetPropertyf reads (radius, diameter, 6, 10 and 11 below 0 taken as 0, 12 clamped to 0 ..
   1); 2001 for another; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerSetPropertyf(kyxAudioListener_* handle, int32_t property,
    float value);
/* Writes property 0 (the 16-float matrix) or 1, 4 and 5 (three floats each); 2001 for another; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerGetPropertyfv(kyxAudioListener_* handle, int32_t property,
    float* values);
/* Sets property 0 (the 16-float matrix) or 1, 4 and 5 (three floats each); 2001 for another; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerSetPropertyfv(kyxAudioListener_* handle, int32_t property,
    const float* values);
/* Writes the listener's geometry, or null; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerGetGeometry(kyxAudioListener_* handle,
    kyxAudioGeometry_** geometry);
/* Gives the listener a geometry (null: none); 2019 for a geometry of another context; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerSetGeometry(kyxAudioListener_* handle, kyxAudioGeometry_* geometry);
/* Writes the listener's directivity transfer object, or null; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerGetDTF(kyxAudioListener_* handle, kyxAudioHRTF_** dtf);
/* Gives the listener a directivity transfer object (null: none); no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerSetDTF(kyxAudioListener_* handle, kyxAudioHRTF_* dtf);
/* Writes the listener's directivity mode; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerGetDirectivityMode(kyxAudioListener_* handle, int32_t* mode);
/* Sets the listener's directivity mode, stored as given; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerSetDirectivityMode(kyxAudioListener_* handle, int32_t mode);
/* Sets the listener's directivity curve's value at frequency (hertz); 2017 when memory is short; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerSetDirectivity(kyxAudioListener_* handle, float frequency,
    float value);
/* Writes the listener's directivity curve's value at frequency (hertz); no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerGetDirectivity(kyxAudioListener_* handle, float frequency,
    float* value);
/* Writes the number of points of the listener's directivity curve; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerGetDirectivityCount(kyxAudioListener_* handle, uint64_t* count);
/* Writes point index of the listener's directivity curve (hertz, value); 2001 past the count; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerGetDirectivityData(kyxAudioListener_* handle, uint64_t index,
    float* frequency, float* value);
/* Clears the listener's directivity curve; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerDirectivityReset(kyxAudioListener_* handle);
/* Writes the listener's flags; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerGetFlags(kyxAudioListener_* handle, uint32_t* flags);
/* Replaces the listener's flags; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerSetFlags(kyxAudioListener_* handle, uint32_t flags);
/* Sets (enable not 0) or clears the flag bits in the listener's flags; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerSetFlag(kyxAudioListener_* handle, uint32_t flag, int32_t enable);
/* Writes the listener's user pointer; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerGetUserData(kyxAudioListener_* handle, void** userData);
/* Stores the listener's user pointer; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerSetUserData(kyxAudioListener_* handle, void* userData);
/* Writes the listener's HRTF object, or null; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerGetHRTF(kyxAudioListener_* listener, kyxAudioHRTF_** hrtf);
/* Gives the listener an HRTF object (null: none); no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerSetHRTF(kyxAudioListener_* listener, kyxAudioHRTF_* hrtf);
/* Sets the source's distance attenuation mode (mode 5: the callback decides, and must be given); 2001 for mode 5
   without a callback; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceSetAttenuation(kyxAudioSource2_* source, int32_t mode,
    kyxAudioSourceAttenuationCallback callback);
/* Gives the source a new identity: its direct response is emptied and its render state starts afresh; 2019 for a source
   without a context, 2000 for one its context does not hold; lock (the render registry's). */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceReset(kyxAudioSource2_* source);
/* Reads the response that the caller's side of a scene update writes, waiting for
   that side on another thread; the source's power and the listener's gain are read
   as they are, so the host serialises their setters with this call. The source must
   carry flag 0x200 (kyxAudio_SourceSetFlag(source, 0x200, 1), or in its
   configuration's flags), which asks the updates for its own direct response; without
   it the answer is 2001; lock, so any thread beside updates. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceGetDirectIR(kyxAudioSource2_* source, kyxAudioListener_* listener,
    kyxAudioSourceDirectIR* directIR);

/* Real-time audio, on the engine's audio thread */
/* Hands the source one block of input (the buffer's channels and frames); 2001 for a buffer that does not match the
   source's layout, 2019 for a source without a context; the audio thread. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceWrite(kyxAudioSource2_* source, const kyxAudioBuffer* buffer);
/* The same from frameCount frames of channelCount interleaved channels; the audio thread. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceWriteInterleaved(kyxAudioSource2_* source, uint64_t channelCount,
    uint64_t frameCount, float* samples);
/* Reads one block of the listener's output into the buffer; 2001 for a buffer that does not match the listener's
   layout, 2000 for a listener without a context; the audio thread. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerRead(kyxAudioListener_* listener, const kyxAudioBuffer* buffer);
/* The same into frameCount frames of channelCount interleaved channels; the audio thread. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerReadInterleaved(kyxAudioListener_* listener, uint64_t channelCount,
    uint64_t frameCount, float* samples);
/* Writes one block of the source's input and reads one block of the listener's output; 2001 for buffers that do not
   match or a source without flag 0x10, 2019 for a pair not of one context; the audio thread. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceReadWrite(kyxAudioSource2_* source, kyxAudioListener_* listener,
    const kyxAudioBuffer* input, const kyxAudioBuffer* output);
/* The same with interleaved input and output of frameCount frames; the audio thread. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceReadWriteInterleaved(kyxAudioSource2_* source,
    kyxAudioListener_* listener, uint64_t inputChannelCount, uint64_t outputChannelCount, uint64_t frameCount,
    float* input, float* output);

/* HRTF objects, which belong to no context */
/* Creates an empty HRTF object (the context is only checked) into *hrtf; 2017 when memory is short; any thread. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_CreateHRTF(kyxAudioContext_* context, kyxAudioHRTF_** hrtf);
/* Frees the HRTF object; no source or listener may still use it; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_DestroyHRTF(kyxAudioHRTF_* hrtf);
/* Writes the object's channel count (0 while empty); no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_HRTFGetChannelCount(kyxAudioHRTF_* hrtf, uint64_t* count);
/* Sets interpolation on (mode not 0) or off; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_HRTFSetInterpolationMode(kyxAudioHRTF_* hrtf, int32_t mode);
/* Builds the object's interpolation tables; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_HRTFInitializeInterpolation(kyxAudioHRTF_* hrtf);
/* Replaces the object's data with a set read through the serializer (engine format); 2001 for a serializer without
   read, 2000 when it does not read or validate; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_HRTFReadData(kyxAudioHRTF_* hrtf, const kyxAudioSerializer* serializer);
/* The same from the file at path; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_HRTFReadFile(kyxAudioHRTF_* hrtf, const char* path);
/* The same from byteCount bytes at data; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_HRTFReadMemory(kyxAudioHRTF_* hrtf, const void* data, uint64_t byteCount);
/* The same from a legacy data-set file at path; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_HRTFReadFileDat(kyxAudioHRTF_* hrtf, const char* path);
/* The same from byteCount bytes of a legacy data set at data; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_HRTFReadMemoryDat(kyxAudioHRTF_* hrtf, const void* data,
    uint64_t byteCount);
/* Writes the object's data through the serializer in the engine's format; 2001 for a serializer without write, 2000
   when writing fails; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_HRTFWriteData(kyxAudioHRTF_* hrtf, const kyxAudioSerializer* serializer);
/* The same to the file at path, written whole or not at all; 2001 when it cannot be created; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_HRTFWriteFile(kyxAudioHRTF_* hrtf, const char* path);

/* Scene impulse-response sets, which belong to no context */
/* Fills the record with the defaults: its size, 6 reflections, flags 10, regions 1 to 10, probe height 1.5; any
   thread. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_InitializeSceneIRParameters(kyxAudioSceneIRParameters* parameters);
/* Creates an empty impulse-response set into *set; 2017 when memory is short; any thread. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_CreateSceneIR(kyxAudioSceneIR_** set);
/* Fills the set from the scene (null parameters: the defaults), with automatically
   placed points or one per given point (three floats each, in the set's frame). The
   scene's context must be idle meanwhile. 2000 on failure or cancellation; no lock, the context idle. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRCompute(kyxAudioSceneIR_* set, kyxAudioScene_* scene,
    const kyxAudioSceneIRParameters* parameters);
/* The same with one point per given point; 2001 for no point; no lock, the context idle. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRComputeCustomPoints(kyxAudioSceneIR_* set,
    kyxAudioScene_* scene, const float* points, uint64_t count, const kyxAudioSceneIRParameters* parameters);
/* Frees the set (remove it from its scenes first); no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_DestroySceneIR(kyxAudioSceneIR_* set);
/* Switches the set on (enabled not 0) or off for the scenes that list it; a null set is ignored (0); any thread. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRSetEnabled(kyxAudioSceneIR_* set, int32_t enabled);
/* Writes 1 while the set is on, else 0; a null set answers 0 and writes nothing, a null output 2001; any thread. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRGetEnabled(kyxAudioSceneIR_* set, int32_t* enabled);
/* The set's status bits (0 for null); no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT kyxAudioSceneIRStatus kyxAudio_SceneIRGetStatus(kyxAudioSceneIR_* set);
/* Writes the number of the set's points; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRGetPointCount(kyxAudioSceneIR_* set, uint64_t* count);
/* Copies up to capacity points (capacity counts points: points holds 3 x capacity floats); no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRGetPoints(kyxAudioSceneIR_* set, float* points, uint64_t capacity);
/* Writes the set's frame as a 4 x 4 column-major matrix; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRGetTransform(kyxAudioSceneIR_* set, float* matrix);
/* Places the set by a 4 x 4 column-major matrix (the last row is ignored); no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRSetTransform(kyxAudioSceneIR_* set, const float* matrix);
/* Replaces the set with one read through the serializer; 2001 for a serializer without read, 2000 when it does not
   read; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRReadData(kyxAudioSceneIR_* set,
    const kyxAudioSerializer* serializer);
/* The same from the file at path; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRReadFile(kyxAudioSceneIR_* set, const char* path);
/* The same from byteCount bytes at data (2001 for none); no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRReadMemory(kyxAudioSceneIR_* set, const void* data,
    uint64_t byteCount);
/* Writes the set through the serializer; 2001 for a serializer without write, 2000 when writing fails; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRWriteData(kyxAudioSceneIR_* set,
    const kyxAudioSerializer* serializer);
/* The same to the file at path; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRWriteFile(kyxAudioSceneIR_* set, const char* path);
/* Writes the set's point graph to path as Wavefront OBJ text; 2000 when writing fails; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRWriteGraphOBJ(kyxAudioSceneIR_* set, const char* path);

/* Scene results, which belong to no context */
/* Creates an empty scene result into *result; 2017 when memory is short; any thread. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_CreateSceneResult(kyxAudioSceneResult_** result);
/* Frees the result: unbind it first and let no reader hold it; no lock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_DestroySceneResult(kyxAudioSceneResult_* result);
/* Readers on any thread: between Lock and Unlock the half they read stays whole, one
   update's pairs, bands and statistics, and updates write the other half. Setting the
   flags writes both halves, which an update reads: the host sets them on the updating
   thread, with no update stage in flight (kyxAudio_SceneFinishUpdate). A result is
   destroyed only once no reader holds it; lock, so any thread. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneResultLock(kyxAudioSceneResult_* result);
/* Lets go of the half Lock held; lock, so any thread. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneResultUnlock(kyxAudioSceneResult_* result);
/* Writes the result's request bits; any thread. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneResultGetFlags(kyxAudioSceneResult_* result,
    kyxAudioSceneResultFlags* flags);
/* Replaces the result's request bits; no lock, on the updating thread (see above). */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneResultSetFlags(kyxAudioSceneResult_* result,
    kyxAudioSceneResultFlags flags);
/* Sets (enable not 0) or clears request bits; no lock, on the updating thread (see above). */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneResultSetFlag(kyxAudioSceneResult_* result,
    kyxAudioSceneResultFlags bits, int32_t enable);
/* Writes the index of the (listener, source) pair in the half read; 2001 when the pair is not there; any thread,
   between Lock and Unlock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneResultGetPairID(kyxAudioSceneResult_* result,
    kyxAudioListener_* listener, kyxAudioSource2_* source, uint64_t* index);
/* One band of a pair's intensity response: capacity floats (samples) written, zeros past
   the response's end; any thread, between Lock and Unlock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneResultGetPairIntensityIRBand(kyxAudioSceneResult_* result,
    uint64_t pairIndex, uint64_t bandIndex, float* response, uint64_t capacity);
/* Writes a pair's response format (each output may be null): sample rate (hertz), frames and bands; 2001 for a pair
   index past the count; any thread, between Lock and Unlock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneResultGetPairIntensityIRFormat(kyxAudioSceneResult_* result,
    uint64_t pairIndex, float* sampleRate, uint64_t* frameCount, uint64_t* bandCount);
/* Writes one statistic (kyxAudioSceneResultProperty, 0 to 12) of the half read; 2001 for another number; any thread,
   between Lock and Unlock. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneResultGetPropertyf(kyxAudioSceneResult_* result,
    kyxAudioSceneResultProperty property, float* value);

}  // namespace kyxa

#endif
