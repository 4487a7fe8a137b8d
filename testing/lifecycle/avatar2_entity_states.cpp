// The avatar runtime with entities: one whose model has loaded, and several whose
// models are still loading from a file, the built-in archive or a slow HTTP server.
#include <fstream>
#include <iterator>

#include "avatar2_driver.h"
#include "dripping_http_server.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"

namespace lifecycle::avatar2 {
namespace {

constexpr std::int32_t kSucceeded = 7;
constexpr int kLoadingEntities = 4;
constexpr std::uint32_t kModelFeatures = kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Animation;

// Starts kLoadingEntities loads of uri and runs one frame: the loads are in flight.
void startLoads(const platform::DynamicLibrary& library, const std::string& uri) {
  for (int i = 0; i < kLoadingEntities; ++i) (void)loadUri(library, createEntity(library, kModelFeatures), uri);
  frame(library);
}

std::string modelBytes() {
  std::ifstream file(defaultModelPath(), std::ios::binary);
  require(file.good(), "cannot read " + defaultModelPath());
  return {std::istreambuf_iterator<char>(file), {}};
}

}  // namespace

void enterEntityLoadedZip(const platform::DynamicLibrary& library) {
  const auto info =
      exportOf<decltype(&kyxAvatar2Asset_GetLoadRequestInfo)>(library, "kyxAvatar2Asset_GetLoadRequestInfo");
  const kyxAvatar2RequestId request =
      loadUri(library, createEntity(library, kModelFeatures), "zip://models/default_model.glb");
  kyxAvatar2LoadRequestInfo state{};
  const bool ended = pollUntil([&] {
    frame(library);
    return info(request, &state) == kyxAvatar2Result_Success && state.state >= kSucceeded;
  });
  require(ended && state.state == kSucceeded, "the model load did not succeed");
  settle(library);
}

void serveDrippedModel() { startDrippingServer(modelBytes()); }

void enterEntitiesLoadingFile(const platform::DynamicLibrary& library) {
  startLoads(library, "file://" + defaultModelPath());
}

void enterEntitiesLoadingZip(const platform::DynamicLibrary& library) {
  startLoads(library, "zip://models/default_model.glb");
}

void enterEntitiesLoadingHttp(const platform::DynamicLibrary& library) {
  const int before = drippingServerRequests();
  startLoads(library, drippingServerUrl("/default_model.glb"));
  require(pollUntil([&] {
            frame(library);
            return drippingServerRequests() > before;
          }),
          "no download started");
}

}  // namespace lifecycle::avatar2
