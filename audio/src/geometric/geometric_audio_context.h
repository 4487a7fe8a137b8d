#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "QuenbyXRAudioObjects.h"
#include "dsp/convolution/convolution.h"
#include "dsp/hrtf/hrtf.h"
#include "geometric/audio_context.h"
#include "geometric/context_settings.h"
#include "geometric/geometry.h"
#include "geometric/material.h"
#include "geometric/object_pool.h"
#include "propagation/noise_source.h"
#include "geometric/records.h"
#include "geometric/render_states.h"
#include "rendering/jobs/pair_synthesis_data.h"
#include "rendering/render_list.h"
#include "rendering/retired_pairs.h"
#include "rendering/shared_record_table.h"
#include "rendering/shared_records.h"
#include "geometric/scene.h"
#include "geometric/serializer.h"
#include "platform/locks.h"
#include "platform/random.h"
#include "platform/thread_pool.h"

namespace kyxa {

struct CoefficientRecords;
struct PropagationSnapshot;
struct SceneResultHalf;

// The geometric engine's context: its settings and parameters, worker pools, the
// internal HRTF, the convolution engine, the tracer's state and the locks that
// separate the host thread, the audio thread and the workers. Lock order: geometry
// before publish before render before registry.
class GeometricAudioContext final : public AudioContext {
 public:
  // Prepares uploads of meshes on its own pool; never started by the context.
  class GeometricAudioMeshPreprocessor {
   public:
    explicit GeometricAudioMeshPreprocessor(GeometricAudioContext* context)
        : context_(context), pool_("KYXA MeshWorker") {}
    ThreadPool& pool() { return pool_; }
    // Replaces a mesh geometry's mesh with the caller's arrays, converted and, with
    // flags bit 0 of the parameters, simplified; false, with the geometry unchanged,
    // for a refused mesh.
    bool uploadMesh(kyxAudioGeometry_* geometry, const kyxAudioMesh* mesh,
                    const kyxAudioMeshSimplificationParameters* parameters = nullptr);
    // The "KYXAMESH" file of a mesh geometry, and of a whole scene merged into one.
    bool writeMeshData(kyxAudioGeometry_* geometry, const kyxAudioSerializer* serializer);
    // Reads into a copy and takes it over only when the whole file was good.
    bool readMeshData(kyxAudioGeometry_* geometry, const kyxAudioSerializer* serializer);
    bool writeSceneMeshInternal(kyxAudioScene_* scene, const kyxAudioSerializer* serializer);
    // Wavefront OBJ text of a geometry, or of a scene with listener and source markers.
    bool writeMeshObj(kyxAudioGeometry_* geometry, const kyxAudioSerializer* serializer);
    bool writeSceneMeshObj(kyxAudioScene_* scene, const kyxAudioSerializer* serializer);
    // Copies min(capacity, stored) vertices (three floats) and triangles (three
    // indices); without a buffer the count answers the stored number.
    bool getMesh(kyxAudioGeometry_* geometry, float* vertices, std::uint32_t* vertexCount, std::uint32_t* indices,
                 std::uint32_t* triangleCount);
    // The same for the geometry's diffraction quads.
    bool getDiffractionMesh(kyxAudioGeometry_* geometry, float* vertices, std::uint32_t* vertexCount,
                            std::uint32_t* indices, std::uint32_t* triangleCount);
    // The enabled mesh objects of the scene in world space, one after the other; with
    // `materials` (as long as the indices) each copied triangle's material as well:
    // its group, counted on from the material copies of the meshes before.
    bool getSceneMesh(kyxAudioScene_* scene, float* vertices, std::uint32_t* vertexCount, std::uint32_t* indices,
                      std::uint32_t* triangleCount, std::int32_t* materials = nullptr);

   private:
    GeometricAudioContext* context_;
    ThreadPool pool_;
  };

  explicit GeometricAudioContext(const kyxAudioContextConfiguration* configuration);
  ~GeometricAudioContext() override;
  GeometricAudioContext(const GeometricAudioContext&) = delete;
  GeometricAudioContext& operator=(const GeometricAudioContext&) = delete;

  // False when construction ran short of memory; the caller then destroys it.
  bool constructed() const { return constructed_; }

