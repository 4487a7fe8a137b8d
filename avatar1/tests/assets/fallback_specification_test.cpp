#include <gtest/gtest.h>

#include "archive/builtin_archive.h"
#include "assets/avatar_asset.h"
#include "materials/fallback_materials.h"
#include "fixture_archive.h"
#include "log_capture.h"
#include "messages/avatar_specification.h"
#include "specs/fallback_specification.h"
#include "testkit/temp_dir.h"

namespace kyxavatar {
namespace {

using FallbackSpecificationBuild = testkit::TempDirTest;

// An archive that lacks nearly everything: the fallback is built from what there is. (Ids
// are not checked: the archive's indexes keep what earlier tests' archives named.)
TEST_F(FallbackSpecificationBuild, NamesWhatTheArchiveLacksAndBuildsFromTheRest) {
  avatar1_test::writeArchive(
      temp.path() / "a.zip",
      {{"Builtins/Materials/voice.mat.json", avatar1_test::textBytes(R"({"layers": [{"blendMode": 0}]})")}});
  BuiltinArchive().open(temp.path() / "a.zip");
  const auto pbsMaterials = FallbackPBSMaterials();  // which the build fills in
  avatar1_test::LogCapture log;
  BuildFallbackSpecification();
  const AvatarSpecification& fallback = FallbackSpecification();
  const auto& materials = fallback.v1().materials();
  ASSERT_NE(materials[AvatarMaterialV1Parameters::kBody], nullptr);
  EXPECT_EQ(materials[AvatarMaterialV1Parameters::kBody]->data().layerCount, 0u);
  ASSERT_NE(materials[AvatarMaterialV1Parameters::kVoice], nullptr);
  EXPECT_EQ(materials[AvatarMaterialV1Parameters::kVoice]->data().layerCount, 1u);
  EXPECT_TRUE(log.contains(
      "kyx_avatar::Fallback specification: the built-in archive lacks Builtins/Materials/material_fallback.mat.json"));
  ReleaseFallbackSpecification();
  CloseBuiltinArchive();
  FallbackPBSMaterials() = pbsMaterials;
}

}  // namespace
}  // namespace kyxavatar
