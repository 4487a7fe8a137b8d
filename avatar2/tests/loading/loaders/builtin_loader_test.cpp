#include "loading/loaders/asset_loader_builtin.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>

namespace {

using loading::loaders::LoadResult;

class BuiltinLoaderTest : public testing::Test {
 protected:
  std::shared_ptr<loading::loaders::AssetLoaderBase> loader = loading::loaders::makeBuiltinLoader();
};

TEST_F(BuiltinLoaderTest, HoldsTheManifestNamingTheCube) {
  ASSERT_TRUE(loader);
  EXPECT_EQ(loader->scheme(), "builtin://");
  EXPECT_TRUE(loader->isLocal());
  LoadResult manifest = loader->load("builtin://Manifest_Builtins.json", {});
  ASSERT_EQ(manifest.status, LoadResult::kDelivered);
  std::string text(manifest.data.begin(), manifest.data.end());
  EXPECT_EQ(text.size(), 110u);
  EXPECT_TRUE(text.ends_with("}\n"));
  EXPECT_EQ(nlohmann::json::parse(text)["avatar_system_config"]["default_model"]["zip_uri"],
            "builtin://models/Cube.glb");
}

TEST_F(BuiltinLoaderTest, HoldsTheCubeModel) {
  ASSERT_TRUE(loader);
  LoadResult cube = loader->load("builtin://models/Cube.glb", {});
  ASSERT_EQ(cube.status, LoadResult::kDelivered);
  ASSERT_EQ(cube.data.size(), 1612u);
  std::uint32_t header[5];
  std::memcpy(header, cube.data.data(), sizeof header);
  EXPECT_EQ(header[0], 0x46546C67u);  // "glTF"
  EXPECT_EQ(header[1], 2u);
  EXPECT_EQ(header[2], 1612u);
  EXPECT_EQ(header[3], 936u);  // JSON chunk
  std::uint32_t binaryLength;
  std::memcpy(&binaryLength, cube.data.data() + 20 + 936, 4);
  EXPECT_EQ(binaryLength, 648u);
}

TEST_F(BuiltinLoaderTest, DeclinesOtherNames) {
  ASSERT_TRUE(loader);
  for (const char* uri : {"builtin://models/", "builtin://models", "Builtin://models/Cube.glb",
                          "zip://models/Cube.glb", "builtin://missing.json"}) {
    EXPECT_EQ(loader->canLoad(uri, ""), 0) << uri;
    EXPECT_EQ(loader->load(uri, {}).status, LoadResult::kNotDelivered) << uri;
  }
  EXPECT_EQ(loader->canLoad("builtin://models/Cube.glb"), 1);
}

}  // namespace
