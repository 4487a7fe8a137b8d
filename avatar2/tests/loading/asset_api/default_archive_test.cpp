/*
 * Opens the built default archive and reads its contents back through the runtime's own loaders.
 * The fixture opens the zip for each test, and readEntry takes a named entry out of it as bytes.
 * From there the tests follow the manifest's addresses to their entries, load the default model as
 * glTF, and deserialize the joint hierarchy and the animation clips.
 */
#include <gtest/gtest.h>
#include <unzip.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "assets/gltf/gltf_item_collection.h"
#include "assets/gltf/gltf_material_item.h"
#include "assets/gltf/gltf_mesh_item.h"
#include "assets/gltf/gltf_mesh_primitive_item.h"
#include "animation/clip.h"
#include "animation/hierarchy.h"
#include "animation/serialization/serialization.h"
#include "assets/image_item.h"
#include "assets/mesh_primitive_item.h"
#include "built_paths.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// One entry of an open zip archive; empty when it is not there.
Bytes readEntry(unzFile archive, const std::string& name) {
  Bytes bytes;
  // The 1 asks for a case-sensitive name match. Locating makes the entry current, and the calls
  // that follow work on the current entry, so their order matters.
  if (unzLocateFile(archive, name.c_str(), 1) != UNZ_OK || unzOpenCurrentFile(archive) != UNZ_OK) return bytes;
  unz_file_info64 info{};
  // Only the uncompressed size is wanted. The null pointers with zero lengths skip the name, extra
  // field and comment.
  unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0);
  bytes.resize(info.uncompressed_size);
  const int read = unzReadCurrentFile(archive, bytes.data(), static_cast<unsigned>(bytes.size()));
  unzCloseCurrentFile(archive);
  // A short read or a negative error code drops the bytes, so callers get a whole entry or
  // nothing. An entry of zero length looks the same as a missing one.
  if (read != static_cast<int>(bytes.size())) bytes.clear();
  return bytes;
}

class DefaultArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    archive = unzOpen64(testkit::builtPath(DEFAULT_ARCHIVE));
    ASSERT_NE(archive, nullptr) << testkit::builtPath(DEFAULT_ARCHIVE);
  }
  void TearDown() override {
    // gtest runs TearDown even after a fatal failure in SetUp, so the handle can still be null
    // here.
    if (archive != nullptr) unzClose(archive);
  }
  // Records a failure for a missing entry but lets the test go on with empty bytes.
  Bytes entry(const std::string& name) {
    Bytes bytes = readEntry(archive, name);
    EXPECT_FALSE(bytes.empty()) << name;
    return bytes;
  }
  unzFile archive = nullptr;
};

TEST_F(DefaultArchive, ManifestNamesEveryAssetInsideTheArchive) {
  const Bytes text = entry("Manifest_Avatar2.json");
  const auto manifest = nlohmann::json::parse(text.begin(), text.end());
  const auto& config = manifest.at("avatar_system_config");
  for (const char* name : {"default_model", "default_anim_package", "anim_idle", "anim_wave", "anim_blink"}) {
    ASSERT_TRUE(config.contains(name)) << name;
    const std::string zipUri = config[name].at("zip_uri");
    EXPECT_EQ(config[name].at("latest_uri"), zipUri);
    ASSERT_EQ(zipUri.rfind("zip://", 0), 0u) << zipUri;
    EXPECT_FALSE(readEntry(archive, zipUri.substr(6)).empty()) << zipUri;
  }
}

