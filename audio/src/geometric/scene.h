#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "QuenbyXRAudioRecords.h"
#include "dsp/frequency_response.h"
#include "geometric/instance_bvh.h"
#include "geometric/material.h"
#include "geometric/medium.h"
#include "geometric/records.h"
#include "platform/thread_pool.h"
#include "propagation/propagation_state.h"
#include "rendering/jobs/render_snapshot.h"

struct kyxAudioScene_;
struct kyxAudioSceneIR_;

namespace kyxa {

// What a scene's ray queries call: its own hierarchy after an update, or an outside
// ray caster given at creation. Empty until the first update.
struct SceneQuerySlots {
  void (*traceClosestHit)(void* userData, kyxAudioRayData* ray) = nullptr;
  void (*traceAnyHit)(void* userData, kyxAudioRayData* ray) = nullptr;
  void* (*getHitMaterial)(void* userData, const kyxAudioRayData* ray) = nullptr;
  void* userData = nullptr;
};

// The asynchronous step of a full scene update, queued on "KYXA Update".
class SceneUpdateJob final : public ThreadPool::Job {
 public:
  SceneUpdateJob(GeometricAudioContext* owner, kyxAudioScene_* record) : context(owner), scene(record) {
    priority = 1.0f;
  }
  void run() override;

  GeometricAudioContext* context;
  kyxAudioScene_* scene;
  float elapsed = 0.0f;
};

// The part of a scene that its updates own.
struct SceneUpdateState {
  SceneUpdateState(GeometricAudioContext* owner, kyxAudioScene_* scene) : job(owner, scene), material(owner) {
    job.group = &group;
  }

  SceneQuerySlots queries;
  SceneQuerySlots tracerQueries;
  bool outsideCaster = false;  // the slots keep the caster's routines
  InstanceBVH instances;
  std::vector<kyxAudioObject_*> objectList;  // the objects taken into this update
  // The update stage's hierarchy over the update-side snapshot's object entries (with
  // the diffraction quads of meshes that carry edges), in their order.
  InstanceBVH tracerInstances;
  std::uint32_t updateCount = 0;
  std::uint32_t lastFullUpdate = 0;
  float accumulated = 0.0f;   // seconds since the last full update
  float syncDuration = 0.0f;  // seconds of the last synchronous step
  float asyncDuration = 0.0f;
  std::atomic<std::uint32_t> inFlight{0};  // from queueing a full update's asynchronous step to its end
  JobGroup group;
  SceneUpdateJob job;
  Material material;  // a default material, owned by the scene
  PropagationState propagation;
  RenderSnapshot render;  // what the render passes of the latest full update read
};

}  // namespace kyxa

// A scene: lists of the objects, sources, listeners and control volumes it holds
// (not owned), its air, and its update state.
struct kyxAudioScene_ {
  // Throws std::bad_alloc when memory is short.
  explicit kyxAudioScene_(kyxa::GeometricAudioContext* owner);
  ~kyxAudioScene_();  // leaves its result's holders

  std::vector<kyxAudioObject_*> objects;
  std::vector<kyxAudioSource2_*> sources;
  std::vector<kyxAudioListener_*> listeners;
  std::vector<kyxAudioControlVolume_*> controlVolumes;
  std::vector<kyxAudioSceneIR_*> impulseResponses;
  kyxa::Medium air;
  float unitScale = 1.0f;  // metres per scene unit
  kyxa::FrequencyResponse reverbTime{1.0f};
  kyxa::FrequencyResponse reverbLevel{1.0f};
  kyxa::GeometricAudioContext* context;
  void* result = nullptr;
  void* userData = nullptr;
  kyxa::SceneUpdateState update;
  std::uint32_t poolIndex = 0;
};