  bool initialize() override;
  bool deinitialize() override;
  // Scene updates, of one scene or of every live scene in pool order; false for a
  // scene of another context. An asynchronous update soon after the last full one,
  // or while that one is still in flight, only runs the synchronous step.
  bool updateScene(double elapsed, kyxAudioScene_* scene) override;
  bool updateSceneAsync(double elapsed, kyxAudioScene_* scene) override;
  void finishSceneUpdate(kyxAudioScene_* scene) override;
  // The synchronous step alone, on the caller's thread: the scene's moved records
  // published and elapsed added to its time, the tracing left to the next full update.
  // False for a scene of another context.
  bool publishSceneStep(double elapsed, kyxAudioScene_* scene);
  // The audio thread's block exchange; it never waits for a scene update.
  bool readWriteSource(const AudioBlockIO& write, const AudioBlockIO& read) override;
  bool writeSource(const AudioBlockIO* blocks, std::uint64_t count) override;
  bool readListener(const AudioBlockIO* blocks, std::uint64_t count) override;
  // Before a source's first write, on a thread that may allocate: makes room for its
  // blocks of up to `frames` frames, so that writing them allocates nothing. False for
  // another context's source or when memory is short.
  bool prepareSourceInput(const kyxAudioSource2_* source, std::uint64_t frames);
  void traceRayFirstHit(kyxAudioScene_* scene, kyxAudioRayData* ray) override;
  void traceRayAnyHit(kyxAudioScene_* scene, kyxAudioRayData* ray) override;
  const Material* getRayMaterial(kyxAudioScene_* scene, const kyxAudioRayData* ray) override;
  const Material* getRayInternalMaterial(kyxAudioScene_* scene, const kyxAudioRayData* ray) override;
  std::uint64_t getSceneCount() override { return scenes_.liveCount(); }
  kyxAudioScene_* createScene(const kyxAudioSceneConfiguration* configuration) override;
  bool destroyScene(kyxAudioScene_* scene) override;
  // Binds the result (or none) once the scene's update stage has finished, under
  // the locks that both sides of an update hold.
  void bindSceneResult(kyxAudioScene_& scene, kyxAudioSceneResult_* result);
  const InstanceBVH* getSceneGeometry(kyxAudioScene_* scene) override;
  bool getSceneMesh(kyxAudioScene_* scene, float* vertices, std::uint32_t* vertexCount, std::uint32_t* indices,
                    std::uint32_t* triangleCount) override;
  // Each opens the file itself (text, binary) and refuses a scene of another context.
  bool writeSceneMeshObj(kyxAudioScene_* scene, const char* path) override;
  bool writeSceneMeshInternal(kyxAudioScene_* scene, const char* path) override;
  std::uint64_t getSourceCount() override { return sources_.liveCount(); }
  kyxAudioSource2_* createSource(const kyxAudioSourceConfiguration* configuration) override;
  bool destroySource(kyxAudioSource2_* source) override;
  // A new id, and the renderer's progress on the source cleared.
  bool resetSource(kyxAudioSource2_* source) override;
  // The source's own direct response at the listener: band gains with the source's
  // power and the listener's gain, energy-weighted directions per band; false for
  // records of another context, missing arrays, capacities too small or a source
  // without flag 0x200. Under the publish lock.
  bool getSourceDirectIR(kyxAudioSource2_* source, kyxAudioListener_* listener,
                         kyxAudioSourceDirectIR* directIR) override;
  std::uint64_t getListenerCount() override { return listeners_.liveCount(); }
  kyxAudioListener_* createListener(const kyxAudioListenerConfiguration* configuration) override;
  bool destroyListener(kyxAudioListener_* listener) override;
  std::uint64_t getObjectCount() override { return objects_.liveCount(); }
  kyxAudioObject_* createObject(const kyxAudioObjectConfiguration* configuration) override;
  bool destroyObject(kyxAudioObject_* object) override;
  std::uint64_t getGeometryCount() override { return meshGeometries_.liveCount() + sphereGeometries_.liveCount(); }
  kyxAudioGeometry_* createGeometry(kyxAudioGeometryType type) override;
  bool destroyGeometry(kyxAudioGeometry_* geometry) override;
  std::uint64_t getMaterialCount() override { return materials_.liveCount(); }
  kyxAudioMaterial_* createMaterial() override;
  bool destroyMaterial(kyxAudioMaterial_* material) override;
  std::uint64_t getControlVolumeCount() override { return controlVolumes_.liveCount(); }
  kyxAudioControlVolume_* createControlVolume() override;
  // Refuses a volume of another context or one already on its way out.
  bool destroyControlVolume(kyxAudioControlVolume_* volume) override;
  bool getPropertyf(std::int32_t property, float* value) override;
  bool setPropertyf(std::int32_t property, float value) override;
  void setSampleRate(float rate) override;
  bool getFrequencyBandCenters(float* centres, std::uint64_t capacity) override;
  std::uint64_t getThreadAffinity() override;
  bool setThreadAffinity(std::uint64_t mask) override;
  void getFlags(kyxAudioContextFlags* flags) override;
  bool setFlags(kyxAudioContextFlags flags) override;

