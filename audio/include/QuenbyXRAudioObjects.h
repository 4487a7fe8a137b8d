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
   listener reads are the audio thread's. Units: times in seconds, frequencies and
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
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_InitializeContextConfiguration(kyxAudioContextConfiguration* configuration);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_InitializeSourceConfiguration(kyxAudioSourceConfiguration* configuration);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_InitializeListenerConfiguration(
    kyxAudioListenerConfiguration* configuration);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryInitializeMeshSimplificationParameters(
    kyxAudioMeshSimplificationParameters* parameters);

/* Contexts */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_CreateContext2(kyxAudioContext_** context,
                                                           const kyxAudioContextConfiguration* configuration);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_DestroyContext2(kyxAudioContext_* context);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ContextInitialize(kyxAudioContext_* context);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ContextDeinitialize(kyxAudioContext_* context);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ContextGetFlags(kyxAudioContext_* context, kyxAudioContextFlags* flags);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ContextSetFlags(kyxAudioContext_* context, kyxAudioContextFlags flags);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ContextSetFlag(kyxAudioContext_* context, kyxAudioContextFlags flag,
                                                           int32_t enable);
/* Read and set one context property, KYX_AUDIO_CONTEXT_PROPERTY_* (QuenbyXRAudioRecords.h),
   as a float; an unknown number, or setting a read-only one, fails. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ContextGetPropertyf(kyxAudioContext_* context,
                                                                kyxAudioContextProperty property, float* value);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ContextSetPropertyf(kyxAudioContext_* context,
                                                                kyxAudioContextProperty property, float value);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ContextGetFrequencyBandCenters(kyxAudioContext_* context, float* centres,
                                                                           uint64_t count);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ContextSetThreadAffinity(kyxAudioContext_* context, uint64_t mask);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SetSampleRate(kyxAudioContext_* context, uint32_t rate);

/* Creating and destroying the objects of a context */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_CreateScene(kyxAudioContext_* context, kyxAudioScene_** scene,
                                                        const kyxAudioSceneConfiguration* configuration);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_CreateSource(kyxAudioContext_* context, kyxAudioSource2_** source,
                                                         const kyxAudioSourceConfiguration* configuration);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_CreateListener(kyxAudioContext_* context, kyxAudioListener_** listener,
                                                           const kyxAudioListenerConfiguration* configuration);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_CreateObject(kyxAudioContext_* context, kyxAudioObject_** object,
                                                         const kyxAudioObjectConfiguration* configuration);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_CreateGeometry(kyxAudioContext_* context, kyxAudioGeometryType type,
                                                           kyxAudioGeometry_** geometry);
/* Materials may be made and destroyed beside a scene update running on another
   thread; a mesh group whose material is gone reads the default material. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_CreateMaterial(kyxAudioContext_* context, kyxAudioMaterial_** material);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_CreateControlVolume(kyxAudioContext_* context,
                                                                kyxAudioControlVolume_** volume);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_DestroyScene(kyxAudioScene_* scene);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_DestroySource(kyxAudioSource2_* source);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_DestroyListener(kyxAudioListener_* listener);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_DestroyObject(kyxAudioObject_* object);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_DestroyGeometry(kyxAudioGeometry_* geometry);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_DestroyMaterial(kyxAudioMaterial_* material);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_DestroyControlVolume(kyxAudioControlVolume_* volume);

/* Scene member lists */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneAddObject(kyxAudioScene_* scene, kyxAudioObject_* object);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneAddSource(kyxAudioScene_* scene, kyxAudioSource2_* source);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneAddListener(kyxAudioScene_* scene, kyxAudioListener_* listener);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneAddIR(kyxAudioScene_* scene, kyxAudioSceneIR_* set);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneAddControlVolume(kyxAudioScene_* scene,
                                                                  kyxAudioControlVolume_* volume);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneRemoveObject(kyxAudioScene_* scene, kyxAudioObject_* object);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneRemoveSource(kyxAudioScene_* scene, kyxAudioSource2_* source);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneRemoveListener(kyxAudioScene_* scene, kyxAudioListener_* listener);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneRemoveIR(kyxAudioScene_* scene, kyxAudioSceneIR_* set);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneRemoveControlVolume(kyxAudioScene_* scene,
                                                                     kyxAudioControlVolume_* volume);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneClearObjects(kyxAudioScene_* scene);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneClearSources(kyxAudioScene_* scene);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneClearListeners(kyxAudioScene_* scene);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneClearIRs(kyxAudioScene_* scene);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneClearControlVolumes(kyxAudioScene_* scene);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetObject(kyxAudioScene_* scene, uint64_t index,
                                                           kyxAudioObject_** object);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetSource(kyxAudioScene_* scene, uint64_t index,
                                                           kyxAudioSource2_** source);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetListener(kyxAudioScene_* scene, uint64_t index,
                                                             kyxAudioListener_** listener);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetIR(kyxAudioScene_* scene, uint64_t index, kyxAudioSceneIR_** set);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetControlVolume(kyxAudioScene_* scene, uint64_t index,
                                                                  kyxAudioControlVolume_** volume);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetObjectCount(kyxAudioScene_* scene, uint64_t* count);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetSourceCount(kyxAudioScene_* scene, uint64_t* count);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetListenerCount(kyxAudioScene_* scene, uint64_t* count);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetIRCount(kyxAudioScene_* scene, uint64_t* count);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetControlVolumeCount(kyxAudioScene_* scene, uint64_t* count);

