#include "builtin_content.h"

#include <cmath>

namespace avatar1_files {
namespace {

Joint joint(std::string name, std::int32_t parent, float x, float y, float z) {
  Joint j;
  j.name = std::move(name);
  j.parent = parent;
  j.transform.position[0] = x, j.transform.position[1] = y, j.transform.position[2] = z;
  return j;
}

Skeleton bodySkeleton() {
  return {{joint("body_JNT", -1, 0, 0.9f, 0), joint("chest_JNT", 0, 0, 0.4f, 0), joint("neckBase_JNT", 1, 0, 0.2f, 0),
           joint("neck_JNT", 2, 0, 0.08f, 0), joint("head_JNT", 3, 0, 0.1f, 0)}};
}

// side is "l" or "r".
Skeleton handSkeleton(const std::string& side) {
  const float x = side == "l" ? -1.0f : 1.0f;
  const std::string prefix = "hands:b_" + side + "_";
  return {{joint(prefix + "hand", -1, 0, 0, 0), joint(prefix + "thumb1", 0, 0.02f * x, 0, 0.03f),
           joint(prefix + "thumb_ignore", 1, 0.01f * x, 0, 0.03f), joint(prefix + "index1", 0, 0, 0, 0.09f),
           joint(prefix + "index_ignore", 3, 0, 0, 0.05f)}};
}

Skeleton controllerSkeleton(const std::string& side) {
  const std::string prefix = "controller_" + side + "_";
  return {{joint(prefix + "root", -1, 0, 0, 0), joint(prefix + "trigger", 0, 0, -0.02f, 0.04f),
           joint(prefix + "stick", 0, 0, 0.02f, 0.01f)}};
}

Skeleton singleJoint(const std::string& name) { return {{joint(name, -1, 0, 0, 0)}}; }

// The side a pose or mesh path belongs to.
std::string sideOf(const std::string& path) {
  const bool right = path.find("_r_") != std::string::npos || path.find("/r_") != std::string::npos ||
                     path.find("Right/") != std::string::npos;
  return right ? "r" : "l";
}

// A box at every joint of the skeleton, in the joint's model-space position.
MeshFile boxesOn(const Skeleton& skeleton, float halfSize) {
  MeshFile mesh;
  mesh.skeleton = skeleton;
  std::vector<std::array<float, 3>> world(skeleton.joints.size());
  for (std::size_t i = 0; i < skeleton.joints.size(); ++i) {
    const Joint& j = skeleton.joints[i];
    std::array<float, 3> at{j.transform.position[0], j.transform.position[1], j.transform.position[2]};
    if (j.parent >= 0)
      for (int k = 0; k < 3; ++k) at[k] += world[static_cast<std::size_t>(j.parent)][k];
    world[i] = at;
    const float half[3] = {halfSize, halfSize, halfSize};
    addBox(mesh, at.data(), half, static_cast<std::uint8_t>(i));
  }
  mesh.submeshLastIndices = {static_cast<std::uint32_t>(mesh.indices.size())};
  return mesh;
}

MeshFile expressiveBody() {
  MeshFile mesh = boxesOn(bodySkeleton(), 0.08f);
  // The head box forms a second submesh.
  mesh.submeshLastIndices = {static_cast<std::uint32_t>(mesh.indices.size() - 36),
                             static_cast<std::uint32_t>(mesh.indices.size())};
  mesh.blendShapeNames = {"blink_l", "blink_r", "jaw_open"};
  for (std::size_t shape = 0; shape < mesh.blendShapeNames.size(); ++shape)
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
      AvatarBlendShapeVertex delta{};
      if (v + 24 >= mesh.vertices.size()) delta.y = -0.01f * static_cast<float>(shape + 1);
      mesh.blendShapeVertices.push_back(delta);
    }
  return mesh;
}

TextureFile texture2x2(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  TextureFile texture;
  for (int texel = 0; texel < 4; ++texel) texture.data.insert(texture.data.end(), {r, g, b, 255});
  return texture;
}

nlohmann::json layeredMaterial(std::array<float, 4> baseColor, std::array<float, 4> layerColor) {
  return {{"baseColor", baseColor},
          {"baseMaskType", 0},
          {"layers", nlohmann::json::array({{{"blendMode", 0}, {"sampleMode", 0}, {"maskType", 0}, {"color", layerColor}}})}};
}

}  // namespace

std::uint64_t builtinAssetId(const std::string& path) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : path) hash = (hash ^ c) * 0x100000001b3ull;
  return hash;
}