  const EngineSettings& settings() const { return settings_; }
  ContextParameters& currentParameters() { return current_; }
  ContextParameters& appliedParameters() { return applied_; }
  ObjectPool<kyxAudioSource2_, 8>& sources() { return sources_; }
  ObjectPool<kyxAudioListener_, 2>& listeners() { return listeners_; }
  ObjectPool<kyxAudioObject_, 8>& objects() { return objects_; }
  ObjectPool<kyxAudioMaterial_, 8>& materials() { return materials_; }
  ObjectPool<kyxAudioControlVolume_, 16>& controlVolumes() { return controlVolumes_; }
  ThreadPool& updatePool() { return updatePool_; }
  ThreadPool& workerPool() { return workerPool_; }
  GeometricAudioMeshPreprocessor& meshPreprocessor() { return meshPreprocessor_; }
  HRTF& internalHRTF() { return internalHRTF_; }
  // The default HRTF object of binaural listeners without one, loaded from the
  // built-in data set on first need (when the library carries it); on the update
  // thread only.
  HRTF& defaultHRTF();
  Convolution& convolution() { return convolution_; }
  NoiseSource& noise() { return noise_; }
  const Random& firstRandom() const { return firstRandom_; }
  const Random& secondRandom() const { return secondRandom_; }
  Mutex& geometryLock() { return geometryLock_; }
  // Callers waiting for the geometry lock to edit the scene or swap in a mesh: while
  // any waits, an asynchronous update publishes lightly rather than start a stage, so
  // that the waiter has the lock once the running stage ends.
  std::atomic<std::uint32_t>& geometryWaiters() { return geometryWaiters_; }
  // Held by the caller's side of every scene update (snapshot and publish), by edits
  // of what that side reads (material curves, material records) and, after the
  // geometry lock, by the swaps of uploads and mesh reads.
  Mutex& publishLock() { return publishLock_; }
  Mutex& renderLock() { return renderLock_; }
  Mutex& registryLock() { return registryLock_; }
  Condition& tracingCondition() { return tracingCondition_; }
  bool poolsStarted() const { return poolsStarted_.load(); }
  // Frees a geometry whose deleter job runs, when it is still a live record.
  void releaseGeometry(kyxAudioGeometry_* geometry);
  void releaseControlVolume(kyxAudioControlVolume_* volume);
  // Free a render state whose deleter job runs, under the render and registry locks.
  void releaseSourceRenderState(std::uint32_t index);
  void releaseListenerRenderState(std::uint32_t index);
  // The live render state of an index; none for -1, a freed or an unknown index.
  SourceRenderState* sourceRenderState(std::int32_t index);
  ListenerRenderState* listenerRenderState(std::int32_t index);
  // A new pair of the listener for the given render-mode bits, under the render and
  // registry locks; kNone when memory is short.
  std::uint32_t createRenderPair(ListenerRenderState& listener, std::uint32_t mode);
  // Drops the pair's source references, filters, own instance and buffers, and frees
  // its slot; with `retired`, the buffers and filters go there to be freed later.
  void releaseRenderPair(std::uint32_t index, ListenerRenderState& listener, RetiredPairs* retired = nullptr);
  // Under the render lock, in each publish: lets go of the listener's pairs that update
  // `id` does not list, whose every source entry's generation moved on (restarted or
  // removed sources) and that no read rendered lately, so that no reader fades them out.
  // With `retired` (a synchronous update, on the host's thread) they are released there
  // with those handed over before; else they are handed over, freeing and allocating
  // nothing, since an asynchronous update may run on the audio thread.
  void releaseOrphanedPairs(ListenerRenderState& listener, std::uint32_t id, RetiredPairs* retired);
  // Releases the pairs handed over on the audio thread's side under the render lock and
  // frees their buffers after it; called on the host's thread (a source reset).
  void releaseHandedOverPairs();
  // Mixes the listener's pairs (all but the read-write ones) into the block, added to
  // what it holds; under the render lock.
  void renderListener(const AudioBlockIO& block, ListenerRenderState& listener);
  // Renders into the block, replacing its samples, only the read-write pairs of the
  // listener that the source feeds; under the render lock.
  void renderReadWrite(const AudioBlockIO& block, const SourceRenderState& source, ListenerRenderState& listener);
  RenderFadeTimes& fadeTimes() { return fadeTimes_; }
  RoomModeSettings& roomModeSettings() { return roomModeSettings_; }
  // The listener's share of a publish, under the render and registry locks.
  void updateListenerRenderState(const RenderListenerRecord& record, ListenerRenderState& listener,
                                 std::uint32_t updateId);
  // A binaural listener with harmonic HRTF taps gets the filter that convolves its
  // harmonic mix (reserved for the taps' length), every other listener loses it;
  // under the render and registry locks. Answers whether the listener hears through
  // its HRTF (also when the filter could not be added this time).
  bool prepareHRTFFilter(const RenderListenerRecord& record, ListenerRenderState& listener);
  // Every listener not heard through its HRTF: the layout's decoder turned to the
  // listener's orientation becomes the decode matrix, which the reads cross-fade to;
  // under the render and registry locks.
  void turnListenerDecoder(const RenderListenerRecord& record, ListenerRenderState& listener);
  // After a publish's locks: each binaural listener's taps turned to its (predicted)
  // orientation and loaded into its HRTF filter.
  void uploadListenerHRTFs(RenderSnapshot& snapshot);
  // Shared prepared records: points an object's slot at the record of `key` (an HRTF
  // object; 0 clears the slot) and `serial` (the object's HRTF::serial), making the
  // record on first use. False when memory is short (the slot is then empty). Called
  // during full updates with the update lock held, so that no deleter runs beside them.
  bool updateSharedHRTFReference(std::uint64_t key, InternalHRTF*& slot, std::uint64_t serial = 0);
  bool updateSharedDataReference(std::uint64_t key, InternalDTF*& slot, std::uint64_t serial = 0);
  // Drop one reference; the last one frees the record.
  void releaseInternalHRTF(InternalHRTF* record);
  void releaseInternalDTF(InternalDTF* record);
  // Queue the release of a destroyed object's reference; none does nothing.
  void deleteInternalHRTFAsync(InternalHRTF* record);
  void deleteAsync(InternalDTF* record);
  // What the deleter jobs run.
  void releaseUnderUpdateLock(InternalHRTF* record);
  void releaseUnderUpdateLock(InternalDTF* record);
  // The scene bookkeeping of a full update, under the update lock: every enabled
  // binaural listener's slot points at the record of its HRTF object (else the
  // default one), every listener with flag 0x20 and source with flag 0x80 at the
  // record of its directivity object; other slots are cleared. Records retired since
  // are freed first when no scene's update stage is in flight. On the host thread.
  void updateSharedReferences(const kyxAudioScene_& scene);
  // A full publish's preparation of the records its snapshot points at that are not
  // prepared yet (for the current synthesis length and rate): an HRTF that fails is
  // prepared from the default HRTF instead; a directivity that fails is left out of
  // the update (its entry's pointer cleared) and tried again at the next one.
  void prepareHRTFs(PropagationSnapshot& snapshot);
  void prepareDirectivities(PropagationSnapshot& snapshot);
  // The record from an HRTF object turned from its axes into the context's; false
  // when turning or converting fails (the record is then unprepared).
  bool prepareInternalHRTF(HRTF& object, InternalHRTF& record);
  bool prepareDTF(InternalDTF& record, const HRTF& object);
  SharedRecordTable<InternalHRTF>& internalHRTFs() { return internalHRTFs_; }
  SharedRecordTable<InternalDTF>& internalDTFs() { return internalDTFs_; }
  // Pair responses: the full one into the pair's main filter, the direct path alone
  // into its direct filter (the load's result), a job's body on a worker, and the
  // update's jobs, inline below two workers, else on "KYXA Worker" and waited for.
  void computePairIR(const IRJobParameters& job, IRScratch& scratch);
  bool computePairDirectIR(const IRJobParameters& job, IRScratch& scratch);
  void runIRJob(const IRJobParameters& job);
  void dispatchIRJobs(RenderSnapshot& snapshot, std::uint64_t longest, float extraLatency);
  // The listener's unit axes as columns, turned on by its angular velocity over the
  // prediction time (capped by the limit) with motion prediction on.
  void listenerRotation(const RenderListenerRecord& listener, float predictionTime, float rotation[3][4]) const;
  PairSynthesisData& pairSynthesis() { return pairSynthesis_; }
  // The passes over an update's render snapshot, under the render and registry locks:
  // the publish makes missing pairs and refreshes their sources, gains and filters
  // (and, with flag bit 20, their direct-path responses); the update switches modes,
  // reserves the new responses' filters and dispatches their computation. A full
  // publish (a new update's snapshot) also refreshes the listeners' room modes.
  void publishRenderStates(RenderSnapshot& snapshot, bool full = true);
  void updateRenderPairs(RenderSnapshot& snapshot);
  // A full publish's copy of the propagation snapshot for the render passes: each
  // listener with its active groups as convolution pairs. False when memory is short.
  bool publishSnapshotCopy(const PropagationSnapshot& snapshot, std::uint32_t updateId, RenderSnapshot& out);
  // After tracing: the scene result's write half gets the context's bands and, as its
  // request asks, one item per listener, pair and feeding source of the snapshot with
  // the pair's traced intensity response and its late-field curves.
  // Short of memory the half is handed over without pairs.
  void prepareSceneResult(kyxAudioScene_& scene, RenderSnapshot& snapshot);
  // `flags`: the result's request (kyxAudioSceneResultFlags) as this update read it.
  void fillSceneResultHalf(SceneResultHalf& half, std::uint32_t flags, RenderSnapshot& snapshot);
  void fillSceneResult(kyxAudioScene_& scene, RenderSnapshot& snapshot);
  // At least one scratch record per configured worker, and that many workers; false
  // when the records ran short of memory. Run by the update stage, never by the
  // caller's side of an update (the flat interface's audio thread).
  bool prepareWorkerScratch();
  // Extends the context's noise source for responses of `longest` frames, rebuilding
  // the rate-dependent data first when its last rebuild failed; false when memory is
  // short.
  bool prepareSynthesis(std::uint64_t longest);
  // Makes sure the source holds baseLength + blockLength rounded up to 4, times half
  // its element count, noise samples; a source with none yet is reseeded from the
  // clock first unless context flag bit 9 fixes the seeds. False when memory is short.
  bool extendNoise(NoiseSource& source, std::uint64_t baseLength, std::uint64_t blockLength);
  // Rotates a set of coefficient records (rotation rows x, y, z, nine floats) at the
  // lower of its own order and the context's largest rendering order, at most 5.
  void rotateCoefficients(const float rotation[9], const CoefficientRecords& in, CoefficientRecords& out) const;
  // The data that depends on the sample rate and the bands: the synthesis filter
  // spectra for the context's bands, rate and render step, and the noise source's
  // record of them. False when they cannot be built (a new context then fails; after a
  // rate change the pair synthesis tries again).
  bool rebuildRateDependentData();
  // Render step of the listener reads, in frames.
  std::uint64_t renderBlockSize() const { return settings_.sizes[1]; }
  // The asynchronous step of a full update, under the geometry lock. A synchronous
  // update asks for the result's refill (with diffraction, when the result asks for
  // pairs), which writes the half before it is handed over.
  void runAsyncUpdateStep(kyxAudioScene_& scene, float elapsed, bool refillResult = false);
  // Refreshes a private copy from its source material when forced or when the source
  // changed since; answers the copy's own change count (its material's, which each
  // copied curve advances). Throws std::bad_alloc when a curve cannot grow.
  std::uint64_t updateMaterialCopy(const Material& source, bool force, MaterialCopy& copy);
  // Ids of sources start at 1.
  std::int32_t nextSourceId() { return nextSourceId_.fetch_add(1) + 1; }