/* Scenes */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetPropertyf(kyxAudioScene_* scene, int32_t property, float* value);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneSetPropertyf(kyxAudioScene_* scene, int32_t property, float value);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetUserData(kyxAudioScene_* scene, void** userData);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneSetUserData(kyxAudioScene_* scene, void* userData);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetResult(kyxAudioScene_* scene, kyxAudioSceneResult_** result);
/* Binding waits for the scene's update stage and for the caller's side of an update
   on another thread. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneSetResult(kyxAudioScene_* scene, kyxAudioSceneResult_* result);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneSetDefaultReverbTime(kyxAudioScene_* scene, const float* frequencies,
                                                                      const float* values, uint64_t count);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneSetDefaultReverbLevel(kyxAudioScene_* scene, const float* frequencies,
                                                                       const float* values, uint64_t count);
/* A scene's updates run on one host thread at a time. Beside them, other threads may
   upload meshes and spheres, read mesh files, edit material curves, read a source's
   direct response and read the scene result under its lock. Everything else that an
   update reads (member lists, transforms, properties and flags of the context, scene
   and records, HRTF and directivity objects, creating and destroying sources,
   listeners, objects and geometries) the host changes on the updating thread or
   serialises with its updates. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneUpdate(kyxAudioScene_* scene, float elapsed);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneUpdateAsync(kyxAudioScene_* scene, float elapsed);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneFinishUpdate(kyxAudioScene_* scene);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneGetMesh(kyxAudioScene_* scene, float* vertices, uint32_t* vertexCount,
                                                         uint32_t* indices, uint32_t* indexCount);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneWriteMeshFileObj(kyxAudioScene_* scene, const char* path);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneWriteMeshFileInternal(kyxAudioScene_* scene, const char* path);
/* Ray casts and the ray-material lookups hold the context's publish lock: beside
   uploads and mesh reads on other threads they wait for a swap's short locked part and
   see the mesh from before it or after it. */
QUENBY_XR_AUDIO_CXX_EXPORT void kyxAudio_SceneTraceRayFirstHit(kyxAudioScene_* scene, kyxAudioRayData* ray);
QUENBY_XR_AUDIO_CXX_EXPORT void kyxAudio_SceneTraceRayAnyHit(kyxAudioScene_* scene, kyxAudioRayData* ray);
/* The materials answered are refreshed by full updates: read them on the updating
   thread. */
QUENBY_XR_AUDIO_CXX_EXPORT kyxAudioMaterial_* kyxAudio_SceneGetRayMaterial(kyxAudioScene_* scene,
                                                                           const kyxAudioRayData* ray);
QUENBY_XR_AUDIO_CXX_EXPORT kyxAudioMaterial_* kyxAudio_SceneGetRayInternalMaterial(kyxAudioScene_* scene,
                                                                                   const kyxAudioRayData* ray);

