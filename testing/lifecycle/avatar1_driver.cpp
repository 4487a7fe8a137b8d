// libkyxavatar: start-up (its worker thread and web loader) with the host's log
// callback, then one of: a built-in mesh loaded by id; avatars alive, every asset they
// reference loaded; downloads in flight from a loopback server that drips their bytes.
#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "dripping_http_server.h"
#include "kyxAvatar.h"
#include "library_driver.h"

namespace lifecycle {
namespace {

// The id the built-in archive's manifest gives the fallback body mesh.
constexpr std::uint64_t kBodyMesh = 9859958702157942610ull;
constexpr std::int32_t kLevelOfDetail = 5;
// More than the loader runs at once, so that some wait in its queue.
constexpr std::uint64_t kDownloads = 6;
// Ids no archive, cache or service knows.
constexpr std::uint64_t kFirstDownloadAsset = 880'000'100;
constexpr std::uint64_t kFirstDownloadFile = 880'000'200;
constexpr std::uint32_t kCapabilities =
    AvatarCapability_Body | AvatarCapability_Hands | AvatarCapability_Base | AvatarCapability_Voice;

// The host's avatars, until its shut-down destroys them (plain data: nothing at exit).
std::array<Avatar*, 2> avatars{};

void start(const platform::DynamicLibrary& library) {
  exportOf<decltype(&kyxAvatar_Initialize)>(library, "kyxAvatar_Initialize")("lifecycle-host");
  // After the start-up, which clears the callback.
  exportOf<decltype(&kyxAvatar_RegisterLoggingCallback)>(library, "kyxAvatar_RegisterLoggingCallback")(
      hostCallback<kyxAvatarLoggingCallback>("avatar1_log"));
  exportOf<decltype(&kyxAvatar_SetLoggingLevel)>(library, "kyxAvatar_SetLoggingLevel")(2);
}

// Pops and frees every message; answers the ids of the assets that arrived loaded.
std::set<std::uint64_t> popLoaded(const platform::DynamicLibrary& library) {
  const auto pop = exportOf<decltype(&kyxAvatarMessage_Pop)>(library, "kyxAvatarMessage_Pop");
  const auto loaded =
      exportOf<decltype(&kyxAvatarMessage_GetAssetLoaded)>(library, "kyxAvatarMessage_GetAssetLoaded");
  const auto release = exportOf<decltype(&kyxAvatarMessage_Free)>(library, "kyxAvatarMessage_Free");
  std::set<std::uint64_t> ids;
  while (AvatarMessage* message = pop()) {
    const AvatarAssetLoaded* asset = loaded(message);
    if (asset != nullptr && asset->asset != nullptr) ids.insert(asset->assetID);
    release(message);
  }
  return ids;
}

// Each avatar's pose for one frame.
void poseAvatars(const platform::DynamicLibrary& library) {
  const auto body = exportOf<decltype(&kyxAvatarPose_UpdateBody)>(library, "kyxAvatarPose_UpdateBody");
  const auto finalize = exportOf<decltype(&kyxAvatarPose_Finalize)>(library, "kyxAvatarPose_Finalize");
  AvatarTransform head{};
  head.position[1] = 1.6f;
  head.orientation[3] = 1.0f;
  head.scale[0] = head.scale[1] = head.scale[2] = 1.0f;
  for (Avatar* avatar : avatars) {
    if (avatar == nullptr) continue;
    body(avatar, head);
    finalize(avatar, 1.0f / 60.0f);
  }
}

// One frame of the host: messages, then poses.
void frame(const platform::DynamicLibrary& library) {
  popLoaded(library);
  poseAvatars(library);
}

// Loads the assets by id and pops until each has arrived; frames run meanwhile.
void loadAll(const platform::DynamicLibrary& library, std::set<std::uint64_t> ids) {
  const auto begin = exportOf<decltype(&kyxAvatarAsset_BeginLoadingLOD)>(library, "kyxAvatarAsset_BeginLoadingLOD");
  for (std::uint64_t id : ids) begin(id, kLevelOfDetail);
  const bool arrived = pollUntil([&] {
    for (std::uint64_t id : popLoaded(library)) ids.erase(id);
    poseAvatars(library);
    return ids.empty();
  });
  require(arrived, std::to_string(ids.size()) + " assets never arrived");
}

void enterMeshLoaded(const platform::DynamicLibrary& library) { loadAll(library, {kBodyMesh}); }

// The default specification (a request for no user), as the message that carries it.
AvatarMessage* defaultSpecification(const platform::DynamicLibrary& library) {
  const auto create =
      exportOf<decltype(&kyxAvatarSpecificationRequest_Create)>(library, "kyxAvatarSpecificationRequest_Create");
  const auto request = exportOf<decltype(&kyxAvatar_RequestAvatarSpecificationFromSpecRequest)>(
      library, "kyxAvatar_RequestAvatarSpecificationFromSpecRequest");
  const auto destroy =
      exportOf<decltype(&kyxAvatarSpecificationRequest_Destroy)>(library, "kyxAvatarSpecificationRequest_Destroy");
  const auto pop = exportOf<decltype(&kyxAvatarMessage_Pop)>(library, "kyxAvatarMessage_Pop");
  const auto type = exportOf<decltype(&kyxAvatarMessage_GetType)>(library, "kyxAvatarMessage_GetType");
  const auto release = exportOf<decltype(&kyxAvatarMessage_Free)>(library, "kyxAvatarMessage_Free");
  AvatarSpecificationRequest* spec = create(0);
  request(spec);
  destroy(spec);
  AvatarMessage* found = nullptr;
  pollUntil([&] {
    while (AvatarMessage* message = pop()) {
      if (type(message) == AvatarMessageType_AvatarSpecification) {
        found = message;
        return true;
      }
      release(message);
    }
    return false;
  });
  require(found != nullptr, "no default specification");
  return found;
}

void enterAvatarsAlive(const platform::DynamicLibrary& library) {
  const auto create = exportOf<decltype(&kyxAvatar_Create)>(library, "kyxAvatar_Create");
  const auto specification =
      exportOf<decltype(&kyxAvatarMessage_GetAvatarSpecification)>(library, "kyxAvatarMessage_GetAvatarSpecification");
  const auto count =
      exportOf<decltype(&kyxAvatar_GetReferencedAssetCount)>(library, "kyxAvatar_GetReferencedAssetCount");
  const auto referenced = exportOf<decltype(&kyxAvatar_GetReferencedAsset)>(library, "kyxAvatar_GetReferencedAsset");
  const auto release = exportOf<decltype(&kyxAvatarMessage_Free)>(library, "kyxAvatarMessage_Free");
  AvatarMessage* message = defaultSpecification(library);
  std::set<std::uint64_t> assets;
  for (Avatar*& avatar : avatars) {
    avatar = create(specification(message)->avatarSpec, kCapabilities);
    require(avatar != nullptr, "kyxAvatar_Create failed");
    for (std::uint32_t i = 0; i < count(avatar); ++i) assets.insert(referenced(avatar, i));
  }
  release(message);
  loadAll(library, std::move(assets));
}

void enterDownloadsInFlight(const platform::DynamicLibrary& library) {
  const auto populate =
      exportOf<decltype(&kyxAvatarAsset_PopulateAssetData)>(library, "kyxAvatarAsset_PopulateAssetData");
  const auto begin = exportOf<decltype(&kyxAvatarAsset_BeginLoadingLOD)>(library, "kyxAvatarAsset_BeginLoadingLOD");
  const int before = drippingServerRequests();
  for (std::uint64_t i = 0; i < kDownloads; ++i) {
    const std::string url = drippingServerUrl("/files/" + std::to_string(kFirstDownloadFile + i) + ".tex");
    populate(kFirstDownloadAsset + i, kFirstDownloadFile + i, kLevelOfDetail, url.c_str());
    begin(kFirstDownloadAsset + i, kLevelOfDetail);
  }
  // Returns once the bytes flow (after the built-in poses queued at start-up).
  require(pollUntil([&] { return drippingServerRequests() > before; }), "no download started");
}

void stop(const platform::DynamicLibrary& library) {
  const auto destroy = exportOf<decltype(&kyxAvatar_Destroy)>(library, "kyxAvatar_Destroy");
  for (Avatar*& avatar : avatars) {
    if (avatar != nullptr) destroy(avatar);
    avatar = nullptr;
  }
  exportOf<decltype(&kyxAvatar_Shutdown)>(library, "kyxAvatar_Shutdown")();
}

constexpr LibraryState kStates[]{{"mesh_loaded", true, enterMeshLoaded, frame},
                                 {"avatars_alive", true, enterAvatarsAlive, frame},
                                 {"downloads_in_flight", false, enterDownloadsInFlight, frame}};

// The downloads' server, made before the library is loaded.
void startDownloadServer() { startDrippingServer(); }

}  // namespace

extern const LibraryDriver kAvatar1Driver{"avatar1", startDownloadServer, start, kStates, stop};

}  // namespace lifecycle
