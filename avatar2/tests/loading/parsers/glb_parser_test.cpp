/*
 * Runs the GLB parser on the builtin cube, on an already loaded model and on a small generated
 * model that carries a zip archive inside. The generated model is what links two parsers: the
 * archive's contents pass through the animation zip parser and its items join the model's
 * collection. A broken archive costs the rig but not the model. The last test watches the default
 * material, whose lifetime is tied to a living parser.
 */
#include "loading/parsers/asset_parser_glb.h"

#include <gtest/gtest.h>

#include "../../core/core/log_capture.h"
#include "assets/gltf/gltf_item_collection.h"
#include "assets/gltf/gltf_loader.h"
#include "assets/gltf/gltf_material_item.h"
#include "animation_fixtures.h"
#include "loading/load_info.h"
#include "assets/animation_items.h"
#include "loading/loaders/asset_loader_builtin.h"
#include "testkit/glb_writer.h"
#include "zip_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A one-triangle model that embeds the given archive as the rig retargeting binary.
Bytes modelEmbedding(const Bytes& archive) {
  // Accessors are added through the writer and then completed by editing its JSON document at the
  // index that addAccessor returned.
  testkit::GlbWriter writer;
  const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const std::vector<std::uint16_t> indices = {0, 1, 2, 0};  // padded to four bytes; three used
  int position = writer.addAccessor(positions, 5126, "VEC3", 3);
  // glTF requires bounds on position accessors. They have to match the three points above, which
  // span 0 to 1 in x and y and stay at 0 in z.
  writer.document()["accessors"][static_cast<size_t>(position)]["min"] = {0, 0, 0};
  writer.document()["accessors"][static_cast<size_t>(position)]["max"] = {1, 1, 0};
  // Three indices of two bytes each make the 6 bytes passed here; the fourth element is not
  // referenced.
  int index = writer.addAccessor(indices.data(), 6, 5123, "SCALAR", 3);
  int mesh = writer.addMesh({{"primitives", {{{"attributes", {{"POSITION", position}}}, {"indices", index}}}}});
  writer.addScene({writer.addNode({{"mesh", mesh}, {"name", "RootNode"}})});
  // Elements are single bytes, so the element count equals the archive's size. No mesh refers to
  // this accessor; it is recognized by the name set on the next line.
  int binary = writer.addAccessor(archive.data(), archive.size(), 5121, "SCALAR", archive.size());
  writer.document()["accessors"][static_cast<size_t>(binary)]["name"] = "runtime_rig_retargeting.zip";
  return writer.bytes();
}

class GlbParserTest : public testing::Test {
 protected:
  std::shared_ptr<asset::ItemCollection> parse(const std::string& uri, const Bytes& bytes) {
    return parser.parse(uri, bytes.data(), bytes.size(), info);
  }

  asset::AssetIdCounter ids;
  loading::LoadInfo info;
  LogCapture log;
  // Members are built in declaration order, so the id source must stay above the parser that is
  // constructed from it.
  loading::parsers::AssetParserGlb parser{ids, {1, 1, 1}, false};
};

TEST_F(GlbParserTest, BuildsTheBuiltinCube) {
  loading::loaders::LoadResult cube = loading::loaders::makeBuiltinLoader()->load("builtin://models/Cube.glb", {});
  auto collection = parse("builtin://models/Cube.glb", cube.data);
  ASSERT_TRUE(collection);
  // Checks the concrete collection type, which the base pointer returned by parse does not reveal.
  EXPECT_TRUE(std::dynamic_pointer_cast<asset::GltfItemCollection>(collection));
  EXPECT_TRUE(collection->hasMeshPrimitives());
}

TEST_F(GlbParserTest, BuildsAModelParsedElsewhere) {
  loading::loaders::LoadResult cube = loading::loaders::makeBuiltinLoader()->load("builtin://models/Cube.glb", {});
  gltf::Model model;
  ASSERT_TRUE(gltf::loadGlb(cube.data.data(), cube.data.size(), model, true));
  // The caller keeps ownership of the model, which is passed by address and here outlives the
  // collection.
  auto collection = parser.parseModel("Cube.gltfModel", &model, info);
  ASSERT_TRUE(collection);
  EXPECT_TRUE(collection->hasMeshPrimitives());
}

TEST_F(GlbParserTest, MergesTheRigOfTheEmbeddedArchive) {
  const Bytes hierarchy = animation_fixtures::hierarchy();
  const Bytes rig = zip_fixture::archive({{"skeleton.hier", std::string(hierarchy.begin(), hierarchy.end())}});
  auto collection = parse("zip://avatar.glb", modelEmbedding(rig));
  ASSERT_TRUE(collection);
  EXPECT_TRUE(collection->hasMeshPrimitives());
  EXPECT_EQ(collection->getItemsOfType<asset::ModelAnimationHierarchy>().size(), 1u);
}

TEST_F(GlbParserTest, ModelWithABrokenEmbeddedArchiveIsStillAnswered) {
  // Parentheses give 40 bytes of value 9; braces would give a vector of just the two numbers.
  const Bytes junk(40, 9);
  auto collection = parse("zip://avatar.glb", modelEmbedding(junk));
  ASSERT_TRUE(collection);
  EXPECT_TRUE(collection->getItemsOfType<asset::ModelAnimationHierarchy>().empty());
  // The message names the embedded accessor, not the avatar.glb that contains it.
  EXPECT_TRUE(log.contains("Could not load anim zip file: runtime_rig_retargeting.zip"));
}

TEST_F(GlbParserTest, FailuresAreErrorsNamingTheRedactedUri) {
  // Masking keeps the parameter name and the length of its value: the six letters of "secret"
  // become six x's.
  EXPECT_FALSE(parse("https://h/a.glb?access_token=secret", Bytes(64, 1)));
  EXPECT_TRUE(log.contains("Failed to parse glb asset: https://h/a.glb?access_token=xxxxxx"));
  // A null model is refused with a message instead of being dereferenced. The logged path keeps
  // drive and file name and shortens the folder between them.
  EXPECT_FALSE(parser.parseModel("C:\\models\\m.gltfModel", nullptr, info));
  EXPECT_TRUE(log.contains(R"(Tried to load an Avatar with a null CDL gltf model: "C:\\...\\m.gltfModel")"));
  EXPECT_FALSE(log.contains("secret"));
}

// Does not use the fixture, whose parser would live until the test ends. The inner scope destroys
// the parser early, so the material can be seen to disappear with it.
TEST(GlbParserLifetimeTest, HoldsTheDefaultMaterialWhileItLives) {
  asset::AssetIdCounter ids;
  {
    loading::parsers::AssetParserGlb parser(ids, {1, 1, 1}, false);
    ASSERT_TRUE(asset::defaultMaterial());
    EXPECT_EQ(asset::defaultMaterial()->name(), "MaterialItem_default_material_");
  }
  EXPECT_FALSE(asset::defaultMaterial());
}

}  // namespace