/* Scene objects */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectGetTransform(kyxAudioObject_* object, float* matrix);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectSetTransform(kyxAudioObject_* object, const float* matrix);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectGetPropertyfv(kyxAudioObject_* object, int32_t property,
                                                                float* values);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectSetPropertyfv(kyxAudioObject_* object, int32_t property,
                                                                const float* values);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectGetGeometry(kyxAudioObject_* object, kyxAudioGeometry_** geometry);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectSetGeometry(kyxAudioObject_* object, kyxAudioGeometry_* geometry);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectGetParent(kyxAudioObject_* object, kyxAudioObject_** parent);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectSetParent(kyxAudioObject_* object, kyxAudioObject_* parent);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectGetFlags(kyxAudioObject_* object, uint32_t* flags);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectSetFlags(kyxAudioObject_* object, uint32_t flags);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectSetFlag(kyxAudioObject_* object, uint32_t flag, int32_t enable);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectGetUserData(kyxAudioObject_* object, void** userData);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ObjectSetUserData(kyxAudioObject_* object, void* userData);

/* Geometries */
/* Uploads, sphere uploads and mesh reads replace the geometry while no side of a scene
   update reads it (an upload waits for an update stage in flight), so they may run
   beside updates on another thread; the mesh files' writers wait likewise. Uploads and
   mesh reads prepare the mesh holding none of the context's locks and swap it in at
   the end: the geometry keeps its previous mesh until then, and after a failure. Uploads
   and reads of one context share its mesh workers: the host runs them one at a time. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryUploadMesh(kyxAudioGeometry_* geometry, const kyxAudioMesh* mesh,
                                                               const kyxAudioMeshSimplificationParameters* parameters);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryUploadMeshArrays(
    kyxAudioGeometry_* geometry, const void* vertices, uint64_t vertexByteOffset, uint64_t vertexCount,
    uint64_t vertexStride, kyxAudioScalarType vertexType, const void* indices, uint64_t indexByteOffset,
    uint64_t indexCount, kyxAudioScalarType indexType, const kyxAudioMeshGroup* groups, uint64_t groupCount,
    const kyxAudioMeshSimplificationParameters* parameters);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryUploadSphere(kyxAudioGeometry_* geometry, float x, float y, float z,
                                                                 float radius);
/* Copy a mesh geometry's traced or diffraction mesh. *vertexCount counts vertices (three
   floats each), *indexCount counts triangles (three uint32_t indices each: the index
   buffer holds 3 x *indexCount elements). Each count is the buffer's capacity in and the
   number copied out; with a null buffer it receives the stored number. 2018 on failure. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryGetMesh(kyxAudioGeometry_* geometry, float* vertices,
                                                            uint32_t* vertexCount, uint32_t* indices,
                                                            uint32_t* indexCount);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryGetDiffractionMesh(kyxAudioGeometry_* geometry, float* vertices,
                                                                       uint32_t* vertexCount, uint32_t* indices,
                                                                       uint32_t* indexCount);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryReadMeshData(kyxAudioGeometry_* geometry,
                                                                 const kyxAudioSerializer* serializer);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryReadMeshFile(kyxAudioGeometry_* geometry, const char* path);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryReadMeshMemory(kyxAudioGeometry_* geometry, const void* data,
                                                                   uint64_t byteCount);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryWriteMeshData(kyxAudioGeometry_* geometry,
                                                                  const kyxAudioSerializer* serializer);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryWriteMeshFile(kyxAudioGeometry_* geometry, const char* path);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryWriteMeshFileObj(kyxAudioGeometry_* geometry, const char* path);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryGetFlags(kyxAudioGeometry_* geometry, uint32_t* flags);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometrySetFlags(kyxAudioGeometry_* geometry, uint32_t flags);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometrySetFlag(kyxAudioGeometry_* geometry, uint32_t flag, int32_t enable);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometryGetUserData(kyxAudioGeometry_* geometry, void** userData);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GeometrySetUserData(kyxAudioGeometry_* geometry, void* userData);

/* Materials: property KYX_AUDIO_MATERIAL_ABSORPTION (0), _TRANSMISSION (1), _SCATTERING (2) */
/* Setting and resetting curves waits for the caller's side of a scene update on
   another thread, which copies them. The getters take no lock: a host that reads and
   edits one material from two threads serialises those calls itself. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_MaterialGetFrequency(kyxAudioMaterial_* material, int32_t property,
                                                                 float frequency, float* value);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_MaterialGetFrequencyCount(kyxAudioMaterial_* material, int32_t property,
                                                                      uint64_t* count);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_MaterialGetFrequencyData(kyxAudioMaterial_* material, int32_t property,
                                                                     uint64_t index, float* frequency, float* value);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_MaterialSetFrequency(kyxAudioMaterial_* material, int32_t property,
                                                                 float frequency, float value);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_MaterialReset(kyxAudioMaterial_* material, int32_t property);

/* Control volumes: property 0 curve 0, 1 curve 1 */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeGetFrequency(kyxAudioControlVolume_* volume, int32_t property,
                                                                      float frequency, float* value);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeGetFrequencyCount(kyxAudioControlVolume_* volume,
                                                                           int32_t property, uint64_t* count);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeGetFrequencyData(kyxAudioControlVolume_* volume,
                                                                          int32_t property, uint64_t index,
                                                                          float* frequency, float* value);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeSetFrequency(kyxAudioControlVolume_* volume, int32_t property,
                                                                      float frequency, float value);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeReset(kyxAudioControlVolume_* volume, int32_t property);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeGetTransform(kyxAudioControlVolume_* volume, float* matrix);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeSetTransform(kyxAudioControlVolume_* volume,
                                                                      const float* matrix);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeSetBox(kyxAudioControlVolume_* volume, float x, float y,
                                                                float z);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeGetBox(kyxAudioControlVolume_* volume, float* x, float* y,
                                                                float* z);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeSetFadeDistance(kyxAudioControlVolume_* volume, float a,
                                                                         float b, float c);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeGetFadeDistance(kyxAudioControlVolume_* volume, float* a,
                                                                         float* b, float* c);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeGetFlags(kyxAudioControlVolume_* volume, uint32_t* flags);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeSetFlags(kyxAudioControlVolume_* volume, uint32_t flags);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ControlVolumeSetFlag(kyxAudioControlVolume_* volume, uint32_t flag,
                                                                 int32_t enable);

