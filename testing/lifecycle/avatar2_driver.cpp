// libkyxavatar2: start-up with two task workers and the host's memory hooks, then an
// entity that loads the built-in model until its request succeeds; the entity stays.
#include <array>
#include <cstddef>

#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "avatar2_feature_states.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "library_driver.h"

namespace lifecycle {
namespace {

constexpr std::int32_t kSucceeded = 7;

void start(const platform::DynamicLibrary& library) {
  kyxAvatar2InitializeInfo info{};
  info.clientSdkVersion[0] = 1;
  info.clientVersion = "lifecycle host 1.0";
  info.platform = kyxAvatar2Platform_Pc;
  info.clientRightAxis.x = 1.0f;
  info.clientUpAxis.y = 1.0f;
  info.clientForwardAxis.z = -1.0f;
  info.maxNetworkUpdateFrequency = 120;
  info.normalWorkerCount = 2;
  info.logLevel = 6;
  info.flags = avatar2_features::kStartFlags;
  info.allocateCallback = hostCallback<kyxAvatar2AllocateCallback>("avatar2_allocate");
  info.freeCallback = hostCallback<kyxAvatar2FreeCallback>("avatar2_free");
  info.resourceCallback = hostCallback<kyxAvatar2ResourceCallback>("avatar2_on_resource");
  const auto initialize = exportOf<decltype(&kyxAvatar2_Initialize)>(library, "kyxAvatar2_Initialize");
  require(initialize(&info) == kyxAvatar2Result_Success, "kyxAvatar2_Initialize failed");
}

// Marks every announced resource ready to render, as a host does once it holds it.
void declareReady(const platform::DynamicLibrary& library) {
  const auto ready =
      exportOf<decltype(&kyxAvatar2Asset_ResourceReadyToRender)>(library, "kyxAvatar2Asset_ResourceReadyToRender");
  const auto take = hostCallback<std::size_t (*)(kyxAvatar2ResourceId*, std::size_t)>("avatar2_take_loaded");
  std::array<kyxAvatar2ResourceId, 64> loaded;
  const std::size_t count = take(loaded.data(), loaded.size());
  for (std::size_t i = 0; i < count; ++i) (void)ready(loaded[i]);
}

void enterEntityLoaded(const platform::DynamicLibrary& library) {
  const auto create = exportOf<decltype(&kyxAvatar2Entity_Create)>(library, "kyxAvatar2Entity_Create");
  const auto settings =
      exportOf<decltype(&kyxAvatar2Entity_DefaultLoadSettings)>(library, "kyxAvatar2Entity_DefaultLoadSettings");
  const auto load = exportOf<decltype(&kyxAvatar2Entity_LoadUri)>(library, "kyxAvatar2Entity_LoadUri");
  const auto update = exportOf<decltype(&kyxAvatar2_Update)>(library, "kyxAvatar2_Update");
  const auto info =
      exportOf<decltype(&kyxAvatar2Asset_GetLoadRequestInfo)>(library, "kyxAvatar2Asset_GetLoadRequestInfo");
  kyxAvatar2EntityCreateInfo entity{};
  entity.features = kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Animation;
  kyxAvatar2EntityId id = 0;
  require(create(&entity, &id) == kyxAvatar2Result_Success, "kyxAvatar2Entity_Create failed");
  const kyxAvatar2EntityLoadSettings loadSettings = settings();
  kyxAvatar2RequestId request = 0;
  require(load(id, "zip://models/default_model.glb", &loadSettings, &request) == kyxAvatar2Result_Success,
          "kyxAvatar2Entity_LoadUri failed");
  kyxAvatar2LoadRequestInfo state{};
  const bool ended = pollUntil([&] {
    declareReady(library);
    require(update(1.0f / 60.0f) == kyxAvatar2Result_Success, "kyxAvatar2_Update failed");
    return info(request, &state) == kyxAvatar2Result_Success && state.state >= kSucceeded;
  });
  require(ended && state.state == kSucceeded, "the model load did not succeed");
}

void stop(const platform::DynamicLibrary& library) {
  const auto shutdown = exportOf<decltype(&kyxAvatar2_Shutdown)>(library, "kyxAvatar2_Shutdown");
  require(shutdown() == kyxAvatar2Result_Success, "kyxAvatar2_Shutdown failed");
}

constexpr LibraryState kStates[]{
    {"entity_loaded_zip", true, enterEntityLoaded},
    {"body_provider", true, avatar2_features::enterBodyProvider},
    {"body_provider_tracking", true, avatar2_features::enterBodyProviderTracking},
    {"body_provider_async", false, avatar2_features::enterBodyProviderAsync, avatar2_features::runFrame},
    {"lip_sync_provider", true, avatar2_features::enterLipSyncProvider},
    {"lip_sync_provider_tracking", true, avatar2_features::enterLipSyncProviderTracking},
    {"input_providers", true, avatar2_features::enterInputProviders},
    {"behaviors", true, avatar2_features::enterBehaviors},
    {"behaviors_loading", false, avatar2_features::enterBehaviorsLoading, avatar2_features::runFrame},
    {"pose_stream_recording", true, avatar2_features::enterPoseStreamRecording},
    {"pose_stream_playing", true, avatar2_features::enterPoseStreamPlaying},
    {"end_effector_targets", true, avatar2_features::enterEndEffectorTargets},
    {"gaze_targets", true, avatar2_features::enterGazeTargets},
    {"animation_layers", true, avatar2_features::enterAnimationLayers},
    {"animation_layers_loading", false, avatar2_features::enterAnimationLayersLoading, avatar2_features::runFrame},
};

}  // namespace

extern const LibraryDriver kAvatar2Driver{"avatar2", nullptr, start, kStates, stop};

}  // namespace lifecycle
