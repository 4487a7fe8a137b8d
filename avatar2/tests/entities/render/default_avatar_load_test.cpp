// The default avatar as the sample host shows it, loaded and animated through the C
// interface without a warning or an error: drawn (its model and the package holding its
// skeleton in a skinned, animated entity) and with a face (the model alone in an entity
// with the default animation packages and face layers, which ask for the hand poses and
// the eyelid channels).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_Render.h"

namespace {

void collectLoaded(const kyxAvatar2ResourceNotice* notice, void* context) {
  if (notice->status == 1) static_cast<std::vector<kyxAvatar2ResourceId>*>(context)->push_back(notice->resourceId);
}

struct AvatarCase {
  const char* name;
  std::uint32_t features;
  std::vector<const char*> uris;
};

class DefaultAvatarLoad : public Avatar2Abi, public ::testing::WithParamInterface<AvatarCase> {};

TEST_P(DefaultAvatarLoad, LoadsWithoutAWarning) {
  kyxAvatar2InitializeInfo info = defaultInfo();
  info.resourceCallback = &collectLoaded;
  info.resourceContext = &resources;
  ASSERT_EQ(initialize(&info), kyxAvatar2Result_Success);
  const std::size_t startUpLines = logLines().size();

  const kyxAvatar2EntityId entity = createEntity(GetParam().features);
  for (const char* uri : GetParam().uris) loadUri(entity, uri);

  auto ready = AVATAR2_EXPORT(kyxAvatar2Asset_ResourceReadyToRender);
  auto queryState = AVATAR2_EXPORT(kyxAvatar2Render_QueryRenderState);
  std::size_t handedBack = 0;
  int shownAt = -1;
  // Until the avatar shows, then a second of animation.
  for (int frame = 0; frame < 600 && (shownAt < 0 || frame < shownAt + 60); ++frame) {
    runFrame();
    for (; handedBack < resources.size(); ++handedBack) ready(resources[handedBack]);
    kyxAvatar2RenderState state{};
    if (shownAt < 0 && queryState(entity, &state) == kyxAvatar2Result_Success && state.primitiveCount > 0)
      shownAt = frame;
  }
  ASSERT_GE(shownAt, 0) << "the default avatar did not load";

  const std::vector<LogLine> lines = logLines();
  for (std::size_t i = startUpLines; i < lines.size(); ++i) {
    EXPECT_LT(lines[i].level, 5) << lines[i].text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Avatar2Abi, DefaultAvatarLoad,
    ::testing::Values(
        AvatarCase{"Drawn",
                   kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Rendering_SkinningMatrices |
                       kyxAvatar2EntityFeature_Animation,
                   {"zip://models/default_model.glb", "zip://animations/default_anim_package.rig.zip"}},
        AvatarCase{"WithAFace",
                   kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Animation |
                       kyxAvatar2EntityFeature_LegacyFaceBehaviors |
                       kyxAvatar2EntityFeature_DefaultAnimationPackages,
                   {"zip://models/default_model.glb"}}),
    [](const ::testing::TestParamInfo<AvatarCase>& info) { return std::string(info.param.name); });

}  // namespace
