/*
 * Feeds JSON text to the layered, graph and PBS material parsers and compares the resulting data
 * field by field, covering defaults, rejected values and required members. The layered-file tests
 * resolve texture ids through a small archive that their fixture writes, whereas the graph and PBS
 * tests take ids from references inside the reply. Reading a graph reply also records its texture
 * files in tables that the test queries afterwards. Further tests cover face parameters, fallback
 * textures and the collection of sampled ids. The file tables and fallback materials outlive a
 * single test, so state left by one is visible to the next.
 */
#include <gtest/gtest.h>

#include <jansson.h>

#include <memory>

#include "archive/builtin_archive.h"
#include "assets/avatar_asset.h"
#include "fixture_archive.h"
#include "materials/face_parameters.h"
#include "materials/fallback_materials.h"
#include "materials/graph_material.h"
#include "materials/material_file.h"
#include "materials/material_texture_ids.h"
#include "records/asset_file_tables.h"
#include "testkit/temp_dir.h"

namespace kyxavatar {
namespace {

using avatar1_test::textBytes;

// EXPECT lets the remaining components report after one fails, but a failure shows this helper's
// line rather than the caller's.
void expectVector(const AvatarVector4f& v, float x, float y, float z, float w) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
  EXPECT_FLOAT_EQ(v.w, w);
}

using Json = std::unique_ptr<json_t, decltype(&json_decref)>;
// The unique_ptr owns the reference that json_loads returns. Malformed text gives an empty
// pointer, and the deleter is then not run.
Json json(const char* text) {
  json_error_t error;
  return Json(json_loads(text, 0, &error), &json_decref);
}

class MaterialFile : public testkit::TempDirTest {
 protected:
  void SetUp() override {
    // The map gives t.tex the id 0x20, which is 32, so 32 is the texture id that the layered-file
    // tests expect to resolve.
    avatar1_test::writeArchive(temp.path() / "a.zip",
                               {{"Manifest.json", textBytes(R"({"pathIdentifierMap": {"t.tex": "0x20"}})")},
                                {"t.tex", textBytes("t")}});
    archive.open(temp.path() / "a.zip");
  }
  // Takes over the raw pointer the parser returns. A refused file shows up as an empty pointer, so
  // tests assert on it before reading data().
  std::unique_ptr<AvatarMaterial> parse(const std::string& text) {
    return std::unique_ptr<AvatarMaterial>(ParseMaterialFile(textBytes(text), archive));
  }
  // As a member of the derived fixture it is destroyed before the temp directory member of the
  // base class.
  BuiltinAssetArchive archive;
};

// The same id is spelled "32", "0x20" and "040" to show that the prefix picks the base: 0x20 is 2
// * 16 and octal 040 is 4 * 8, both 32. Numeric mask, blend and sample values are taken as the
// enumerator values themselves.
TEST_F(MaterialFile, FillsEveryKeyAndDefault) {
  std::unique_ptr<AvatarMaterial> material = parse(R"({
      "baseColor": [1, 0.25, 0, 1], "baseMaskType": 3, "baseMaskAxis": [1, 0, 0, 0],
      "alphaMask": "32", "alphaMask_scale": [2, 3], "normalMap": "0x20", "normalMap_offset": [0.5, 0.25],
      "parallaxMap": "99",
      "layers": [{"blendMode": 1, "sampleMode": 1, "maskType": 4, "surface": "040", "surface_scale": [4, 5],
                  "color": [0, 0, 1, 1], "sampleParameters": [1, 2, 3, 4], "maskParameters": [5, 6, 7, 8]},
                 7]})");
  ASSERT_NE(material, nullptr);
  const AvatarMaterialData& data = material->data();
  expectVector(data.baseColor, 1, 0.25f, 0, 1);
  EXPECT_EQ(data.baseMaskType, AvatarMaterialMaskType_Fresnel);
  // The input has no baseMaskParameters, so this is the default of an omitted key.
  expectVector(data.baseMaskParameters, 0, 0, 0, 0);
  expectVector(data.baseMaskAxis, 1, 0, 0, 0);
  EXPECT_EQ(data.alphaMaskTextureID, 32u);
  // Scale fills x and y, offset fills z and w. With the scale alone given, the offset stays 0, 0.
  expectVector(data.alphaMaskScaleOffset, 2, 3, 0, 0);
  EXPECT_EQ(data.normalMapTextureID, 32u);
  // The reverse case: only the offset is given, so the scale stays 1, 1 and not 0, 0.
  expectVector(data.normalMapScaleOffset, 1, 1, 0.5f, 0.25f);
  EXPECT_EQ(data.parallaxMapTextureID, 0u);  // not a built-in texture
  // The second array element is the number 7. It still takes up a layer, which keeps its defaults,
  // instead of being skipped or failing the file.
  ASSERT_EQ(data.layerCount, 2u);
  const AvatarMaterialLayer& layer = data.layers[0];
  EXPECT_EQ(layer.blendMode, AvatarMaterialLayerBlendMode_Multiply);
  EXPECT_EQ(layer.sampleMode, AvatarMaterialLayerSampleMode_Texture);
  EXPECT_EQ(layer.maskType, AvatarMaterialMaskType_Pulse);
  EXPECT_EQ(layer.sampleTexture, 32u);  // octal 040
  expectVector(layer.sampleScaleOffset, 4, 5, 0, 0);
  expectVector(layer.layerColor, 0, 0, 1, 1);
  expectVector(layer.sampleParameters, 1, 2, 3, 4);
  expectVector(layer.maskParameters, 5, 6, 7, 8);
  // An omitted mask axis points along +y.
  expectVector(layer.maskAxis, 0, 1, 0, 0);
  expectVector(data.layers[1].layerColor, 0.5f, 0.5f, 0.5f, 1);
  expectVector(data.layers[1].sampleScaleOffset, 1, 1, 0, 0);
}