TEST_F(DefaultArchive, DefaultModelIsASkinnedTexturedAvatar) {
  const Bytes glb = entry("models/default_model.glb");
  asset::AssetIdCounter ids;
  // The default material takes its id from the same counter as the model, is created before the
  // model loads and is released at the end of the test.
  asset::createDefaultMaterial(ids);
  auto collection = asset::loadGltfItemCollection("default_model.glb", glb.data(), glb.size(), false, {1, 1, 1}, &ids, {});
  ASSERT_NE(collection, nullptr);
  EXPECT_EQ(collection->getItemsOfType<asset::MeshPrimitiveItem>().size(), 2u);
  EXPECT_EQ(collection->getItemsOfType<asset::ImageItem>().size(), 2u);
  EXPECT_EQ(collection->rootNodeName(), "Root_jnt");

  auto body = std::dynamic_pointer_cast<asset::GltfMeshPrimitiveItem>(
      collection->getItem(typeid(asset::MeshPrimitiveItem), 0));
  ASSERT_NE(body, nullptr);
  ASSERT_NE(body->morphTargetBuffer(), nullptr);
  // The jaw, the two closed eyes and three targets per half lid.
  EXPECT_EQ(body->morphTargetBuffer()->targetCount(), 15u);
  // The jaw and the two eyes leave 12 of the 15 targets, three for each of four half lids. These
  // names are a sample of them.
  for (const char* target : {"face_jawDrop", "anim_leftInnerEyeOpenExtra", "anim_rightOuterEyeLowerLidClose"}) {
    std::int32_t index = -1;
    EXPECT_TRUE(body->morphTargetBuffer()->findMorphTargetByName(target, index).isOk()) << target;
  }
  ASSERT_NE(body->skin(), nullptr);
  // Every joint the runtime looks up by name for the body is a node of the model.
  for (const char* joint : {"Hips_jnt", "Chest_jnt", "Head_jnt", "LeftArmUpperTwist2_jnt", "RightFootAnkle_jnt",
                            "LeftEye_jnt", "HeadTracker_tgt", "RightHandTracker_tgt"})
    EXPECT_NE(collection->getNodes().end(),
              std::find_if(collection->getNodes().begin(), collection->getNodes().end(),
                           [&](const auto& node) { return node && node->name() == joint; }))
        << joint;
  ASSERT_NE(body->material(), nullptr);
  EXPECT_EQ(body->material()->name(), "skin_mat");
  EXPECT_NE(body->material()->textures().at(0).image, 0u);
  const auto mesh = body->mesh();
  ASSERT_NE(mesh, nullptr);
  // Fatal, because the lines below index both sub-meshes.
  ASSERT_EQ(mesh->subMeshes().size(), 2u);
  EXPECT_EQ(mesh->subMeshes()[0].type, 0x2u);
  EXPECT_EQ(mesh->subMeshes()[1].type, 0x4u);
  // The second sub-mesh has to end exactly at the last vertex, neither short of the vertex
  // buffer's end nor past it.
  EXPECT_EQ(mesh->subMeshes()[1].vertexStart + mesh->subMeshes()[1].vertexCount, body->vertexBuffer()->vertexCount());
  asset::releaseDefaultMaterial();
}

TEST_F(DefaultArchive, AnimationPackagesReadBack) {
  const auto rig = animation::getRtRigHierarchy();
  const Bytes package = entry("animations/default_anim_package.rig.zip");
  // The inner package is read through a file of its own.
  const std::string path = testing::TempDir() + "default_anim_package.rig.zip";
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(package.data(), 1, package.size(), file);
  // Closing flushes the buffered bytes, so it has to come before the file is opened again as a
  // zip.
  std::fclose(file);
  unzFile inner = unzOpen64(path.c_str());
  ASSERT_NE(inner, nullptr);
  const Bytes hierarchyBytes = readEntry(inner, "DefaultAvatar.hier");
  unzClose(inner);
  auto hierarchy = animation::deserializeHierarchy(hierarchyBytes.data(), static_cast<std::int32_t>(hierarchyBytes.size()));
  ASSERT_NE(hierarchy, nullptr);
  EXPECT_GE(hierarchy->findJointIndex("Hips_jnt"), 0);

  for (const char* name : {"idle", "wave", "blink"}) {
    // For "idle" the entry is "animations/idle.anm", while the name stored in the clip must be
    // plain "idle".
    const Bytes bytes = entry(std::string("animations/") + name + ".anm");
    auto clip = animation::deserializeClipAsset(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(clip->name, name);
    // The clips must carry the same version as the hierarchy the runtime itself provides.
    EXPECT_EQ(clip->hierarchyVersion, rig->version);
    EXPECT_GT(clip->numFrames, 1);
  }
}

}  // namespace