PoseFile builtinPose(const std::string& path) {
  PoseFile pose;
  if (path.find("body_neutral") != std::string::npos)
    pose.skeleton = bodySkeleton();
  else if (path.find("hand") != std::string::npos)
    pose.skeleton = handSkeleton(sideOf(path));
  else
    pose.skeleton = controllerSkeleton(sideOf(path));
  // Each pose bends its second joint a little differently, so that blends show.
  const float angle = static_cast<float>(builtinAssetId(path) % 90) * 0.01f;
  AvatarTransform& bent = pose.skeleton.joints[1].transform;
  bent.orientation[0] = std::sin(angle / 2), bent.orientation[3] = std::cos(angle / 2);
  return pose;
}

std::vector<BuiltinMesh> builtinMeshes() {
  const std::string meshes = "Builtins/Meshes/";
  std::vector<BuiltinMesh> list;
  list.push_back({meshes + "body_fallback.mesh", boxesOn(bodySkeleton(), 0.1f)});
  MeshFile clothing = boxesOn(bodySkeleton(), 0.12f);
  list.push_back({meshes + "clothing_fallback.mesh", clothing});
  list.push_back({meshes + "eyewear_fallback.mesh", boxesOn(singleJoint("head_JNT"), 0.05f)});
  list.push_back({meshes + "l_hand_skeletal.mesh", boxesOn(handSkeleton("l"), 0.015f)});
  list.push_back({meshes + "r_hand_skeletal.mesh", boxesOn(handSkeleton("r"), 0.015f)});
  list.push_back({meshes + "expressive_body.mesh", expressiveBody()});
  for (const char* name : {"l_palmet_controller", "r_palmet_controller", "brisal_controller", "ostrel_controller",
                           "l_carrow_controller", "r_carrow_controller"})
    list.push_back({meshes + name + ".mesh", boxesOn(controllerSkeleton(sideOf(std::string("/") + name)), 0.02f)});
  list.push_back({meshes + "base_cone.mesh", boxesOn(singleJoint("base"), 0.2f)});
  list.push_back({meshes + "base_cone_first_person.mesh", boxesOn(singleJoint("base"), 0.2f)});
  return list;
}

std::vector<BuiltinTexture> builtinTextures() {
  const std::string textures = "Builtins/Textures/";
  std::vector<BuiltinTexture> list;
  for (const char* name : {"body_fallback_fade", "clothing_fallback_fade", "hand_fade"})
    list.push_back({textures + name + ".tex", texture2x2(255, 255, 255)});
  for (const char* name : {"palmetController_albedo", "palmetController_pbr_channels", "brisal_main_texture",
                           "ostrel_albedo", "carrow_controller_bc", "carrow_controller_mro", "carrow_controller_nm"})
    list.push_back({textures + name + ".tex", texture2x2(40, 40, 48)});
  list.push_back({textures + "expressive_fallback_albedo.tex", texture2x2(200, 160, 140)});
  list.push_back({textures + "expressive_fallback_normal.tex", texture2x2(128, 128, 255)});
  list.push_back({textures + "expressive_fallback_roughness.tex", texture2x2(128, 128, 128)});
  // The textures the fallback PBS materials name by id.
  list.push_back({textures + "body_fallback_albedo.tex", texture2x2(180, 180, 180), 3862812059531715486ull});
  list.push_back({textures + "part_fallback_albedo.tex", texture2x2(150, 150, 150), 7753749863851549455ull});
  list.push_back({textures + "fallback_metallicness.tex", texture2x2(0, 0, 0), 15909116140508069341ull});
  list.push_back({textures + "fallback_normal.tex", texture2x2(128, 128, 255), 6390663859787907786ull});
  return list;
}

std::vector<BuiltinMaterial> builtinMaterials() {
  const std::string materials = "Builtins/Materials/";
  return {
      {materials + "material_fallback.mat.json", layeredMaterial({0.5f, 0.5f, 0.5f, 1}, {0.6f, 0.6f, 0.6f, 1})},
      {materials + "voice.mat.json", layeredMaterial({0.2f, 0.6f, 1, 1}, {0.3f, 0.7f, 1, 1})},
      {materials + "base_cone.mat.json", layeredMaterial({1, 1, 1, 0.5f}, {1, 1, 1, 0.5f}), 8562977343667106892ull},
      {materials + "base_cone_first_person.mat.json", layeredMaterial({1, 1, 1, 0.25f}, {1, 1, 1, 0.25f})},
  };
}

}  // namespace avatar1_files