/* Sources and listeners */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GetSourceConfiguration(kyxAudioSource2_* source,
    kyxAudioSourceConfiguration* configuration);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_GetListenerConfiguration(kyxAudioListener_* listener,
    kyxAudioListenerConfiguration* configuration);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceGetTransform(kyxAudioSource2_* handle, float* matrix);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceSetTransform(kyxAudioSource2_* handle, const float* matrix);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceGetPropertyf(kyxAudioSource2_* handle, int32_t property,
    float* value);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceSetPropertyf(kyxAudioSource2_* handle, int32_t property, float value);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceGetPropertyfv(kyxAudioSource2_* handle, int32_t property,
    float* values);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceSetPropertyfv(kyxAudioSource2_* handle, int32_t property,
    const float* values);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceGetGeometry(kyxAudioSource2_* handle, kyxAudioGeometry_** geometry);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceSetGeometry(kyxAudioSource2_* handle, kyxAudioGeometry_* geometry);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceGetDTF(kyxAudioSource2_* handle, kyxAudioHRTF_** dtf);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceSetDTF(kyxAudioSource2_* handle, kyxAudioHRTF_* dtf);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceGetDirectivityMode(kyxAudioSource2_* handle, int32_t* mode);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceSetDirectivityMode(kyxAudioSource2_* handle, int32_t mode);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceSetDirectivity(kyxAudioSource2_* handle, float frequency,
    float value);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceGetDirectivity(kyxAudioSource2_* handle, float frequency,
    float* value);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceGetDirectivityCount(kyxAudioSource2_* handle, uint64_t* count);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceGetDirectivityData(kyxAudioSource2_* handle, uint64_t index,
    float* frequency, float* value);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceDirectivityReset(kyxAudioSource2_* handle);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceGetFlags(kyxAudioSource2_* handle, uint32_t* flags);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceSetFlags(kyxAudioSource2_* handle, uint32_t flags);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceSetFlag(kyxAudioSource2_* handle, uint32_t flag, int32_t enable);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceGetUserData(kyxAudioSource2_* handle, void** userData);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceSetUserData(kyxAudioSource2_* handle, void* userData);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerGetTransform(kyxAudioListener_* handle, float* matrix);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerSetTransform(kyxAudioListener_* handle, const float* matrix);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerGetPropertyf(kyxAudioListener_* handle, int32_t property,
    float* value);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerSetPropertyf(kyxAudioListener_* handle, int32_t property,
    float value);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerGetPropertyfv(kyxAudioListener_* handle, int32_t property,
    float* values);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerSetPropertyfv(kyxAudioListener_* handle, int32_t property,
    const float* values);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerGetGeometry(kyxAudioListener_* handle,
    kyxAudioGeometry_** geometry);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerSetGeometry(kyxAudioListener_* handle, kyxAudioGeometry_* geometry);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerGetDTF(kyxAudioListener_* handle, kyxAudioHRTF_** dtf);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerSetDTF(kyxAudioListener_* handle, kyxAudioHRTF_* dtf);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerGetDirectivityMode(kyxAudioListener_* handle, int32_t* mode);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerSetDirectivityMode(kyxAudioListener_* handle, int32_t mode);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerSetDirectivity(kyxAudioListener_* handle, float frequency,
    float value);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerGetDirectivity(kyxAudioListener_* handle, float frequency,
    float* value);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerGetDirectivityCount(kyxAudioListener_* handle, uint64_t* count);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerGetDirectivityData(kyxAudioListener_* handle, uint64_t index,
    float* frequency, float* value);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerDirectivityReset(kyxAudioListener_* handle);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerGetFlags(kyxAudioListener_* handle, uint32_t* flags);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerSetFlags(kyxAudioListener_* handle, uint32_t flags);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerSetFlag(kyxAudioListener_* handle, uint32_t flag, int32_t enable);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerGetUserData(kyxAudioListener_* handle, void** userData);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerSetUserData(kyxAudioListener_* handle, void* userData);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerGetHRTF(kyxAudioListener_* listener, kyxAudioHRTF_** hrtf);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerSetHRTF(kyxAudioListener_* listener, kyxAudioHRTF_* hrtf);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceSetAttenuation(kyxAudioSource2_* source, int32_t mode,
    kyxAudioSourceAttenuationCallback callback);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceReset(kyxAudioSource2_* source);
