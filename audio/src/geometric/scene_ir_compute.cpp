/*
 * Computes a SceneIR by running the engine on a temporary scene. That scene refers to the original
 * objects, whose transforms are moved into the set's frame in place. The steps run in order:
 * configure builds the temporary scene, place finds points and links, simulate fills the pair
 * data, and restore puts the objects back. Simulation visits each point as a listener with its
 * linked points as sources, updates the scene and extracts one row per link. The objects and the
 * context's settings change during the run, so nothing else should rely on them meanwhile.
 */
#include "geometric/scene_ir_compute.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "geometric/direction_sets.h"
#include "geometric/geometric_audio_context.h"
#include "geometric/instance_bvh.h"
#include "geometric/records.h"
#include "geometric/scene.h"
#include "geometric/scene_ir.h"
#include "geometric/scene_ir_edges.h"
#include "geometric/scene_ir_statistics.h"
#include "geometric/scene_result.h"
#include "mesh_simplification/regions/region_placement.h"
#include "platform/frequency_bands.h"

namespace kyxa {
namespace {

constexpr const char* kConfiguring = "Configuring scene";
constexpr const char* kMapping = "Mapping scene";
constexpr const char* kSimulating = "Simulating";

// Context flag bits the simulation clears and sets around its scene updates.
constexpr std::uint32_t kSimulationCleared = (1u << 2) | (1u << 4) | (1u << 5) | (1u << 6) | (1u << 7) | (1u << 8) |
                                             (1u << 12) | (1u << 16) | (1u << 18) | (1u << 20) | (1u << 21) |
                                             (1u << 22) | (1u << 24);
constexpr std::uint32_t kSimulationSet = (1u << 0) | (1u << 1) | (1u << 3) | (1u << 9) | (1u << 17) | (1u << 26);
// What the simulation's scene result asks of each update: the pairs' intensity
// responses and their late-field curves and coefficients.
constexpr std::uint32_t kSimulationRequest = 0x3a;

// Holds a scene result against a flip while its pairs are read.
class ResultReader {
 public:
  explicit ResultReader(kyxAudioSceneResult_& result) : result_(result) { result_.lock(); }
  ~ResultReader() { result_.unlock(); }
  ResultReader(const ResultReader&) = delete;
  ResultReader& operator=(const ResultReader&) = delete;
  // The reference is only valid to use while this reader lives, because its destructor gives up
  // the lock.
  const SceneResultHalf& half() const { return result_.readHalf(); }

 private:
  kyxAudioSceneResult_& result_;
};

const ScenePairResult* findPair(const SceneResultHalf& half, const kyxAudioListener_* listener,
                                const kyxAudioSource2_* source) {
  // Bounded by both counts, so neither unreadable pairs nor entries past the end are looked at.
  const std::size_t n = std::min<std::size_t>(half.readablePairs, half.pairs.size());
  for (std::size_t p = 0; p < n; ++p)
    if (half.pairs[p].listener == listener && half.pairs[p].source == source) return &half.pairs[p];
  return nullptr;
}

// The working state of one run. The scene, set, parameters and context belong to the caller; copy
// is created by configure and destroyed by restore, which also consumes saved.
struct Computation {
  kyxAudioScene_& scene;
  SceneIR& set;
  const kyxAudioSceneIRParameters& parameters;
  GeometricAudioContext& context;
  kyxAudioScene_* copy = nullptr;
  std::vector<std::pair<kyxAudioObject_*, Transform>> saved;
  std::uint64_t threads = 1;

  // Returns whether to go on: true without a callback, false once the callback answers 0.
  bool report(const char* text, float progress) const {
    return !parameters.progressCallback || parameters.progressCallback(parameters.userData, text, progress) != 0;
  }

  // The object's transform followed by the set's inverse, as rows.
  Transform toSetFrame(const Transform& t) const {
    Transform out;
    for (int r = 0; r < 4; ++r) {
      for (int k = 0; k < 3; ++k) {
        // Only row 3, the position, takes the inverse's translation; the axes are directions. With
        // an unrotated inverse translating x by -2, an object at x = 4 lands at 2 and its axes
        // stay the same.
        float v = r == 3 ? set.inverse[3][k] : 0.0f;
        for (int c = 0; c < 3; ++c) v += t.columns[r][c] * set.inverse[c][k];
        out.columns[r][k] = v;
      }
      out.columns[r][3] = 0.0f;
    }
    return out;
  }