// A bad value costs just its own field: the parse still succeeds and the neighbours are
// unaffected.
TEST_F(MaterialFile, BadValuesKeepTheirDefaults) {
  // The vectors fail in different ways: three elements instead of four, a string among the
  // numbers, and an object where an array belongs. One bad element rejects the whole vector, so no
  // partly filled value such as 1, 0, 1, 1 appears.
  std::unique_ptr<AvatarMaterial> material = parse(R"({
      "baseColor": [1, 1, 1], "baseMaskType": 9, "baseMaskParameters": [1, "a", 1, 1],
      "layers": [{"blendMode": 2, "sampleMode": -1, "color": {"x": 1}}]})");
  ASSERT_NE(material, nullptr);
  expectVector(material->data().baseColor, 0.5f, 0.5f, 0.5f, 1);
  EXPECT_EQ(material->data().baseMaskType, 0);
  expectVector(material->data().baseMaskParameters, 0, 0, 0, 0);
  // Blend mode 1 is accepted in the test above, while 2 is already out of range and becomes 0.
  EXPECT_EQ(material->data().layers[0].blendMode, 0);
  // A negative mode must be caught as well as one that is too large.
  EXPECT_EQ(material->data().layers[0].sampleMode, 0);
  expectVector(material->data().layers[0].layerColor, 0.5f, 0.5f, 0.5f, 1);
}

// The "layers" array is the one required member. A missing one, an object in its place and broken
// JSON each give null.
TEST_F(MaterialFile, NeedsItsLayersAndKeepsAtMostEight) {
  EXPECT_EQ(parse(R"({"baseColor": [1, 1, 1, 1]})"), nullptr);
  EXPECT_EQ(parse(R"({"layers": {}})"), nullptr);
  EXPECT_EQ(parse("{"), nullptr);
  // An empty array satisfies the requirement and yields a material with no layers.
  std::unique_ptr<AvatarMaterial> none = parse(R"({"layers": []})");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->data().layerCount, 0u);
  // Ten layers are given and eight kept. The surplus is dropped without refusing the file, so
  // layerCount stays within the eight entries.
  std::unique_ptr<AvatarMaterial> many = parse(R"({"layers": [{}, {}, {}, {}, {}, {}, {}, {}, {}, {}]})");
  ASSERT_NE(many, nullptr);
  EXPECT_EQ(many->data().layerCount, 8u);
}