 private:
  void startPools();
  void stopPools();
  // Queues a job on "KYXA Update", or runs it at once while the pool is stopped, so
  // that nothing waits on a pool that never starts.
  void runOnUpdatePool(ThreadPool::Job& job);
  // The synchronous step of a scene update: the scene's objects are taken into it and
  // its ray-query hierarchy refreshed.
  using SceneWriter = bool (GeometricAudioMeshPreprocessor::*)(kyxAudioScene_*, const kyxAudioSerializer*);
  bool writeSceneFile(kyxAudioScene_* scene, const char* path, const char* mode, SceneWriter write);
  bool updateScenes(double elapsed, kyxAudioScene_* scene, bool asynchronous);
  void updateSceneImpl(kyxAudioScene_& scene, float elapsed, bool asynchronous);
  void publishFullUpdate(kyxAudioScene_& scene, float step);
  void publishLightUpdate(kyxAudioScene_& scene, float elapsed);
  void refillSceneResult(kyxAudioScene_& scene);
  void runSyncUpdateStep(kyxAudioScene_& scene, float elapsed);
  void countUpdate(kyxAudioScene_& scene, bool full);
  // Render states: made under the registry lock (-1 when memory is short); deleting
  // one queues its deleter job (nothing for -1 or a freed index).
  std::int32_t createSourceRenderState(const kyxAudioSource2_& source);
  std::int32_t createListenerRenderState(const kyxAudioListener_& listener);
  void deleteSourceRenderStateAsync(std::int32_t index);
  void deleteListenerRenderStateAsync(std::int32_t index);
  // A publish's share of the render states: the scene's render snapshot is copied
  // from its propagation snapshot and published, the update id being the scene's
  // update count; a quick update while the update stage runs leaves both alone.
  void updatePairResponses(kyxAudioScene_& scene, bool full);
  void describePairs(kyxAudioScene_& scene, bool full);
  // The render loop over the pairs gathered into the render list.
  void renderPairs(const AudioBlockIO& block, bool replace);
  void renderParametricRoute(RenderPair& pair, std::uint64_t frames, float seconds);
  void clearListenerRenderStates();
  void clearSharedRecords();