  bool configure() {
    copy = context.createScene(nullptr);
    if (!copy) return false;
    copy->unitScale = std::max(0.0f, scene.unitScale);
    copy->air = scene.air;
    for (kyxAudioObject_* object : scene.objects) {
      // Saved before the transform is touched, and before the filter, so restore can cover an
      // object even if a later step fails.
      saved.push_back({object, object->transform});
      // With bit 0 of the parameter flags set, only objects whose own flags have bit 1 enter the
      // map.
      if ((parameters.flags & 1u) && !(object->flags & 2u)) continue;
      object->transform = toSetFrame(object->transform);
      copy->objects.push_back(object);
    }
    kyxAudioContextFlags flags = 0;
    context.getFlags(&flags);
    // These bits are off for this one update only; the caller's flags return right after it.
    context.setFlags(flags & ~kyxAudioContextFlags(0x1 | 0x2 | 0x1000));
    context.updateScene(0.0, copy);
    context.setFlags(flags);
    // place dereferences this geometry, so a copy without one has to fail here.
    return context.getSceneGeometry(copy) != nullptr;
  }

  bool place(const float* points, std::uint64_t count) {
    if (!report(kMapping, 0)) return false;
    ThreadPool pool("SceneIR Worker");
    if (threads > 1) pool.setThreadCount(threads, false);
    pool.start();
    const math::RegionPlacementSettings settings =
        math::placementSettings(parameters, copy->unitScale, set.inverse, &pool);
    const InstanceBVH* geometry = context.getSceneGeometry(copy);
    const math::SceneGeometry queries = math::sceneGeometryOf<InstanceBVH, &InstanceBVH::overlapsBox>(*geometry);
    math::MapRegionGraph graph;
    const math::PlacementProgress progress{
        const_cast<Computation*>(this),
        [](void* user, float value) { return static_cast<Computation*>(user)->report(kMapping, value); }};
    if (!math::placeRegions(settings, queries, points, std::uint32_t(count), graph, progress)) return false;
    // Swapping takes over the graph's arrays without copying them.
    set.points.swap(graph.regions);
    set.links.swap(graph.neighbours);
    // The hierarchy is built from the new points and links, so it follows the swaps.
    if (!set.rebuildPointHierarchy() || !report(kMapping, 0.85f)) return false;
    // Bit 3 asks for the diffraction edge graph, and failing to build it fails the placement.
    if ((parameters.flags & 8u) && !buildSceneIREdgeGraph(context, *copy, set, pool))
      return false;
    if (!report(kMapping, 1)) return false;
    set.status = SceneIR::kPlaced;
    return true;
  }

  bool simulate() {
    if (!report(kSimulating, 0)) return false;
    kyxAudioContextFlags flags = 0;
    context.getFlags(&flags);
    // Properties 8 and 1 are changed for the simulation and written back at its end; a property
    // that cannot be read is written back as the default given here.
    float rayBase = 1000.0f, tracingThreads = 1.0f;
    if (!context.getPropertyf(8, &rayBase)) rayBase = 1000.0f;
    if (!context.getPropertyf(1, &tracingThreads)) tracingThreads = 1.0f;
    context.setFlags((flags & ~kyxAudioContextFlags(kSimulationCleared)) | kyxAudioContextFlags(kSimulationSet));
    context.setPropertyf(8, 1000.0f);
    context.setPropertyf(1, float(threads));
    std::vector<kyxAudioSource2_*> sources;
    kyxAudioListener_* listener = nullptr;
    kyxAudioSceneResult_ result;
    result.request = kSimulationRequest;
    void* previous = copy->result;
    copy->result = &result;
    const bool done = runPoints(listener, sources, result);
    // result lives in this stack frame and the scene's destructor calls detach on whatever result
    // it holds, so the copy gets its previous pointer back first.
    copy->result = previous;
    // The lists are emptied before the sources and the listener are destroyed, so the copy does
    // not refer to dead records.
    copy->sources.clear();
    copy->listeners.clear();
    for (kyxAudioSource2_* source : sources) context.destroySource(source);
    if (listener) context.destroyListener(listener);
    context.setFlags(flags);
    context.setPropertyf(8, rayBase);
    context.setPropertyf(1, tracingThreads);
    if (!done) return false;
    // The answer is ignored here: the simulation is complete and can no longer be cancelled.
    report(kSimulating, 1);
    set.status = SceneIR::kPlaced | SceneIR::kSimulated;
    return true;
  }

  // Rounds halves up and turns negative values into 0: 2.5 gives 3, -1 gives 0.
  static std::uint64_t rounded(float value) { return std::uint64_t(std::max(0.0f, std::floor(value + 0.5f))); }

  static void place(PointRecord& record, const float position[4]) {
    record.transform = Transform{};
    std::copy_n(position, 3, record.transform.columns[3]);
  }