// The graph form differs from the file form: enums are words, vectors are objects with x, y, z and
// w, and layers sit in an array under "layers.data".
TEST(GraphMaterial, ReadsTheRequestedLevelWithWordsAndReferences) {
  Json answer = json(R"({"level_of_detail_three": {
      "id": "555", "base_color": {"x": 1, "y": 0, "z": 0, "w": 1}, "base_mask_type": "VIEW_REFLECTION",
      "normal_map_texture": {"id": "6001", "zstd_file_id": "7001", "zstd_file_uri": "https://f/7001.tex"},
      "alpha_mask_texture": {"id": "6002", "zstd_file_id": "7002", "zstd_file_uri": 3},
      "layers": {"data": [
          {"blend_mode": "MULTIPLY", "sample_mode": "TEXTURE_SINGLE_CHANNEL", "mask_type": "PULSE",
           "sample_texture": {"id": "6003", "zstd_file_id": "7003", "zstd_file_uri": "https://f/7003.tex"},
           "sample_scale_offset": {"x": 2, "y": 2, "z": 0.5, "w": 0.5}},
          {"sample_mode": "TEXTURE"}, {"sample_mode": "TEXTUREX"}, {"sample_mode": "NOPE"}]}}})");
  // Level 3 selects "level_of_detail_three". The tree stays owned by answer, and the parser's
  // result is owned separately.
  std::unique_ptr<AvatarMaterial> material(ParseGraphMaterial(answer.get(), 3));
  ASSERT_NE(material, nullptr);
  const AvatarMaterialData& data = material->data();
  expectVector(data.baseColor, 1, 0, 0, 1);
  EXPECT_EQ(data.baseMaskType, AvatarMaterialMaskType_ViewReflection);
  // The material stores the reference's own id, 6001. The file id 7001 goes into the file tables
  // instead.
  EXPECT_EQ(data.normalMapTextureID, 6001u);
  EXPECT_EQ(data.alphaMaskTextureID, 0u);  // its location is no string
  expectVector(data.alphaMaskScaleOffset, 1, 1, 0, 0);
  ASSERT_EQ(data.layerCount, 4u);
  EXPECT_EQ(data.layers[0].blendMode, AvatarMaterialLayerBlendMode_Multiply);
  EXPECT_EQ(data.layers[0].sampleMode, AvatarMaterialLayerSampleMode_TextureSingleChannel);
  EXPECT_EQ(data.layers[0].maskType, AvatarMaterialMaskType_Pulse);
  EXPECT_EQ(data.layers[0].sampleTexture, 6003u);
  expectVector(data.layers[0].sampleScaleOffset, 2, 2, 0.5f, 0.5f);
  // TEXTURE_SINGLE_CHANNEL above kept its own mode although it too begins with TEXTURE, so the
  // longer word has to win over the shorter one.
  EXPECT_EQ(data.layers[1].sampleMode, AvatarMaterialLayerSampleMode_Texture);
  // TEXTUREX still counts as TEXTURE, so trailing characters do not spoil the match.
  EXPECT_EQ(data.layers[2].sampleMode, AvatarMaterialLayerSampleMode_Texture);
  // A word that matches nothing leaves the layer in the colour mode.
  EXPECT_EQ(data.layers[3].sampleMode, AvatarMaterialLayerSampleMode_Color);
  // The tables are looked up by level and asset id: 6003 at level 3 leads to file 7003. That
  // texture belongs to a layer, so layer references are recorded too.
  EXPECT_EQ(FindAssetFileId(3, 6003), 7003u);
  EXPECT_EQ(FindAssetUri(3, 6001), "https://f/7001.tex");
  // A reference refused for its location leaves no entry behind, in step with the zero id in the
  // material.
  EXPECT_EQ(FindAssetFileId(3, 6002), std::nullopt);
}