  EngineSettings settings_;
  ContextParameters current_;
  ContextParameters applied_;
  ObjectPool<kyxAudioScene_, 2> scenes_;
  ObjectPool<kyxAudioSource2_, 8> sources_;
  ObjectPool<kyxAudioListener_, 2> listeners_;
  ObjectPool<kyxAudioObject_, 8> objects_;
  ObjectPool<kyxAudioMaterial_, 8> materials_;
  ObjectPool<kyxAudioControlVolume_, 16> controlVolumes_;
  ObjectPool<SourceRenderState, 8> sourceRenderStates_;
  math::RecordArray<ListenerRenderState*> listenerRenderStates_;
  math::RecordArray<std::uint32_t> freeListenerRenderStates_;
  RenderList renderList_;
  RenderFadeTimes fadeTimes_;
  PairSynthesisData pairSynthesis_;
  RoomModeSettings roomModeSettings_;
  std::uint64_t maxReverbClusters_ = 2;  // per listener; 0 counts as 1
  SharedRecordTable<InternalHRTF> internalHRTFs_;
  SharedRecordTable<InternalDTF> internalDTFs_;
  UnlistedRecords<InternalHRTF> unlistedHRTFs_;
  UnlistedRecords<InternalDTF> unlistedDTFs_;
  // Generations of source render states; 0 is never given out.
  std::atomic<std::uint32_t> sourceGenerations_{0};
  ObjectPool<MeshGeometry, 8> meshGeometries_;
  ObjectPool<SphereGeometry, 8> sphereGeometries_;
  HRTF internalHRTF_;
  Convolution convolution_;
  NoiseSource noise_;
  Random firstRandom_;
  GeometricAudioMeshPreprocessor meshPreprocessor_;
  ThreadPool updatePool_;
  ThreadPool workerPool_;
  Random secondRandom_;
  Condition tracingCondition_;
  Mutex geometryLock_;
  Mutex publishLock_;
  Mutex renderLock_;
  Mutex registryLock_;
  std::atomic<std::int32_t> nextSourceId_{0};
  float property6_ = 1.0f;
  // Cleared before the pools stop, so that nothing queues on them while they stop.
  std::atomic<bool> poolsStarted_{false};
  std::atomic<std::uint32_t> geometryWaiters_{0};
  std::atomic<std::uint32_t> handedOverPairs_{0};  // changed under the render lock
  bool constructed_ = false;
};

// Holds a context's geometry and publish locks, in that order: for edits that replace
// what both the update stage and the caller's side of updates read, and for a full
// update's caller side, whose shared-record bookkeeping takes the geometry lock.
class GeometryPublishLock {
 public:
  explicit GeometryPublishLock(GeometricAudioContext& context)
      : geometry_(context.geometryLock()), publish_(context.publishLock()) {
    geometry_.lock();
    publish_.lock();
  }
  ~GeometryPublishLock() {
    publish_.unlock();
    geometry_.unlock();
  }
  GeometryPublishLock(const GeometryPublishLock&) = delete;
  GeometryPublishLock& operator=(const GeometryPublishLock&) = delete;

 private:
  Mutex& geometry_;
  Mutex& publish_;
};

// The colour of a material index in the scene's OBJ dump: red, green, blue in 0.1 .. 1.
void materialDebugColor(std::uint64_t index, float colour[3]);

}  // namespace kyxa
