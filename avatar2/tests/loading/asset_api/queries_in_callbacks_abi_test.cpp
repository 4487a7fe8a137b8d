/*
 * Drives a runtime through start-up, loading, running frames and shut-down, and calls a table of
 * asset functions from inside its callbacks, with real and made-up ids. The test body moves state_
 * forward; the static callbacks reach the fixture through active and hand their kind to probe,
 * which runs the table once per kind and state. Answers outside the accepted range are stored as
 * text in wrong_, and the pairs met are kept in reached_. Only after shut-down does the test
 * report the stored answers and compare reached_ with a table of where callbacks are expected. So
 * state_ must change before the calls whose callbacks it labels.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "avatar2_abi.h"
#include "built_paths.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_AssetCompactMesh.h"
#include "kyxAvatar2/kyxAvatar2_AssetCompactSkinning.h"
#include "kyxAvatar2/kyxAvatar2_AssetMaterial.h"
#include "kyxAvatar2/kyxAvatar2_AssetMorphTarget.h"
#include "kyxAvatar2/kyxAvatar2_AssetVertexBuffer.h"
#include "kyxAvatar2/kyxAvatar2_Debug.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "kyxAvatar2/kyxAvatar2_Event.h"
#include "kyxAvatar2/kyxAvatar2_EventEntity.h"
#include "kyxAvatar2/kyxAvatar2_Tracking.h"
#include "tracking_host.h"

// Every asset query, made from inside each callback the runtime makes and in each state
// a callback arrives in, answers a result the headers name: none aborts or hangs.
namespace {

// The value is the index into nameOf's list, so both must keep the same order. Several runtime
// callbacks can share a kind: opening, reading and closing a file count as File, and lines and
// joints both as DebugDraw, so only the first of them to arrive in a state probes.
enum class Callback { Resource, Request, Log, Event, Tracking, LipSync, File, PreIk, DebugDraw };
// Set by the test body, not by the runtime. Starting is the value during initialize and the one
// state probe ignores, so it never appears in reached_.
enum class State { Starting, Loading, Frames, ShuttingDown };

const char* nameOf(Callback callback) {
  constexpr const char* kNames[] = {"resource", "request", "log",  "event",     "tracking",
                                    "lip sync", "file",    "pre-IK", "debug draw"};
  return kNames[static_cast<int>(callback)];
}
// The same index rule holds here: ShuttingDown has value 3 and picks the fourth text.
const char* nameOf(State state) {
  constexpr const char* kNames[] = {"starting", "loading", "frames", "shutting down"};
  return kNames[static_cast<int>(state)];
}

// An index past every list, and a buffer size the scratch buffer holds at any element size.
constexpr std::uint32_t kRest = 1024;
// 262144 bytes, so kRest elements, 1024, fit with up to 256 bytes each.
constexpr std::size_t kScratchSize = 256 * 1024;
constexpr std::size_t kInputRecordBytes = 4096;  // zeroed before each call: read as records or texts

// Arguments from the type alone: the first, when it is a number, is the id under test;
// later numbers are rest; pointers reach the scratch buffer; records come zeroed.
template <class T>
T argument(bool first, std::uint32_t id, std::uint32_t rest, std::byte* scratch) {
  // Pointer parameters of one call all get the same address, so an input record and an output
  // buffer overlap. A function whose first parameter is a pointer never receives the id, and its
  // calls for different ids are alike.
  if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<T>(scratch);
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    // For example, a function taking an id, an index and a buffer is called with id, rest and
    // scratch.
    return static_cast<T>(first ? id : rest);
  } else {
    return T{};
  }
}

struct Query {
  const char* name;
  bool answersCount;  // a number instead of a result
  // The 64-bit answer holds a 32-bit result or count without changing its sign, which probe needs
  // in order to see negative values.
  std::function<std::int64_t(std::uint32_t id, std::uint32_t rest, std::byte* scratch)> call;
};

// Turns a typed function pointer into a uniform call. R and A are deduced from the signature, and
// the index sequence pairs each parameter type with its position, so that position 0 gets the id.
// With no parameters the pack is empty and the function is called bare, which is why the lambda's
// own parameters may go unused.
template <class R, class... A>
Query query(const char* name, R (*function)(A...)) {
  const std::string_view named(name);
  // The two functions matched by name return a plain number. Another one of that sort has to be
  // added here, or probe would judge its count against the range of results.
  return {name, named == "kyxAvatar2Asset_GetNumberOutstandingAssets" || named == "kyxAvatar2Asset_GetEntityPendingCount",
          [function]([[maybe_unused]] std::uint32_t id, [[maybe_unused]] std::uint32_t rest,
                     [[maybe_unused]] std::byte* scratch) -> std::int64_t {
            return [&]<std::size_t... I>(std::index_sequence<I...>) {
              return function(argument<A>(I == 0, id, rest, scratch)...);
            }(std::index_sequence_for<A...>{});
          }};
}

// The macro argument is used once as text and once inside decltype, where it is not evaluated. The
// header's declaration supplies the signature without the symbol having to be linked, and the text
// is the name that exported is asked for.
#define ASSET_QUERY(name) query(#name, exported<decltype(&name)>(#name))

// The ids the probes try: those of the loaded model's first items, the entity, 0 and one
// no asset has.
struct Ids {
  // These stay 0 until learnIds or the test fills them in, so early probes try 0 several times
  // over.
  std::uint32_t entity = 0, resource = 0, primitive = 0, vertexBuffer = 0, morphTargets = 0, image = 0,
                compactSkinning = 0;
  std::vector<std::uint32_t> all() const {
    // Returned by value, so a loop over it works on the ids as they were when it began: 9 of them,
    // with two rest values each, make 18 calls per query. The last is the largest positive 32-bit
    // signed number.
    return {0, entity, resource, primitive, vertexBuffer, morphTargets, image, compactSkinning, 0x7fffffffu};
  }
};

// Holds the table of queries, the state label and the findings. It also plays the host: it serves
// the model's bytes from memory, feeds tracking and collects the resources that became ready.
class QueriesInCallbacks : public Avatar2Abi {
 protected:
  void SetUp() override {
    Avatar2Abi::SetUp();
    // Read whole before the runtime starts, since readFile hands out a pointer into model_ and
    // does not copy.
    std::ifstream file(testkit::builtPath(DEFAULT_MODEL), std::ios::binary);
    model_.assign(std::istreambuf_iterator<char>(file), {});
    // The order here is the order of calls within a probe. An entry needs only the name, as its
    // arguments are made up from the types in its signature.
    queries_ = {
        ASSET_QUERY(kyxAvatar2Asset_GetNumberOutstandingAssets),
        ASSET_QUERY(kyxAvatar2Asset_GetEntityPendingCount),
        ASSET_QUERY(kyxAvatar2Asset_GetLoadRequestInfo),
        ASSET_QUERY(kyxAvatar2Asset_ReleaseResource),
        ASSET_QUERY(kyxAvatar2Asset_ResourceReadyToRender),
        ASSET_QUERY(kyxAvatar2Asset_GetName),
        ASSET_QUERY(kyxAvatar2Asset_GetPrimitiveCount),
        ASSET_QUERY(kyxAvatar2Asset_GetImageCount),
        ASSET_QUERY(kyxAvatar2Asset_GetPrimitiveByIndex),
        ASSET_QUERY(kyxAvatar2Asset_GetImageByIndex),
        ASSET_QUERY(kyxAvatar2Asset_GetImageDataByIndex),
        ASSET_QUERY(kyxAvatar2Asset_GetImageName),
        ASSET_QUERY(kyxAvatar2Asset_GetPrimitiveName),
        ASSET_QUERY(kyxAvatar2Asset_GetLodFlags),
        ASSET_QUERY(kyxAvatar2Asset_GetManifestationFlags),
        ASSET_QUERY(kyxAvatar2Asset_GetViewFlags),
        ASSET_QUERY(kyxAvatar2Asset_GetSubMeshInclusionFlags),
        ASSET_QUERY(kyxAvatar2Asset_GetQuality),
        ASSET_QUERY(kyxCompactMeshData_GetMetaData),
        ASSET_QUERY(kyxCompactMeshData_CopyBuffer),
        ASSET_QUERY(kyxCompactSkinningData_Initialize),
        ASSET_QUERY(kyxCompactSkinningData_GetMetaData),
        ASSET_QUERY(kyxCompactSkinningData_GetPositionsMetaData),
        ASSET_QUERY(kyxCompactSkinningData_CopyPositions),
        ASSET_QUERY(kyxCompactSkinningData_GetNormalsMetaData),
        ASSET_QUERY(kyxCompactSkinningData_CopyNormals),
        ASSET_QUERY(kyxCompactSkinningData_GetTangentsMetaData),
        ASSET_QUERY(kyxCompactSkinningData_CopyTangents),
        ASSET_QUERY(kyxCompactSkinningData_GetJointWeightsMetaData),
        ASSET_QUERY(kyxCompactSkinningData_CopyJointWeights),
        ASSET_QUERY(kyxCompactSkinningData_GetJointIndicesMetaData),
        ASSET_QUERY(kyxCompactSkinningData_CopyJointIndices),
        ASSET_QUERY(kyxCompactSkinningData_GetVertexReorderMetaData),
        ASSET_QUERY(kyxCompactSkinningData_CopyVertexReorder),
        ASSET_QUERY(kyxCompactSkinningData_GetVertexInverseReorderMetaData),
        ASSET_QUERY(kyxCompactSkinningData_CopyVertexInverseReorder),
        ASSET_QUERY(kyxCompactSkinningData_GetMorphPositionDeltasMetaData),
        ASSET_QUERY(kyxCompactSkinningData_CopyMorphPositionDeltas),
        ASSET_QUERY(kyxCompactSkinningData_GetMorphNormalDeltasMetaData),
        ASSET_QUERY(kyxCompactSkinningData_CopyMorphNormalDeltas),
        ASSET_QUERY(kyxCompactSkinningData_GetMorphTangentDeltasMetaData),
        ASSET_QUERY(kyxCompactSkinningData_CopyMorphTangentDeltas),
        ASSET_QUERY(kyxCompactSkinningData_GetMorphIndicesMetaData),
        ASSET_QUERY(kyxCompactSkinningData_CopyMorphIndices),
        ASSET_QUERY(kyxCompactSkinningData_GetMorphNextEntriesMetaData),
        ASSET_QUERY(kyxCompactSkinningData_CopyMorphNextEntries),
        ASSET_QUERY(kyxCompactSkinningData_GetNumMorphsBufferMetaData),
        ASSET_QUERY(kyxCompactSkinningData_CopyNumMorphsBuffer),
        ASSET_QUERY(kyxAvatar2Primitive_GetMaterialTextureByIndex),
        ASSET_QUERY(kyxAvatar2Asset_GetPrimitiveMaterialName),
        ASSET_QUERY(kyxAvatar2Primitive_GetNumMaterialExtensions),
        ASSET_QUERY(kyxAvatar2Primitive_GetMaterialExtensionName),
        ASSET_QUERY(kyxAvatar2Primitive_GetNumEntriesInMaterialExtensionByIndex),
        ASSET_QUERY(kyxAvatar2Primitive_MaterialExtensionEntryMetaDataByIndex),
        ASSET_QUERY(kyxAvatar2Primitive_MaterialExtensionEntryDataByIndex),
        ASSET_QUERY(kyxAvatar2Primitive_GetJointInfo),
        ASSET_QUERY(kyxAvatar2Primitive_GetSubMeshCount),
        ASSET_QUERY(kyxAvatar2Primitive_GetSubMeshByIndex),
        ASSET_QUERY(kyxAvatar2Primitive_GetSubMeshMaterialName),
        ASSET_QUERY(kyxAvatar2Asset_DeduceMaterialSubMeshFromName),
        ASSET_QUERY(kyxAvatar2Asset_DeduceMaterialSubMeshFromNameView),
        ASSET_QUERY(kyxAvatar2MorphTarget_GetByName),
        ASSET_QUERY(kyxAvatar2VertexBuffer_GetMorphTargetCount),
        ASSET_QUERY(kyxAvatar2MorphTarget_GetVertexPositions),
        ASSET_QUERY(kyxAvatar2MorphTarget_GetVertexNormals),
        ASSET_QUERY(kyxAvatar2MorphTarget_GetVertexTangents),
        ASSET_QUERY(kyxAvatar2Asset_GetMorphTargetName),
        ASSET_QUERY(kyxAvatar2VertexBuffer_GetVertexCount),
        ASSET_QUERY(kyxAvatar2VertexBuffer_GetMinMaxPosition),
        ASSET_QUERY(kyxAvatar2Primitive_GetMinMaxPosition),
        ASSET_QUERY(kyxAvatar2Primitive_GetSkinnedMinMaxPosition),
        ASSET_QUERY(kyxAvatar2Primitive_GetIndexData),
        ASSET_QUERY(kyxAvatar2VertexBuffer_GetPositions),
        ASSET_QUERY(kyxAvatar2VertexBuffer_GetNormals),
        ASSET_QUERY(kyxAvatar2VertexBuffer_GetTangents),
        ASSET_QUERY(kyxAvatar2VertexBuffer_GetColors),
        ASSET_QUERY(kyxAvatar2VertexBuffer_GetColorsORMT),
        ASSET_QUERY(kyxAvatar2VertexBuffer_GetTexCoord0),
        ASSET_QUERY(kyxAvatar2VertexBuffer_GetJointIndices),
        ASSET_QUERY(kyxAvatar2VertexBuffer_GetJointWeights),
        ASSET_QUERY(kyxAvatar2VertexBuffer_GetSubMeshIds),
        ASSET_QUERY(kyxAvatar2VertexBuffer_GetSubMeshIdsFloat),
        ASSET_QUERY(kyxAvatar2VertexBuffer_GetSubMeshTypes),
        ASSET_QUERY(kyxAvatar2VertexBuffer_GetSubMeshTypesFloat),
        ASSET_QUERY(kyxAvatar2VertexBuffer_GetSubMeshTypesLog),
        ASSET_QUERY(kyxAvatar2VertexBuffer_GetSubMeshTypesLogFloat),
        ASSET_QUERY(kyxAvatar2VertexBuffer_GetMaterialTypes),
        ASSET_QUERY(kyxAvatar2VertexBuffer_GetMaterialTypesFloat),
    };
    // Set last, once the model and the queries are in place, because the callbacks rely on both.
    active = this;
  }
  void TearDown() override {
    // The base goes first, so that a callback made while it tears down still finds the fixture
    // through active.
    Avatar2Abi::TearDown();
    active = nullptr;
  }

  // The runtime's callbacks; each probes once per state it arrives in.
  static void onLog(int32_t, const char*, void*) { active->probe(Callback::Log); }
  static void onRequest(kyxAvatar2RequestId, kyxAvatar2Result, void*) { active->probe(Callback::Request); }
  static void onResource(const kyxAvatar2ResourceNotice* notice, void*) {
    // Learning the ids comes before the probe, so the first resource's own callback already
    // queries real ids. They are learned only while ids_.resource is 0; later resources just join
    // ready_, which hostFrame empties.
    if (notice->status == 1 && active->ids_.resource == 0) active->learnIds(notice->resourceId);
    if (notice->status == 1) active->ready_.push_back(notice->resourceId);
    active->probe(Callback::Resource);
  }
  static bool onEvent(void*, kyxAvatar2EntityId, kyxAvatar2EventId) {
    active->probe(Callback::Event);
    return true;
  }
  // The host's tracked body drives the entity, which is what the pre-IK callback needs.
  static bool onTrackingState(kyxAvatar2TrackingState* state, void* context) {
    active->probe(Callback::Tracking);
    return TrackingHost::state(state, context);
  }
  static bool onVisemes(kyxAvatar2Visemes*, void*) {
    // The visemes are left untouched and the answer is false: this callback exists only to be
    // probed from.
    active->probe(Callback::LipSync);
    return false;
  }
  static bool onPreIk(kyxAvatar2EntityId, int32_t, const kyxAvatar2Transform*) {
    active->probe(Callback::PreIk);
    return true;
  }
  static void onLine(const float*, const float*, const float*, const kyxAvatar2DebugLineInfo*) {
    active->probe(Callback::DebugDraw);
  }
  static void onJoint(const kyxAvatar2Transform*, float, const kyxAvatar2DebugLineInfo*) {
    active->probe(Callback::DebugDraw);
  }
  static kyxAvatar2FileHandle openFile(void*, const char* path) {
    active->probe(Callback::File);
    // Two names lead to the same bytes, so a second load can use a different URI while one model
    // suffices. Other paths get 0. As readFile ignores the handle, 1 serves for both names.
    return std::strcmp(path, "model.glb") == 0 || std::strcmp(path, "again.glb") == 0 ? 1 : 0;
  }
  static bool readFile(void*, kyxAvatar2FileHandle, const uint8_t** data, uint64_t* size) {
    // The pointer handed out below stays valid because model_ is not changed after SetUp.
    active->probe(Callback::File);
    *data = active->model_.data();
    *size = active->model_.size();
    return true;
  }
  static void closeFile(void*, kyxAvatar2FileHandle) { active->probe(Callback::File); }

  // Fills ids_ by walking the resource's primitives until the runtime refuses an index, then
  // asking for its first image.
  void learnIds(kyxAvatar2ResourceId resource) {
    ids_.resource = static_cast<std::uint32_t>(resource);
    kyxAvatar2PrimitiveInfo primitive{};
    for (std::uint32_t i = 0;
         AVATAR2_EXPORT(kyxAvatar2Asset_GetPrimitiveByIndex)(resource, i, &primitive) == kyxAvatar2Result_Success; ++i) {
      // The first primitive is taken, and if it has no compact skinning data it is replaced by the
      // first later one that has. With compact skinning ids 0, 0, 7 and 8, the first is taken,
      // then the third, and the fourth changes nothing. The four ids are copied from one
      // primitive, so they belong together.
      if (ids_.primitive == 0 || (ids_.compactSkinning == 0 && primitive.compactSkinningDataId != 0)) {
        ids_.primitive = primitive.id;
        ids_.vertexBuffer = primitive.vertexBufferId;
        ids_.morphTargets = primitive.morphTargetBufferId;
        ids_.compactSkinning = primitive.compactSkinningDataId;
      }
    }
    kyxAvatar2ImageInfo image{};
    // A resource without images leaves ids_.image at 0, which the probes can still try.
    if (AVATAR2_EXPORT(kyxAvatar2Asset_GetImageByIndex)(resource, 0, &image) == kyxAvatar2Result_Success)
      ids_.image = image.id;
  }

  // Calls every query with every id, once per callback kind and state; a call made
  // from inside a probe (its log lines) only counts as reached. Start-up is not probed:
  // queries refuse until it ends.
  void probe(Callback callback) {
    // Kept per thread, so a probe on one thread does not silence a callback that arrives on
    // another.
    thread_local bool probing = false;
    if (state_ == State::Starting) return;
    {
      // The lock must end with this block. The queries below can log, and a callback nested in
      // them locks mutex_ again on this thread, as record does, which std::mutex does not allow
      // while it is held.
      std::lock_guard guard(mutex_);
      // The probing test comes first, so a nested callback returns without touching reached_. The
      // insert reports false when this kind and state were met before, which limits the long loop
      // below to one run per pair.
      if (probing || !reached_.insert({callback, state_}).second) return;
    }
    probing = true;
    for (const Query& q : queries_) {
      for (const std::uint32_t id : ids_.all()) {
        // With 0, an index means the first item and a size means no room; with kRest, the index
        // lies past the end and the size is ample.
        for (const std::uint32_t rest : {0u, kRest}) {
          // Earlier calls write to this buffer, and what they left could be read as pointers or
          // lengths in the next call's input record. The front is the part that matters, as that
          // is where the pointer arguments point.
          std::memset(scratch_.data(), 0, kInputRecordBytes);
          const std::int64_t answer = q.call(id, rest, scratch_.data());
          // A count must not be negative. A result must lie between 0 and kyxAvatar2Result_Count -
          // 1; which one it is does not matter here.
          const bool named = q.answersCount ? answer >= 0 : answer >= 0 && answer < kyxAvatar2Result_Count;
          if (!named) record(callback, q.name, id, answer);
        }
      }
    }
    // Runs while probing is still set, so log lines caused by its calls do not start another
    // probe.
    if (state_ == State::ShuttingDown) checkShutDownAnswers(callback);
    probing = false;
  }

  // While shutting down no asset is reached: counts are 0, release and ready-to-render
  // succeed, the rest answer as for an unknown id.
  void checkShutDownAnswers(Callback callback) {
    const auto resource = static_cast<kyxAvatar2ResourceId>(ids_.resource);
    int32_t count = -1;
    char name[64];
    kyxAvatar2PrimitiveInfo primitive{};
    kyxAvatar2ImageInfo image{};
    const struct {
      const char* query;
      std::int64_t answer, expected;
    } answers[] = {
        {"GetPrimitiveCount", AVATAR2_EXPORT(kyxAvatar2Asset_GetPrimitiveCount)(resource, &count) * 100 + count, 0},
        {"GetImageCount", AVATAR2_EXPORT(kyxAvatar2Asset_GetImageCount)(resource, &count) * 100 + count, 0},
        {"GetNumberOutstandingAssets", AVATAR2_EXPORT(kyxAvatar2Asset_GetNumberOutstandingAssets)(), 0},
        {"ReleaseResource", AVATAR2_EXPORT(kyxAvatar2Asset_ReleaseResource)(resource), kyxAvatar2Result_Success},
        {"ResourceReadyToRender", AVATAR2_EXPORT(kyxAvatar2Asset_ResourceReadyToRender)(resource),
         kyxAvatar2Result_Success},
        {"GetName", AVATAR2_EXPORT(kyxAvatar2Asset_GetName)(resource, name, sizeof name),
         kyxAvatar2Result_BadParameter},
        {"GetPrimitiveByIndex", AVATAR2_EXPORT(kyxAvatar2Asset_GetPrimitiveByIndex)(resource, 0, &primitive),
         kyxAvatar2Result_NotFound},
        {"GetImageByIndex", AVATAR2_EXPORT(kyxAvatar2Asset_GetImageByIndex)(resource, 0, &image),
         kyxAvatar2Result_NotFound},
        {"GetPrimitiveName", AVATAR2_EXPORT(kyxAvatar2Asset_GetPrimitiveName)(ids_.primitive, name, sizeof name),
         kyxAvatar2Result_BadParameter},
    };
    // The calls were made while the array was built; this loop only compares.
    for (const auto& a : answers)
      if (a.answer != a.expected) record(callback, a.query, ids_.resource, a.answer);
  }

  // Stores text, so no assertion is raised inside a callback; the test reports the lines at the
  // end. A line reads like: log while frames: kyxAvatar2Asset_GetName(0) answered -1.
  void record(Callback callback, const char* query, std::uint32_t id, std::int64_t answer) {
    std::lock_guard guard(mutex_);
    wrong_.push_back(std::string(nameOf(callback)) + " while " + nameOf(state_) + ": " + query + "(" +
                     std::to_string(id) + ") answered " + std::to_string(answer));
  }

  kyxAvatar2InitializeInfo callbackInfo() {
    kyxAvatar2InitializeInfo info = defaultInfo();
    // Added to the default flags, which stay set. The entities made by loadingEntity ask for the
    // matching runtime-rig feature.
    info.flags |= kyxAvatar2InitializeFlags_RuntimeRig;
    // The Log kind can be probed only if the runtime writes log lines, so the level is set to let
    // them all through.
    info.logLevel = kyxAvatar2LogLevel_All;
    info.logCallback = &onLog;
    info.requestCallback = &onRequest;
    info.resourceCallback = &onResource;
    info.fileOpenCallback = &openFile;
    info.fileReadCallback = &readFile;
    info.fileCloseCallback = &closeFile;
    return info;
  }

  // Creates a runtime-rig entity that hears every callback it can take, driven by the
  // tracked body and drawing its skeletons, and starts its load.
  kyxAvatar2EntityId loadingEntity(const char* uri) {
    const kyxAvatar2EntityId entity =
        createEntity(kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Animation |
                     kyxAvatar2EntityFeature_Events | kyxAvatar2EntityFeature_RuntimeRig);
    // These checks use EXPECT because ASSERT returns without a value and cannot stand in a
    // function that returns one. event_ must hold its id before this point. The load starts last,
    // so the event, tracking and lip sync callbacks are in place when it runs.
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Experimental_SubscribeToEvent)(entity, event_, &onEvent, nullptr),
              kyxAvatar2Result_Success);
    // The contexts are fixture members passed by address, so they last as long as the fixture
    // does.
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Tracking_SetBodyTrackingContext)(entity, &tracking_), kyxAvatar2Result_Success);
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Tracking_SetLipSyncContext)(entity, &lipSync_), kyxAvatar2Result_Success);
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Debug_SetStandardSkeletonDrawingFlags)(entity, 0xffffffffu),
              kyxAvatar2Result_Success);
    loadUri(entity, uri);
    return entity;
  }

  // Once the model is in: the pre-IK callback, and a target for the left hand (limb 0)
  // that it receives each frame before the solve.
  void reachForTarget(kyxAvatar2EntityId entity) {
    const kyxAvatar2Transform target{{0.3f, 1.2f, -0.4f}, {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_SetEndEffectorTargetTransform)(entity, 0, &target),
              kyxAvatar2Result_Success);
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_SetPreIkEndEffectorTransformCallback)(entity, &onPreIk, true),
              kyxAvatar2Result_Success);
  }

  // A frame as a host makes it: tasks, an event sent to the entity, the update, and the
  // host's ready-to-render for what arrived.
  void hostFrame(kyxAvatar2EntityId entity) {
    // Sent before the frame runs, and the result is not looked at. With entity 0 no event is sent.
    if (entity != 0) (void)AVATAR2_EXPORT(kyxAvatar2Entity_SendEvent)(entity, event_);
    runFrame();
    // The resource callback only notes the ids; the runtime is told here, outside that callback.
    // Clearing the list afterwards means an arrival is reported once.
    for (const kyxAvatar2ResourceId id : ready_) AVATAR2_EXPORT(kyxAvatar2Asset_ResourceReadyToRender)(id);
    ready_.clear();
  }

  // Frames until the request ends, within a bound.
  int32_t framesUntilLoaded(kyxAvatar2EntityId entity, kyxAvatar2RequestId request) {
    kyxAvatar2LoadRequestInfo info{};
    // The bound keeps a load that never ends from hanging the test: the last state, below Success,
    // is returned and the caller's assertion fails.
    for (int frame = 0; frame < 300; ++frame) {
      hostFrame(entity);
      // States from Success upwards are taken as ended, so a failed load comes back as some state
      // other than Success. A request the runtime no longer answers for ends the wait too.
      if (AVATAR2_EXPORT(kyxAvatar2Asset_GetLoadRequestInfo)(request, &info) != kyxAvatar2Result_Success ||
          info.state >= kyxAvatar2LoadRequestState_Success)
        return info.state;
    }
    return info.state;
  }

  // The runtime's callbacks are plain functions, so they can reach only one fixture at a time, the
  // one SetUp stored here.
  static inline QueriesInCallbacks* active = nullptr;
  std::vector<std::uint8_t> model_;
  std::vector<Query> queries_;
  std::vector<std::byte> scratch_ = std::vector<std::byte>(kScratchSize);
  // Guards reached_ and wrong_ should callbacks arrive on several threads. The test body reads
  // both without it, but only once shutdown() has returned.
  std::mutex mutex_;
  State state_ = State::Starting;
  Ids ids_;
  std::set<std::pair<Callback, State>> reached_;
  std::vector<std::string> wrong_;
  std::vector<kyxAvatar2ResourceId> ready_;
  kyxAvatar2EventId event_ = 0;
  TrackingHost body_;
  // The first member is the context that onTrackingState passes on to TrackingHost::state.
  kyxAvatar2TrackingDataContext tracking_{&body_, &onTrackingState, &TrackingHost::skeleton, &TrackingHost::pose};
  // No context is given, as onVisemes ignores it.
  kyxAvatar2LipSyncContext lipSync_{nullptr, &onVisemes};
};

TEST_F(QueriesInCallbacks, EveryAssetQueryAnswersInEveryCallbackAndState) {
  const kyxAvatar2InitializeInfo info = callbackInfo();
  ASSERT_EQ(initialize(&info), kyxAvatar2Result_Success);
  // Set only now, so callbacks made inside initialize were ignored by probe.
  state_ = State::Loading;
  const kyxAvatar2DebugDrawCallbackInfo draw{nullptr, &onLine, &onJoint};
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Debug_SetDebugDrawCallbackInfo)(&draw), kyxAvatar2Result_Success);
  // 15 counts the characters of the name without its terminator.
  const kyxAvatar2StringView created{"OnEntityCreated", 15};
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Event_GetEventId)(&created, &event_), kyxAvatar2Result_Success);

  const kyxAvatar2EntityId kept = loadingEntity("client://model.glb");
  // Until here probes use 0 as the entity, including those set off inside loadingEntity.
  ids_.entity = kept;
  ASSERT_EQ(framesUntilLoaded(kept, loadRequest), kyxAvatar2LoadRequestState_Success);
  reachForTarget(kept);

  // The pre-IK callback was set just before, with no frame in between, so its first call in a
  // frame falls under Frames, as the table below expects.
  state_ = State::Frames;
  // File and resource callbacks come from loading, and kept is already loaded, so a second load is
  // needed for them to arrive in this state.
  const kyxAvatar2EntityId dropped = loadingEntity("client://again.glb");
  ASSERT_EQ(framesUntilLoaded(dropped, loadRequest), kyxAvatar2LoadRequestState_Success);
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Destroy)(dropped), kyxAvatar2Result_Success);
  // These frames run with the second entity gone. They send events to kept again, which was sent
  // none while the second load ran.
  for (int frame = 0; frame < 10; ++frame) hostFrame(kept);

  // Set before the call, since the callbacks to be labelled are made inside it. kept has not been
  // destroyed at this point.
  state_ = State::ShuttingDown;
  EXPECT_EQ(shutdown(), kyxAvatar2Result_Success);

  // Back in the test body, a stored line becomes one failure, so one run shows every wrong answer.
  for (const std::string& answer : wrong_) ADD_FAILURE() << answer;
  // Where a callback comes. Requests are the web service's questions, which no test
  // reaches. Debug lines come as soon as the rig resolves on the model, in the frame its
  // load ends; the pre-IK callback is taken only from then on. Shut-down makes only
  // resource and log callbacks.
  const struct {
    Callback callback;
    bool loading, frames, shuttingDown;
  } expected[] = {
      {Callback::Resource, true, true, true},   {Callback::Request, false, false, false},
      {Callback::Log, true, true, true},        {Callback::Event, true, true, false},
      {Callback::Tracking, true, true, false},  {Callback::LipSync, true, true, false},
      {Callback::File, true, true, false},      {Callback::PreIk, false, true, false},
      {Callback::DebugDraw, true, true, false},
  };
  for (const auto& e : expected) {
    // The check works both ways: a missing callback fails, and so does one that arrives where the
    // table says false, such as a tracking callback during shut-down.
    EXPECT_EQ(reached_.contains({e.callback, State::Loading}), e.loading) << nameOf(e.callback);
    EXPECT_EQ(reached_.contains({e.callback, State::Frames}), e.frames) << nameOf(e.callback);
    EXPECT_EQ(reached_.contains({e.callback, State::ShuttingDown}), e.shuttingDown) << nameOf(e.callback);
  }
}

}  // namespace
