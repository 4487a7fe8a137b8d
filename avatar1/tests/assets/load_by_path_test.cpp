/*
 * Checks that a built-in asset loaded by path is parsed according to its extension. The fixture
 * fills an archive and opens it as the one shared by the process, which the loader reads from.
 */
#include <gtest/gtest.h>

#include <memory>

#include "archive/builtin_archive.h"
#include "asset_files.h"
#include "assets/avatar_asset.h"
#include "fixture_archive.h"
#include "tasks/load_asset_by_path_task.h"
#include "testkit/temp_dir.h"

namespace kyxavatar {
namespace {

class LoadByPath : public testkit::TempDirTest {
 protected:
  void SetUp() override {
    avatar1_files::MeshFile mesh;
    mesh.version = 1;
    // The same valid mesh is stored under three names, so a refusal of "m.dat" or "noextension"
    // can only come from the name.
    const avatar1_files::Bytes meshBytes = avatar1_files::writeMesh(mesh).bytes;
    avatar1_test::writeArchive(temp.path() / "a.zip",
                               {{"m.MESH", meshBytes},
                                {"m.dat", meshBytes},
                                {"noextension", meshBytes},
                                {"p.pose", avatar1_files::writePose({}).bytes},
                                {"t.Tex", avatar1_files::writeTexture({})},
                                {"m.mat.json", avatar1_test::textBytes(R"({"layers": []})")}});
    BuiltinArchive().open(temp.path() / "a.zip");
  }
  // Closes the shared archive, so it does not stay open for later tests.
  void TearDown() override { CloseBuiltinArchive(); }

  static AvatarAssetType typeOf(const char* path) {
    // Takes ownership of the loaded asset and frees it on return; a null result is reported as the
    // invalid type.
    std::unique_ptr<AvatarAsset> asset(LoadBuiltinAssetByPath(path, 5));
    return asset ? asset->type() : AvatarAssetType_Invalid;
  }
};

TEST_F(LoadByPath, ParsesByTheExtensionInAnyCase) {
  EXPECT_EQ(typeOf("m.MESH"), AvatarAssetType_Mesh);
  EXPECT_EQ(typeOf("p.pose"), AvatarAssetType_Pose);
  EXPECT_EQ(typeOf("t.Tex"), AvatarAssetType_Texture);
  EXPECT_EQ(typeOf("m.mat.json"), AvatarAssetType_Material);
  EXPECT_EQ(typeOf("m.dat"), AvatarAssetType_Invalid);
  EXPECT_EQ(typeOf("noextension"), AvatarAssetType_Invalid);
  EXPECT_EQ(typeOf("missing.mesh"), AvatarAssetType_Invalid);
}

}  // namespace
}  // namespace kyxavatar
