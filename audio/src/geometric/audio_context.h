/*
 * Declares the abstract interface through which a geometric audio context is driven, without state
 * or code beyond a defaulted destructor. Objects are created and destroyed through the context and
 * travel as pointers to types declared here but not defined, so a user of the interface needs no
 * knowledge of their layout. Sample blocks pass through the source and listener calls, apart from
 * the scene updates.
 */
#pragma once

#include <cstdint>

#include "QuenbyXRAudioRecords.h"

// These are declared at global scope on purpose: the same names inside the namespace would be
// different types.
struct kyxAudioScene_;
struct kyxAudioObject_;
struct kyxAudioSource2_;
struct kyxAudioListener_;
struct kyxAudioMaterial_;
struct kyxAudioControlVolume_;
struct kyxAudioGeometry_;

namespace kyxa {

struct AudioBlockIO;
struct Material;
class InstanceBVH;

// The operations of a geometric audio context, in slot order.
struct AudioContext {
  // Virtual, so that deleting a context through this base runs the destructor of the
  // implementation.
  virtual ~AudioContext() = default;
  // Every operation from here on is pure, so an implementation must define them all before it can
  // be instantiated. A new operation in the middle would shift the slots of those after it.
  virtual bool initialize() = 0;
  virtual bool deinitialize() = 0;
  virtual bool updateScene(double elapsed, kyxAudioScene_* scene) = 0;
  virtual bool updateSceneAsync(double elapsed, kyxAudioScene_* scene) = 0;
  virtual void finishSceneUpdate(kyxAudioScene_* scene) = 0;
  virtual bool readWriteSource(const AudioBlockIO& write, const AudioBlockIO& read) = 0;
  // Each block names its own source in its object field, so one call can carry blocks for several
  // sources.
  virtual bool writeSource(const AudioBlockIO* blocks, std::uint64_t count) = 0;
  virtual bool readListener(const AudioBlockIO* blocks, std::uint64_t count) = 0;
  // Nothing is returned, and the ray is passed as writable. The material queries below take it as
  // const and leave it unchanged.
  virtual void traceRayFirstHit(kyxAudioScene_* scene, kyxAudioRayData* ray) = 0;
  virtual void traceRayAnyHit(kyxAudioScene_* scene, kyxAudioRayData* ray) = 0;
  virtual const Material* getRayMaterial(kyxAudioScene_* scene, const kyxAudioRayData* ray) = 0;
  virtual const Material* getRayInternalMaterial(kyxAudioScene_* scene, const kyxAudioRayData* ray) = 0;
  virtual std::uint64_t getSceneCount() = 0;
  virtual kyxAudioScene_* createScene(const kyxAudioSceneConfiguration* configuration) = 0;
  virtual bool destroyScene(kyxAudioScene_* scene) = 0;
  virtual const InstanceBVH* getSceneGeometry(kyxAudioScene_* scene) = 0;
  virtual bool getSceneMesh(kyxAudioScene_* scene, float* vertices, std::uint32_t* vertexCount,
                            std::uint32_t* indices, std::uint32_t* triangleCount) = 0;
  virtual bool writeSceneMeshObj(kyxAudioScene_* scene, const char* path) = 0;
  virtual bool writeSceneMeshInternal(kyxAudioScene_* scene, const char* path) = 0;
  virtual std::uint64_t getSourceCount() = 0;
  virtual kyxAudioSource2_* createSource(const kyxAudioSourceConfiguration* configuration) = 0;
  virtual bool destroySource(kyxAudioSource2_* source) = 0;
  virtual bool resetSource(kyxAudioSource2_* source) = 0;
  virtual bool getSourceDirectIR(kyxAudioSource2_* source, kyxAudioListener_* listener,
                                 kyxAudioSourceDirectIR* directIR) = 0;
  virtual std::uint64_t getListenerCount() = 0;
  virtual kyxAudioListener_* createListener(const kyxAudioListenerConfiguration* configuration) = 0;
  virtual bool destroyListener(kyxAudioListener_* listener) = 0;
  virtual std::uint64_t getObjectCount() = 0;
  virtual kyxAudioObject_* createObject(const kyxAudioObjectConfiguration* configuration) = 0;
  virtual bool destroyObject(kyxAudioObject_* object) = 0;
  virtual std::uint64_t getGeometryCount() = 0;
  virtual kyxAudioGeometry_* createGeometry(kyxAudioGeometryType type) = 0;
  virtual bool destroyGeometry(kyxAudioGeometry_* geometry) = 0;
  virtual std::uint64_t getMaterialCount() = 0;
  virtual kyxAudioMaterial_* createMaterial() = 0;
  virtual bool destroyMaterial(kyxAudioMaterial_* material) = 0;
  virtual std::uint64_t getControlVolumeCount() = 0;
  virtual kyxAudioControlVolume_* createControlVolume() = 0;
  virtual bool destroyControlVolume(kyxAudioControlVolume_* volume) = 0;
  // The bool tells success apart from the value, which comes back through the pointer.
  virtual bool getPropertyf(std::int32_t property, float* value) = 0;
  virtual bool setPropertyf(std::int32_t property, float value) = 0;
  virtual void setSampleRate(float rate) = 0;
  // The capacity tells the implementation how many floats the caller's array can hold.
  virtual bool getFrequencyBandCenters(float* centres, std::uint64_t capacity) = 0;
  virtual std::uint64_t getThreadAffinity() = 0;
  virtual bool setThreadAffinity(std::uint64_t mask) = 0;
  // Flags are read through a pointer without a success result, but set by value with one.
  virtual void getFlags(kyxAudioContextFlags* flags) = 0;
  virtual bool setFlags(kyxAudioContextFlags flags) = 0;
};

}  // namespace kyxa