TEST(GraphMaterial, NeedsTheLevelAndItsLayerData) {
  // The inputs are, in order, the wrong level, an array for "layers", an object for "data", an
  // array at the root and broken JSON.
  for (const char* text : {R"({"level_of_detail_five": {"layers": {"data": []}}})",
                           R"({"level_of_detail_three": {"layers": []}})",
                           R"({"level_of_detail_three": {"layers": {"data": {}}}})", "[]", "{"}) {
    EXPECT_EQ(ParseGraphMaterial(textBytes(text), 3), nullptr) << text;
  }
  // An empty data array is enough for a material, so the refusals above come from the structure
  // and not from a lack of layers.
  EXPECT_NE(std::unique_ptr<AvatarMaterial>(
                ParseGraphMaterial(textBytes(R"({"level_of_detail_three": {"layers": {"data": []}}})"), 3)),
            nullptr);
}

TEST(PBSMaterial, ReadsTheLevelMemberOrTheAnswerItself) {
  // There is no level member here, so the values are read from the top-level object.
  std::unique_ptr<AvatarPBRMaterial> top(ParsePBSMaterial(
      textBytes(R"({"id": "1", "base_color": {"x": 0.1, "y": 0.2, "z": 0.3, "w": 0.4}, "glossiness_scale": 2})"), 5));
  ASSERT_NE(top, nullptr);
  expectVector(top->data().baseColor, 0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_FLOAT_EQ(top->data().glossinessScale, 1.0f);  // an integer is no real
  expectVector(top->data().albedoMultiplier, 1, 1, 1, 1);
  expectVector(top->data().emissionMultiplier, 1, 1, 1, 1);

  // Here the level member exists and its object is read instead. 2.5 is a JSON real, so this time
  // the scale is taken.
  std::unique_ptr<AvatarPBRMaterial> level(ParsePBSMaterial(
      textBytes(R"({"level_of_detail_five": {"glossiness_scale": 2.5,
          "detail_normal_texture": {"id": "6101", "zstd_file_id": "7101", "zstd_file_uri": "u"}}})"),
      5));
  ASSERT_NE(level, nullptr);
  EXPECT_FLOAT_EQ(level->data().glossinessScale, 2.5f);
  EXPECT_EQ(level->data().detailNormalTextureID, 6101u);
  expectVector(level->data().baseColor, 0.5f, 0.5f, 0.5f, 1);

  // A level member of the wrong type refuses the answer; the parser does not fall back to reading
  // the top level.
  EXPECT_EQ(ParsePBSMaterial(textBytes(R"({"level_of_detail_five": 3})"), 5), nullptr);
  EXPECT_EQ(ParsePBSMaterial(textBytes("[1]"), 5), nullptr);
}

// A null object is valid input and means defaults throughout, which replace the zeros that face
// starts with.
TEST(FaceParameters, TakeValidValuesAndDefaultsElsewhere) {
  AvatarFaceParameters face{};
  ParseFaceParameters(face, nullptr);
  expectVector(face.irisColor, 0, 0.5f, 0, 1);
  expectVector(face.lashColor, 0.17f, 0.17f, 0.17f, 1);
  expectVector(face.lipColor, 0.16f, 0.06f, 0.06f, 1);
  expectVector(face.gumColor, 0.5f, 0, 0, 1);
  EXPECT_FLOAT_EQ(face.browLashIntensity, 0);
  EXPECT_FLOAT_EQ(face.lipSmoothness, 0.2f);
  Json object = json(R"({"sclera_base_color": {"x": 0.9, "y": 0.9, "z": 0.8, "w": 1},
                         "lip_smoothness": 1, "brow_lash_intensity": 0.5})");
  ParseFaceParameters(face, object.get());
  expectVector(face.scleraColor, 0.9f, 0.9f, 0.8f, 1);
  // The integer 1 is not accepted as a real, so the default remains.
  EXPECT_FLOAT_EQ(face.lipSmoothness, 0.2f);
  EXPECT_FLOAT_EQ(face.browLashIntensity, 0.5f);
}