/* Reads the response that the caller's side of a scene update writes, waiting for
   that side on another thread; the source's power and the listener's gain are read
   as they are, so the host serialises their setters with this call. The source must
   carry flag 0x200 (kyxAudio_SourceSetFlag(source, 0x200, 1), or in its
   configuration's flags), which asks the updates for its own direct response; without
   it the answer is 2001. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceGetDirectIR(kyxAudioSource2_* source, kyxAudioListener_* listener,
    kyxAudioSourceDirectIR* directIR);

/* Real-time audio, on the engine's audio thread */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceWrite(kyxAudioSource2_* source, const kyxAudioBuffer* buffer);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceWriteInterleaved(kyxAudioSource2_* source, uint64_t channelCount,
    uint64_t frameCount, float* samples);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerRead(kyxAudioListener_* listener, const kyxAudioBuffer* buffer);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_ListenerReadInterleaved(kyxAudioListener_* listener, uint64_t channelCount,
    uint64_t frameCount, float* samples);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceReadWrite(kyxAudioSource2_* source, kyxAudioListener_* listener,
    const kyxAudioBuffer* input, const kyxAudioBuffer* output);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SourceReadWriteInterleaved(kyxAudioSource2_* source,
    kyxAudioListener_* listener, uint64_t inputChannelCount, uint64_t outputChannelCount, uint64_t frameCount,
    float* input, float* output);

/* HRTF objects, which belong to no context */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_CreateHRTF(kyxAudioContext_* context, kyxAudioHRTF_** hrtf);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_DestroyHRTF(kyxAudioHRTF_* hrtf);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_HRTFGetChannelCount(kyxAudioHRTF_* hrtf, uint64_t* count);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_HRTFSetInterpolationMode(kyxAudioHRTF_* hrtf, int32_t mode);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_HRTFInitializeInterpolation(kyxAudioHRTF_* hrtf);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_HRTFReadData(kyxAudioHRTF_* hrtf, const kyxAudioSerializer* serializer);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_HRTFReadFile(kyxAudioHRTF_* hrtf, const char* path);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_HRTFReadMemory(kyxAudioHRTF_* hrtf, const void* data, uint64_t byteCount);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_HRTFReadFileDat(kyxAudioHRTF_* hrtf, const char* path);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_HRTFReadMemoryDat(kyxAudioHRTF_* hrtf, const void* data,
    uint64_t byteCount);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_HRTFWriteData(kyxAudioHRTF_* hrtf, const kyxAudioSerializer* serializer);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_HRTFWriteFile(kyxAudioHRTF_* hrtf, const char* path);

