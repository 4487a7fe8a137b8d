#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "testkit/glb_writer.h"
#include "uastc_oracle.h"

namespace {

// The host's format code of BC7 images.
constexpr std::uint32_t kHostBc7 = 0xAA33790Du;

// A quad whose material shows a UASTC texture.
std::vector<std::uint8_t> uastcGlb(const std::vector<std::uint8_t>& ktx2) {
  testkit::GlbWriter writer;
  const std::vector<float> positions{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  const std::vector<std::uint16_t> indices{0, 1, 2, 0, 2, 3};
  const int position = writer.addAccessor(positions, 5126, "VEC3", 3);
  const int index = writer.addAccessor(indices, 5123, "SCALAR", 1);
  const int texture = writer.addImage(ktx2, "image/ktx2", "skin");
  writer.document()["materials"] = nlohmann::json::array(
      {{{"name", "skin"}, {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", texture}}}}}}});
  const int mesh = writer.addMesh(
      {{"name", "quad"}, {"primitives", {{{"attributes", {{"POSITION", position}}}, {"indices", index}, {"material", 0}}}}});
  writer.addScene({writer.addNode({{"name", "quad"}, {"mesh", mesh}})});
  return writer.bytes();
}

class UastcAvatarAbi : public Avatar2Abi {
 protected:
  // The resource of the test's own file (the entity's placeholder model, which has
  // images of its own, arrives too).
  kyxAvatar2ResourceId ownResource() {
    for (kyxAvatar2ResourceId id : resources) {
      char name[512] = {};
      if (AVATAR2_EXPORT(kyxAvatar2Asset_GetName)(id, name, sizeof name) == kyxAvatar2Result_Success &&
          std::string_view(name).ends_with("uastc.glb"))
        return id;
    }
    return 0;
  }
  // Runs the host's tasks and frames until the model's resource arrives or the load ends.
  kyxAvatar2ResourceId runFrames(kyxAvatar2RequestId request, int frames) {
    auto runTask = AVATAR2_EXPORT(kyxAvatar2_RunTask);
    auto requestInfo = AVATAR2_EXPORT(kyxAvatar2Asset_GetLoadRequestInfo);
    kyxAvatar2LoadRequestInfo info{};
    for (int frame = 0; frame < frames && ownResource() == 0 && info.state < 7; ++frame) {
      for (kyxAvatar2Result ran = runTask(); ran == kyxAvatar2Result_Success || ran == kyxAvatar2Result_Pending;
           ran = runTask()) {
      }
      update(1.0f / 60.0f);
      requestInfo(request, &info);
    }
    return ownResource();
  }
  testkit::TempDir temp;
};

// The model's texture arrives as a BC7 image of the container's size and levels.
TEST_F(UastcAvatarAbi, LoadsAGlbWithUastcTexturesAsBc7) {
  const auto ktx2 =
      uastc_oracle::encode(temp, uastc_oracle::makePicture(uastc_oracle::Kind::Blocks, 64, 64, 3), true);
  const auto levels = uastc_oracle::ktx2Levels(ktx2);
  ASSERT_EQ(levels.size(), 7u);
  const auto glb = uastcGlb(ktx2);
  const auto path = temp.write("uastc.glb", {reinterpret_cast<const char*>(glb.data()), glb.size()});

  ASSERT_NO_FATAL_FAILURE(startLoading(("file://" + path.string()).c_str()));
  const kyxAvatar2ResourceId resource = runFrames(loadRequest, 200);
  ASSERT_NE(resource, 0u) << "the model's resource did not arrive";

  int32_t images = 0;
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Asset_GetImageCount)(resource, &images), kyxAvatar2Result_Success);
  ASSERT_EQ(images, 1);
  kyxAvatar2ImageInfo image{};
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Asset_GetImageByIndex)(resource, 0, &image), kyxAvatar2Result_Success);
  EXPECT_EQ(image.format, kHostBc7);
  EXPECT_EQ(image.width, 64u);
  EXPECT_EQ(image.height, 64u);
  EXPECT_EQ(image.mipCount, 7u);
  std::uint64_t total = 0;
  for (const auto& level : levels) total += level.length;
  ASSERT_EQ(image.dataSize, total);
  // The levels from level 0 down, each block a BC7 block (its mode bit among the
  // first eight).
  std::vector<std::uint8_t> data(image.dataSize);
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Asset_GetImageDataByIndex)(resource, 0, data.data(), image.dataSize),
            kyxAvatar2Result_Success);
  for (std::size_t b = 0; b < data.size(); b += 16) ASSERT_NE(data[b], 0) << "block at " << b;
}

}  // namespace
