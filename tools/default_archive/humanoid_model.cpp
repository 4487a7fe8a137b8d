#include "humanoid_model.h"

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "mesh_builder.h"
#include "quantized_accessors.h"
#include "textures.h"

namespace {

// Moves the vertices from first to end whose rest position moves() accepts by delta;
// every other vertex stays.
template <typename Moves>
SparseDeltas morphDeltas(const MeshBuilder& mesh, std::size_t first, std::size_t end, const glm::vec3& delta,
                         Moves moves) {
  SparseDeltas target;
  for (std::size_t v = first; v < end; ++v) {
    if (!moves(glm::vec3(mesh.positions[3 * v], mesh.positions[3 * v + 1], mesh.positions[3 * v + 2]))) continue;
    target.vertices.push_back(static_cast<std::uint16_t>(v));
    target.deltas.push_back(delta);
  }
  return target;
}

bool everyVertex(const glm::vec3&) { return true; }

// The lid targets of one eye box, in the rig's order: per lid half (inner, toward the
// nose, then outer) the upper lid opening a little more, the upper lid closing and the
// lower lid closing.
void addEyelidTargets(std::vector<SparseDeltas>& targets, const MeshBuilder& mesh, std::size_t first, std::size_t end,
                      const glm::vec3& eye) {
  for (const bool inner : {true, false}) {
    const auto half = [inner, eye](const glm::vec3& p) { return (std::fabs(p.x) < std::fabs(eye.x)) == inner; };
    const auto upper = [half, eye](const glm::vec3& p) { return half(p) && p.y > eye.y; };
    const auto lower = [half, eye](const glm::vec3& p) { return half(p) && p.y < eye.y; };
    targets.push_back(morphDeltas(mesh, first, end, {0, 0.002f, 0}, upper));
    targets.push_back(morphDeltas(mesh, first, end, {0, -0.004f, 0}, upper));
    targets.push_back(morphDeltas(mesh, first, end, {0, 0.003f, 0}, lower));
  }
}

// Joints that carry no bone of their own: twists ride on their limb, targets and eyes
// are no part of the body.
bool carriesNoBone(const std::string& name) {
  for (const char* word : {"Twist", "_tgt", "Eye"})
    if (name.find(word) != std::string::npos) return true;
  return false;
}

bool isTorso(const std::string& name) {
  for (const char* word : {"Spine", "Chest"})
    if (name.find(word) != std::string::npos) return true;
  return false;
}

}  // namespace