/* Scene impulse-response sets, which belong to no context */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_InitializeSceneIRParameters(kyxAudioSceneIRParameters* parameters);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_CreateSceneIR(kyxAudioSceneIR_** set);
/* Fills the set from the scene (null parameters: the defaults), with automatically
   placed points or one per given point (three floats each, in the set's frame). The
   scene's context must be idle meanwhile. 2000 on failure or cancellation. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRCompute(kyxAudioSceneIR_* set, kyxAudioScene_* scene,
    const kyxAudioSceneIRParameters* parameters);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRComputeCustomPoints(kyxAudioSceneIR_* set,
    kyxAudioScene_* scene, const float* points, uint64_t count, const kyxAudioSceneIRParameters* parameters);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_DestroySceneIR(kyxAudioSceneIR_* set);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRSetEnabled(kyxAudioSceneIR_* set, int32_t enabled);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRGetEnabled(kyxAudioSceneIR_* set, int32_t* enabled);
QUENBY_XR_AUDIO_CXX_EXPORT kyxAudioSceneIRStatus kyxAudio_SceneIRGetStatus(kyxAudioSceneIR_* set);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRGetPointCount(kyxAudioSceneIR_* set, uint64_t* count);
/* Copies up to capacity points (capacity counts points: points holds 3 x capacity floats). */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRGetPoints(kyxAudioSceneIR_* set, float* points, uint64_t capacity);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRGetTransform(kyxAudioSceneIR_* set, float* matrix);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRSetTransform(kyxAudioSceneIR_* set, const float* matrix);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRReadData(kyxAudioSceneIR_* set,
    const kyxAudioSerializer* serializer);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRReadFile(kyxAudioSceneIR_* set, const char* path);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRReadMemory(kyxAudioSceneIR_* set, const void* data,
    uint64_t byteCount);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRWriteData(kyxAudioSceneIR_* set,
    const kyxAudioSerializer* serializer);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRWriteFile(kyxAudioSceneIR_* set, const char* path);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneIRWriteGraphOBJ(kyxAudioSceneIR_* set, const char* path);

/* Scene results, which belong to no context */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_CreateSceneResult(kyxAudioSceneResult_** result);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_DestroySceneResult(kyxAudioSceneResult_* result);
/* Readers on any thread: between Lock and Unlock the half they read stays whole, one
   update's pairs, bands and statistics, and updates write the other half. Setting the
   flags writes both halves, which an update reads: the host sets them on the updating
   thread, with no update stage in flight (kyxAudio_SceneFinishUpdate). A result is
   destroyed only once no reader holds it. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneResultLock(kyxAudioSceneResult_* result);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneResultUnlock(kyxAudioSceneResult_* result);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneResultGetFlags(kyxAudioSceneResult_* result,
    kyxAudioSceneResultFlags* flags);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneResultSetFlags(kyxAudioSceneResult_* result,
    kyxAudioSceneResultFlags flags);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneResultSetFlag(kyxAudioSceneResult_* result,
    kyxAudioSceneResultFlags bits, int32_t enable);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneResultGetPairID(kyxAudioSceneResult_* result,
    kyxAudioListener_* listener, kyxAudioSource2_* source, uint64_t* index);
/* One band of a pair's intensity response: capacity floats (samples) written, zeros past
   the response's end. */
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneResultGetPairIntensityIRBand(kyxAudioSceneResult_* result,
    uint64_t pairIndex, uint64_t bandIndex, float* response, uint64_t capacity);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneResultGetPairIntensityIRFormat(kyxAudioSceneResult_* result,
    uint64_t pairIndex, float* sampleRate, uint64_t* frameCount, uint64_t* bandCount);
QUENBY_XR_AUDIO_CXX_EXPORT int32_t kyxAudio_SceneResultGetPropertyf(kyxAudioSceneResult_* result,
    kyxAudioSceneResultProperty property, float* value);

}  // namespace kyxa

#endif
