// libkyxavatar2: start-up with two task workers, the host's memory hooks and its log,
// request and resource callbacks; then one of the states below. The host's shut-down
// must give back every block the runtime took through the host's hooks.
#include "avatar2_driver.h"

#include <array>
#include <cstddef>

#include "avatar2_feature_states.h"
#include "avatar2_start_info.h"
#include "built_paths.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "testkit/built_path.h"

namespace lifecycle {
namespace avatar2 {

// Drives the runtime from the calling thread, looking its functions up by name in the loaded
// library and the host's own through hostCallback. The frame function is the basic step: it hands
// resource ids from the host to the runtime, then updates it, and settle repeats that step until
// the counters stay at zero. createEntity and loadUri only begin work, so their callers have to
// run frames afterwards. At the end, start and stop bracket whichever entry of kStates is entered,
// and kAvatar2Driver ties the table and these steps together.
void frame(const platform::DynamicLibrary& library) {
  const auto ready =
      exportOf<decltype(&kyxAvatar2Asset_ResourceReadyToRender)>(library, "kyxAvatar2Asset_ResourceReadyToRender");
  const auto update = exportOf<decltype(&kyxAvatar2_Update)>(library, "kyxAvatar2_Update");
  const auto take = hostCallback<std::size_t (*)(kyxAvatar2ResourceId*, std::size_t)>("avatar2_take_loaded");
  std::array<kyxAvatar2ResourceId, 64> loaded;
  // The array is left uninitialised; take is told its capacity of 64, and only the first count
  // entries are read.
  const std::size_t count = take(loaded.data(), loaded.size());
  // The answer for a single resource is dropped, so a refused id does not end the frame; only a
  // failed update does.
  for (std::size_t i = 0; i < count; ++i) (void)ready(loaded[i]);
  // The step is a fixed 1/60 of a second, not measured time, so the runtime's clock advances
  // equally per frame however quickly the polling loop turns.
  require(update(1.0f / 60.0f) == kyxAvatar2Result_Success, "kyxAvatar2_Update failed");
}

void settle(const platform::DynamicLibrary& library) {
  const auto tasks = exportOf<decltype(&kyxAvatar2_QueryTaskStats)>(library, "kyxAvatar2_QueryTaskStats");
  const auto assets =
      exportOf<decltype(&kyxAvatar2_QueryOutstandingAssetStats)>(library, "kyxAvatar2_QueryOutstandingAssetStats");
  const auto network = exportOf<decltype(&kyxAvatar2_QueryNetworkStats)>(library, "kyxAvatar2_QueryNetworkStats");
  // One quiet frame is not enough, because finished work can start more: a completed load may
  // queue tasks that show up only after the next update.
  constexpr int kIdleFrames = 5;
  int idle = 0;
  const bool settled = pollUntil([&] {
    frame(library);
    // All three records are zeroed anew in every round. For the network this matters, since its
    // call may fail, and figures left from an earlier round would then be taken for current ones.
    kyxAvatar2TaskStats taskStats{};
    kyxAvatar2AssetStats assetStats{};
    kyxAvatar2NetworkStats networkStats{};
    // Unlike the network's, these two queries have to succeed; otherwise zeroed counters would
    // pass for an idle runtime.
    require(tasks(&taskStats, sizeof taskStats, nullptr) == kyxAvatar2Result_Success &&
                assets(&assetStats, sizeof assetStats) == kyxAvatar2Result_Success,
            "the runtime's statistics are not available");
    // The network has no statistics before its first request: all zero then.
    (void)network(&networkStats, sizeof networkStats, nullptr);
    const bool quiet = taskStats.pendingTasks == 0 && assetStats.outstandingManifestRequests == 0 &&
                       assetStats.outstandingSpecificationRequests == 0 &&
                       assetStats.outstandingDefaultAnimationPackages == 0 && assetStats.outstandingAssetLoads == 0 &&
                       networkStats.outstandingRequests == 0;
    // Any busy frame starts the count again. With quiet, quiet, busy and then quiet frames, idle
    // runs 1, 2, 0, 1, 2, 3, 4, 5, and the wait ends on the eighth frame.
    idle = quiet ? idle + 1 : 0;
    return idle == kIdleFrames;
  });
  require(settled, "the runtime kept working");
}

// Fields other than features stay zero from the initialiser. The id is returned only after a
// successful create, so callers need not test it.
kyxAvatar2EntityId createEntity(const platform::DynamicLibrary& library, std::uint32_t features) {
  const auto create = exportOf<decltype(&kyxAvatar2Entity_Create)>(library, "kyxAvatar2Entity_Create");
  kyxAvatar2EntityCreateInfo entity{};
  entity.features = features;
  kyxAvatar2EntityId id = 0;
  require(create(&entity, &id) == kyxAvatar2Result_Success, "kyxAvatar2Entity_Create failed");
  return id;
}

// Success here means that the request was accepted, not that the model has loaded. A caller that
// needs the outcome keeps the request id and queries it between frames.
kyxAvatar2RequestId loadUri(const platform::DynamicLibrary& library, kyxAvatar2EntityId entity,
                            const std::string& uri) {
  const auto settings =
      exportOf<decltype(&kyxAvatar2Entity_DefaultLoadSettings)>(library, "kyxAvatar2Entity_DefaultLoadSettings");
  const auto load = exportOf<decltype(&kyxAvatar2Entity_LoadUri)>(library, "kyxAvatar2Entity_LoadUri");
  // The settings come from the library itself rather than from a zeroed struct, so the load uses
  // the runtime's own defaults.
  const kyxAvatar2EntityLoadSettings loadSettings = settings();
  kyxAvatar2RequestId request = 0;
  require(load(entity, uri.c_str(), &loadSettings, &request) == kyxAvatar2Result_Success,
          "kyxAvatar2Entity_LoadUri failed for " + uri);
  return request;
}

std::string defaultModelPath() { return testkit::builtPath(LIFECYCLE_AVATAR2_MODEL); }

}  // namespace avatar2

namespace {

// Takes the common start-up record and sets this driver's fields on top. Everything must be in
// place before initialize is called, as that is the only time the record is handed over.
void start(const platform::DynamicLibrary& library) {
  kyxAvatar2InitializeInfo info = avatar2::hostStartInfo("lifecycle host 1.0");
  info.normalWorkerCount = 2;
  info.logLevel = 4;
  info.logCallback = hostCallback<kyxAvatar2LogCallback>("avatar2_on_log");
  // Bits 27 and 28, together 0x18000000. They are set for every state, since the runtime is
  // started before a state is entered.
  info.flags = avatar2::kFeatureStartFlags;
  // The two memory hooks belong together: stop relies on the host's count of held blocks, which
  // balances only if blocks are taken and given back through the same pair.
  info.allocateCallback = hostCallback<kyxAvatar2AllocateCallback>("avatar2_allocate");
  info.freeCallback = hostCallback<kyxAvatar2FreeCallback>("avatar2_free");
  info.requestCallback = hostCallback<kyxAvatar2RequestCallback>("avatar2_on_request");
  info.resourceCallback = hostCallback<kyxAvatar2ResourceCallback>("avatar2_on_resource");
  const auto initialize = exportOf<decltype(&kyxAvatar2_Initialize)>(library, "kyxAvatar2_Initialize");
  require(initialize(&info) == kyxAvatar2Result_Success, "kyxAvatar2_Initialize failed");
}

void stop(const platform::DynamicLibrary& library) {
  const auto shutdown = exportOf<decltype(&kyxAvatar2_Shutdown)>(library, "kyxAvatar2_Shutdown");
  require(shutdown() == kyxAvatar2Result_Success, "kyxAvatar2_Shutdown failed");
  // Read only after the shut-down has succeeded, because a running runtime rightly holds blocks.
  // Any count other than zero fails, a negative one included.
  const std::int64_t held = hostCallback<std::int64_t (*)()>("avatar2_held_blocks")();
  require(held == 0, "the shut-down left " + std::to_string(held) + " blocks of the host's memory with the runtime");
}

// Racing states keep running frames on the main thread while another thread exits.
constexpr LibraryState kStates[]{
    {"entity_loaded_zip", true, avatar2::enterEntityLoadedZip},
    {"entities_loading_file", false, avatar2::enterEntitiesLoadingFile, avatar2::frame},
    {"entities_loading_zip", false, avatar2::enterEntitiesLoadingZip, avatar2::frame},
    {"entities_loading_http", false, avatar2::enterEntitiesLoadingHttp, avatar2::frame},
    {"event_subscriptions", true, avatar2::enterEventSubscriptions},
    {"body_provider", true, avatar2::enterBodyProvider},
    {"body_provider_tracking", true, avatar2::enterBodyProviderTracking},
    {"body_provider_async", false, avatar2::enterBodyProviderAsync, avatar2::frame},
    {"lip_sync_provider", true, avatar2::enterLipSyncProvider},
    {"lip_sync_provider_tracking", true, avatar2::enterLipSyncProviderTracking},
    {"input_providers", true, avatar2::enterInputProviders},
    {"behaviors", true, avatar2::enterBehaviors},
    {"behaviors_loading", false, avatar2::enterBehaviorsLoading, avatar2::frame},
    {"pose_stream_recording", true, avatar2::enterPoseStreamRecording},
    {"pose_stream_playing", true, avatar2::enterPoseStreamPlaying},
    {"end_effector_targets", true, avatar2::enterEndEffectorTargets},
    {"gaze_targets", true, avatar2::enterGazeTargets},
    {"animation_layers", true, avatar2::enterAnimationLayers},
    {"animation_layers_loading", false, avatar2::enterAnimationLayersLoading, avatar2::frame},
};

}  // namespace

// A const at namespace scope is private to its file by default; extern makes this one visible to
// others. The start, stop and kStates it refers to stay in the unnamed namespace and are reached
// through it.
extern const LibraryDriver kAvatar2Driver{"avatar2", avatar2::serveDrippedModel, start, kStates, stop};

}  // namespace lifecycle