std::vector<std::uint8_t> humanoidModelGlb(const Skeleton& rig) {
  testkit::GlbWriter writer;
  auto& document = writer.document();
  document["asset"]["generator"] = "kyx_default_archive";

  // Skeleton nodes, one per joint, in the skeleton's order: node index = joint index.
  for (std::size_t j = 0; j < rig.jointNames.size(); ++j) {
    const math::Transform& rest = rig.restLocal[j];
    writer.addNode({{"name", rig.jointNames[j]},
                    {"rotation", {rest.rotation.x, rest.rotation.y, rest.rotation.z, rest.rotation.w}},
                    {"translation", {rest.translation.x, rest.translation.y, rest.translation.z}}});
  }
  for (std::size_t j = 0; j < rig.parents.size(); ++j)
    if (rig.parents[j] >= 0) writer.addChild(rig.parents[j], static_cast<int>(j));

  // The body: a box along every bone from the hips out, bound to the bone's parent joint.
  const std::int32_t root = rig.joint("Root_jnt");
  const std::int32_t head = rig.joint("Head_jnt");
  MeshBuilder body;
  for (std::size_t j = 0; j < rig.parents.size(); ++j) {
    const std::int32_t parent = rig.parents[j];
    const std::string& name = rig.jointNames[j];
    if (parent < 0 || parent == root || carriesNoBone(name)) continue;
    const glm::vec3 from = rig.position(parent), to = rig.position(static_cast<std::int32_t>(j));
    const float length = glm::length(to - from);
    if (length < 1e-4f) continue;
    const float halfThickness = isTorso(name) ? 0.12f : std::clamp(0.2f * length, 0.02f, 0.06f);
    body.addBone(from, to, halfThickness, static_cast<std::uint8_t>(parent));
  }
  body.closeSubMesh("Body");
  const std::size_t headFirst = body.vertexCount();
  const glm::vec3 headCentre = rig.position(head) + glm::vec3(0, 0.08f, 0);
  body.addBox(headCentre, {glm::vec3(0.08f, 0, 0), glm::vec3(0, 0.11f, 0), glm::vec3(0, 0, 0.09f)},
              static_cast<std::uint8_t>(head));
  std::vector<std::size_t> eyeFirst;
  for (const char* eye : {"LeftEye_jnt", "RightEye_jnt"}) {
    const std::int32_t joint = rig.joint(eye);
    eyeFirst.push_back(body.vertexCount());
    body.addBox(rig.position(joint), {glm::vec3(0.012f, 0, 0), glm::vec3(0, 0.012f, 0), glm::vec3(0, 0, 0.012f)},
                static_cast<std::uint8_t>(joint));
  }
  body.closeSubMesh("Head");
  const std::size_t headEnd = body.vertexCount();

  MeshBuilder hair;
  hair.addBox(headCentre + glm::vec3(0, 0.1f, -0.01f),
              {glm::vec3(0.085f, 0, 0), glm::vec3(0, 0.03f, 0), glm::vec3(0, 0, 0.095f)}, static_cast<std::uint8_t>(head));
  hair.closeSubMesh("Hair");

  // Materials with small textures.
  writer.addImage(checkerPng(8, {224, 182, 150, 255}, {200, 160, 130, 255}), "image/png", "skin");
  writer.addImage(checkerPng(8, {92, 58, 34, 255}, {70, 44, 26, 255}), "image/png", "hair");
  document["samplers"] = {{{"magFilter", 9729}, {"minFilter", 9729}}};
  for (auto& texture : document["textures"]) texture["sampler"] = 0;
  document["materials"] = {
      {{"name", "skin_mat"},
       {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}, {"metallicFactor", 0.0}, {"roughnessFactor", 0.8}}}},
      {{"name", "hair_mat"},
       {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 1}}}, {"metallicFactor", 0.0}, {"roughnessFactor", 0.9}}}}};

  // Facial morph targets on the body, named after the rig's face channels and in their
  // order: the jaw drops the chin, a closed eye sinks its whole box, the lids move the
  // eye box's upper or lower corners.
  const float chin = headCentre.y - 0.05f;
  std::vector<SparseDeltas> targets = {
      morphDeltas(body, headFirst, eyeFirst[0], {0, -0.03f, 0}, [chin](const glm::vec3& p) { return p.y <= chin; }),
      morphDeltas(body, eyeFirst[0], eyeFirst[1], {0, -0.004f, 0}, everyVertex),
      morphDeltas(body, eyeFirst[1], headEnd, {0, -0.004f, 0}, everyVertex),
  };
  addEyelidTargets(targets, body, eyeFirst[0], eyeFirst[1], rig.position(rig.joint("LeftEye_jnt")));
  addEyelidTargets(targets, body, eyeFirst[1], headEnd, rig.position(rig.joint("RightEye_jnt")));
  if (targets.size() != rig.floatNames.size()) throw std::logic_error("a face channel without its morph target");
  // Positions, normals and deltas are stored quantized, the deltas sparse.
  const PositionBox box = positionBox({&body, &hair});
  const float extent = deltaExtent(targets);
  declareMeshQuantization(writer, box, extent);
  nlohmann::json targetList = nlohmann::json::array();
  for (const auto& target : targets)
    targetList.push_back({{"POSITION", addSparseDeltas(writer, body.vertexCount(), target, extent)}});

  nlohmann::json bodyMesh = {
      {"name", "Body"},
      {"primitives",
       {{{"attributes", quantizedAttributes(writer, body, box)},
         {"indices", addIndices(writer, body)},
         {"material", 0},
         {"targets", targetList}}}},
      {"weights", std::vector<double>(targets.size(), 0.0)}};
  bodyMesh["extras"]["targetNames"] = rig.floatNames;
  bodyMesh["extras"][kVendorKey] = vendorMetadata(body);
  nlohmann::json hairMesh = {{"name", "Hair"},
                             {"primitives",
                              {{{"attributes", quantizedAttributes(writer, hair, box)},
                                {"indices", addIndices(writer, hair)},
                                {"material", 1}}}}};
  hairMesh["extras"][kVendorKey] = vendorMetadata(hair);
  writer.addMesh(bodyMesh);
  writer.addMesh(hairMesh);

  // One skin over every joint, its inverse bind matrices from the rest pose.
  std::vector<float> inverseBind;
  std::vector<int> jointNodes;
  for (std::size_t j = 0; j < rig.restCharacter.size(); ++j) {
    const glm::mat4 inverse = glm::inverse(rig.restCharacter[j]);
    const float* values = glm::value_ptr(inverse);
    inverseBind.insert(inverseBind.end(), values, values + 16);
    jointNodes.push_back(static_cast<int>(j));
  }
  const int ibm = writer.addAccessor(inverseBind, kGltfFloat, "MAT4", 16);
  writer.addSkin({{"name", "rig"}, {"joints", jointNodes}, {"inverseBindMatrices", ibm}, {"skeleton", root}});
  // Lower-case names sort after the skeleton's root, which stays the model's root node.
  const int bodyNode = writer.addNode({{"name", "body_mesh"}, {"mesh", 0}, {"skin", 0}});
  const int hairNode = writer.addNode({{"name", "hair_mesh"}, {"mesh", 1}, {"skin", 0}});
  writer.addScene({root, bodyNode, hairNode});
  return writer.bytes();
}
