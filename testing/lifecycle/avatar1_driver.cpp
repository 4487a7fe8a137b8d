// libkyxavatar: start-up (its worker thread and web loader), then one built-in mesh
// loaded by id until its message arrives.
#include "kyxAvatar.h"
#include "library_driver.h"

namespace lifecycle {
namespace {

// The id the built-in archive's manifest gives the fallback body mesh.
constexpr std::uint64_t kBodyMesh = 9859958702157942610ull;

void start(const platform::DynamicLibrary& library) {
  exportOf<decltype(&kyxAvatar_Initialize)>(library, "kyxAvatar_Initialize")("lifecycle-host");
}

void enterMeshLoaded(const platform::DynamicLibrary& library) {
  const auto begin = exportOf<decltype(&kyxAvatarAsset_BeginLoading)>(library, "kyxAvatarAsset_BeginLoading");
  const auto pop = exportOf<decltype(&kyxAvatarMessage_Pop)>(library, "kyxAvatarMessage_Pop");
  const auto loaded =
      exportOf<decltype(&kyxAvatarMessage_GetAssetLoaded)>(library, "kyxAvatarMessage_GetAssetLoaded");
  const auto release = exportOf<decltype(&kyxAvatarMessage_Free)>(library, "kyxAvatarMessage_Free");
  begin(kBodyMesh);
  const bool arrived = pollUntil([&] {
    AvatarMessage* message = pop();
    if (message == nullptr) return false;
    const AvatarAssetLoaded* asset = loaded(message);
    const bool mesh = asset != nullptr && asset->assetID == kBodyMesh && asset->asset != nullptr;
    release(message);
    return mesh;
  });
  require(arrived, "the built-in mesh never arrived");
}

void stop(const platform::DynamicLibrary& library) {
  exportOf<decltype(&kyxAvatar_Shutdown)>(library, "kyxAvatar_Shutdown")();
}

constexpr LibraryState kStates[]{{"mesh_loaded", true, enterMeshLoaded}};

}  // namespace

extern const LibraryDriver kAvatar1Driver{"avatar1", nullptr, start, kStates, stop};

}  // namespace lifecycle