TEST(FallbackMaterials, GetTheirTexturesOnceTheArchiveIsIndexed) {
  // These checks hold only while nothing earlier in the process has called
  // InitFallbackMaterialTextures.
  const auto& before = FallbackPBSMaterials();
  EXPECT_EQ(before[kFallbackBody].albedoTextureID, 0u);
  expectVector(before[kFallbackBody].albedoMultiplier, 1, 1, 1, 1);
  expectVector(before[kFallbackBody].baseColor, 0, 0, 0, 0);
  OpenBuiltinArchive(GetBuiltinArchivePath());
  // The textures are looked up by way of the archive's index, so this call comes after the opening
  // and before the close.
  InitFallbackMaterialTextures();
  CloseBuiltinArchive();
  const auto& materials = FallbackPBSMaterials();
  EXPECT_EQ(materials[kFallbackBody].albedoTextureID, 3862812059531715486ull);
  EXPECT_FLOAT_EQ(materials[kFallbackBody].glossinessScale, 0.277f);
  EXPECT_EQ(materials[kFallbackRightHand].albedoTextureID, 7753749863851549455ull);
  EXPECT_EQ(materials[kFallbackClothing].metallicnessTextureID, 15909116140508069341ull);
  EXPECT_EQ(materials[kFallbackHair].normalTextureID, 6390663859787907786ull);
  // The id must be non-zero before the comparison below means anything, since two failed lookups
  // could agree on zero. That comparison runs after CloseBuiltinArchive, so the names still
  // resolve once the archive is closed.
  EXPECT_NE(materials[kFallbackExpressiveBody].albedoTextureID, 0u);
  EXPECT_EQ(materials[kFallbackExpressiveBody].albedoTextureID,
            FindBuiltinAssetId("Builtins/Textures/expressive_fallback_albedo.tex"));
  EXPECT_FLOAT_EQ(materials[kFallbackExpressiveBody].glossinessScale, 0.0f);
}

// Whether a layer's texture counts depends on its sample mode and on its position below
// layerCount.
TEST(MaterialTextureIds, ListWhatTheMaterialsSample) {
  AvatarMaterialData layered{};
  layered.normalMapTextureID = 4;
  layered.roughnessMapTextureID = 2;
  layered.layerCount = 3;
  const std::pair<AvatarMaterialLayerSampleMode, std::uint64_t> layers[] = {
      {AvatarMaterialLayerSampleMode_Color, 9},
      {AvatarMaterialLayerSampleMode_Texture, 0},
      {AvatarMaterialLayerSampleMode_Parallax, 7},
      {AvatarMaterialLayerSampleMode_Texture, 8}};  // past the layer count
  // Fills four layers although layerCount is 3, so that the last one holds an id the collector
  // must not reach.
  for (std::size_t i = 0; i < 4; ++i) {
    layered.layers[i].sampleMode = layers[i].first;
    layered.layers[i].sampleTexture = layers[i].second;
  }
  std::set<std::uint64_t> ids;
  CollectMaterialTextureIds(layered, ids);
  // 4 and 2 come from the maps and 7 from the parallax layer. 9 is left out because a colour layer
  // samples no texture, and 8 because it lies past the count. Zero is not filtered here.
  EXPECT_EQ(ids, (std::set<std::uint64_t>{0, 2, 4, 7}));

  AvatarPBSMaterialData pbs{};
  pbs.albedoTextureID = 11;
  pbs.detailNormalTextureID = 12;
  std::set<std::uint64_t> pbsIds;
  CollectPBSMaterialTextureIds(pbs, pbsIds);
  // Unlike the layered collector, this one leaves unset ids out, so no 0 appears.
  EXPECT_EQ(pbsIds, (std::set<std::uint64_t>{11, 12}));
}

}  // namespace
}  // namespace kyxavatar