  // The listener and sources are handed out through the reference parameters so that simulate can
  // destroy them after an early return too.
  bool runPoints(kyxAudioListener_*& listener, std::vector<kyxAudioSource2_*>& sources,
                 kyxAudioSceneResult_& result) {
    const kyxAudioListenerConfiguration listenerConfiguration{13, {7, 4}};
    listener = context.createListener(&listenerConfiguration);
    if (!listener) return false;
    listener->radius = 0.0f;
    copy->listeners.push_back(listener);

    float value = 4.0f;
    const std::uint64_t bandCount = context.getPropertyf(3, &value) ? rounded(value) : 4;
    const FrequencyBands bands(std::int32_t(bandCount), 40.0f, 15000.0f);
    set.bands.resize(bandCount);
    // Computed bands stand in until the first update, whose own band table replaces them if it has
    // the same size.
    for (std::uint64_t b = 0; b < bandCount; ++b) set.bands[b] = {bands.centre(std::int32_t(b)), bands.edge(std::int32_t(b))};
    value = 1.0f;
    set.order = context.getPropertyf(5, &value) ? rounded(value) : 1;
    // Fills directionCount, which together with the bands fixes the row size, so both are set
    // before the statistics begin. Four bands and six directions give 2 * 4 + 6 = 14 bytes per
    // row.
    directionSetForOrder(set.order, set.directionCount);
    const InstanceBVH* geometry = context.getSceneGeometry(copy);
    const SceneIRRayCaster caster{InstanceBVH::traceClosest, const_cast<InstanceBVH*>(geometry)};
    SceneIRStatistics statistics;
    if (!geometry || !statistics.begin(set, copy->air.speedOfSound, caster, parameters.maxReflections)) return false;

    const std::size_t n = set.points.size();
    const kyxAudioSourceConfiguration sourceConfiguration{45, {1, 1}};
    for (std::size_t i = 0; i < n; ++i) {
      if (!report(kSimulating, float(i) / float(n))) return false;
      const SceneIR::Point& point = set.points[i];
      place(*listener, point.centre);
      // Sources are reused from point to point, so only a new largest link count creates more.
      // Counts of 3, 5 and 2 create three, then two, then none.
      while (sources.size() < point.neighbourCount) {
        kyxAudioSource2_* source = context.createSource(&sourceConfiguration);
        if (!source) return false;
        sources.push_back(source);
      }
      // The pool may hold more sources than this point has links, so the scene gets only the first
      // neighbourCount of them.
      copy->sources.clear();
      for (std::uint32_t j = 0; j < point.neighbourCount; ++j) {
        kyxAudioSource2_* source = sources[j];
        copy->sources.push_back(source);
        place(*source, set.points[set.links[point.firstNeighbour + j]].centre);
        // The source now stands for a different pair than at the previous point, hence the reset.
        context.resetSource(source);
      }
      context.updateScene(0.0, copy);
      // Taken after the update and released at the end of the loop body, so the lock is not held
      // when the next point's update runs.
      const ResultReader reader(result);
      const SceneResultHalf& half = reader.half();
      // The result's own band table, where it has the one the rows are sized for.
      if (i == 0 && half.bands.size() == set.bands.size())
        std::copy(half.bands.begin(), half.bands.end(), set.bands.begin());
      for (std::uint32_t j = 0; j < point.neighbourCount; ++j) {
        const ScenePairResult* pair = findPair(half, listener, sources[j]);
        // The row index is the link's own index, which keeps pair data parallel to links. A pair
        // absent from the result is skipped.
        if (pair) statistics.extractPair(*pair, point.firstNeighbour + j, point.centre, set);
      }
    }
    statistics.quantise(set);
    return true;
  }

  void restore() {
    if (copy) {
      // The objects belong to the original scene, so the copy lets go of them before it is
      // destroyed.
      copy->objects.clear();
      context.destroyScene(copy);
      copy = nullptr;
    }
    // With nothing saved this does nothing, so restore also suits a run that failed at its first
    // step.
    for (auto& [object, transform] : saved) object->transform = transform;
    saved.clear();
  }
};

}  // namespace

bool computeSceneIR(kyxAudioScene_& scene, SceneIR& set, const kyxAudioSceneIRParameters& parameters,
                    const float* points, std::uint64_t pointCount) {
  if (!scene.context) return false;
  Computation run{scene, set, parameters, *scene.context, nullptr, {}, 1};
  const std::uint64_t processors = getProcessorCount();
  // Zero or a count of at least the processor count means all processors: with 8 of them, 0 gives
  // 8, 4 gives 4 and 16 gives 8.
  run.threads = parameters.threadCount && parameters.threadCount < processors ? parameters.threadCount : processors;
  if (!run.report(kConfiguring, 0)) return false;
  // cleared records whether the set's old contents are gone. A failure or cancellation before that
  // point leaves the set as it was.
  bool cleared = false, ok = false;
  try {
    ok = run.configure() && run.report(kConfiguring, 1);
    if (ok) {
      set.clear();
      cleared = true;
      // Bit 2 of the flags stops after placement, leaving a set with points and links but no
      // simulated pairs.
      ok = run.place(points, pointCount) && ((parameters.flags & 4u) || run.simulate());
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  run.restore();
  // A half-built map is dropped, so after a late failure the caller finds an empty set with status
  // 0.
  if (!ok && cleared) set.clear();
  if (ok) ++set.changeCount;
  return ok;
}

}  // namespace kyxa
