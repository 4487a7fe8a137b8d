#include "humanoid_model.h"

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "textures.h"
#include "testkit/glb_writer.h"

namespace {

constexpr int kFloat = 5126;
constexpr int kUnsignedByte = 5121;
constexpr int kUnsignedShort = 5123;
constexpr const char* kVendorKey = "KYX_avatar";

// The vertices of one primitive, with the vertex ranges of its sub-meshes.
struct MeshBuilder {
  std::vector<float> positions, normals, uvs, weights;
  std::vector<std::uint8_t> joints;
  std::vector<std::uint16_t> indices;
  nlohmann::json subMeshes = nlohmann::json::array();

  std::size_t vertexCount() const { return positions.size() / 3; }

  // A box around centre with the three half axes, every vertex bound to one joint.
  void addBox(const glm::vec3& centre, const std::array<glm::vec3, 3>& axes, std::uint8_t joint) {
    for (int axis = 0; axis < 3; ++axis)
      for (float side : {1.0f, -1.0f}) {
        const glm::vec3 normal = glm::normalize(side * axes[static_cast<std::size_t>(axis)]);
        const glm::vec3 faceCentre = centre + side * axes[static_cast<std::size_t>(axis)];
        const glm::vec3 u = axes[static_cast<std::size_t>((axis + 1) % 3)];
        const glm::vec3 v = axes[static_cast<std::size_t>((axis + 2) % 3)];
        const std::array<glm::vec3, 4> corners = {faceCentre - u - v, faceCentre + u - v, faceCentre + u + v,
                                                  faceCentre - u + v};
        const auto first = static_cast<std::uint16_t>(vertexCount());
        const std::array<float, 8> faceUvs = {0, 1, 1, 1, 1, 0, 0, 0};
        for (std::size_t k = 0; k < 4; ++k) {
          positions.insert(positions.end(), {corners[k].x, corners[k].y, corners[k].z});
          normals.insert(normals.end(), {normal.x, normal.y, normal.z});
          uvs.insert(uvs.end(), {faceUvs[2 * k], faceUvs[2 * k + 1]});
          joints.insert(joints.end(), {joint, 0, 0, 0});
          weights.insert(weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});
        }
        // Counter-clockwise seen from outside.
        const bool outward = glm::dot(glm::cross(corners[1] - corners[0], corners[2] - corners[0]), normal) > 0;
        const std::array<std::uint16_t, 6> quad =
            outward ? std::array<std::uint16_t, 6>{0, 1, 2, 0, 2, 3} : std::array<std::uint16_t, 6>{0, 2, 1, 0, 3, 2};
        for (std::uint16_t corner : quad) indices.push_back(static_cast<std::uint16_t>(first + corner));
      }
  }

  // A box along the bone from a to b, of the given half thickness.
  void addBone(const glm::vec3& a, const glm::vec3& b, float halfThickness, std::uint8_t joint) {
    const glm::vec3 along = 0.5f * (b - a);
    const glm::vec3 direction = glm::normalize(along);
    const glm::vec3 helper = std::abs(direction.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 u = glm::normalize(glm::cross(direction, helper)) * halfThickness;
    const glm::vec3 v = glm::normalize(glm::cross(direction, u)) * halfThickness;
    addBox(a + along, {along, u, v}, joint);
  }

  // Closes the sub-mesh that holds the vertices and indices added since the last one.
  void closeSubMesh(const std::string& materialName) {
    std::size_t firstVertex = 0, firstIndex = 0;
    if (!subMeshes.empty()) {
      const auto& last = subMeshes.back();
      firstVertex = last["vertexStart"].get<std::size_t>() + last["vertexCount"].get<std::size_t>();
      firstIndex = last["indexStart"].get<std::size_t>() + last["indexCount"].get<std::size_t>();
    }
    glm::vec3 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    for (std::size_t v = firstVertex; v < vertexCount(); ++v) {
      const glm::vec3 p(positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]);
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
    subMeshes.push_back({{"materialName", materialName},
                         {"indexStart", firstIndex},
                         {"indexCount", indices.size() - firstIndex},
                         {"vertexStart", firstVertex},
                         {"vertexCount", vertexCount() - firstVertex},
                         {"minUVValues", {0, 0}},
                         {"maxUVValues", {1, 1}},
                         {"minValues", {low.x, low.y, low.z}},
                         {"maxValues", {high.x, high.y, high.z}}});
  }
};

template <class T>
int addAccessor(testkit::GlbWriter& writer, const std::vector<T>& values, int componentType, const char* type,
                std::size_t components) {
  return writer.addAccessor(values, componentType, type, components);
}

// POSITION-like accessors carry their bounds.
int addVec3WithBounds(testkit::GlbWriter& writer, const std::vector<float>& values) {
  const int accessor = addAccessor(writer, values, kFloat, "VEC3", 3);
  std::array<float, 3> low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::max()};
  std::array<float, 3> high{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::lowest()};
  for (std::size_t i = 0; i < values.size(); ++i) {
    low[i % 3] = std::min(low[i % 3], values[i]);
    high[i % 3] = std::max(high[i % 3], values[i]);
  }
  auto& entry = writer.document()["accessors"][static_cast<std::size_t>(accessor)];
  entry["min"] = low;
  entry["max"] = high;
  return accessor;
}

nlohmann::json attributes(testkit::GlbWriter& writer, const MeshBuilder& mesh) {
  return {{"POSITION", addVec3WithBounds(writer, mesh.positions)},
          {"NORMAL", addAccessor(writer, mesh.normals, kFloat, "VEC3", 3)},
          {"TEXCOORD_0", addAccessor(writer, mesh.uvs, kFloat, "VEC2", 2)},
          {"JOINTS_0", addAccessor(writer, mesh.joints, kUnsignedByte, "VEC4", 4)},
          {"WEIGHTS_0", addAccessor(writer, mesh.weights, kFloat, "VEC4", 4)}};
}

// Moves the vertices from first to end by delta; every other vertex stays.
std::vector<float> morphDeltas(const MeshBuilder& mesh, std::size_t first, std::size_t end, const glm::vec3& delta,
                               float belowY = std::numeric_limits<float>::max()) {
  std::vector<float> deltas(mesh.positions.size(), 0.0f);
  for (std::size_t v = first; v < end; ++v) {
    if (mesh.positions[3 * v + 1] > belowY) continue;
    deltas[3 * v] = delta.x;
    deltas[3 * v + 1] = delta.y;
    deltas[3 * v + 2] = delta.z;
  }
  return deltas;
}

nlohmann::json vendorMetadata(const MeshBuilder& mesh) {
  return {{"lod", 0}, {"style", 0}, {"manifestations", {0}}, {"views", {0, 1}}, {"submesh", mesh.subMeshes}};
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
  for (const char* eye : {"LeftEye_jnt", "RightEye_jnt"}) {
    const std::int32_t joint = rig.joint(eye);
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

  // Facial morph targets on the body, named after the rig's face channels.
  const float chin = headCentre.y - 0.05f;
  const std::vector<std::vector<float>> targets = {
      morphDeltas(body, headFirst, headFirst + 24, {0, -0.03f, 0}, chin),
      morphDeltas(body, headFirst + 24, headFirst + 48, {0, -0.004f, 0}),
      morphDeltas(body, headFirst + 48, headEnd, {0, -0.004f, 0}),
  };
  nlohmann::json targetList = nlohmann::json::array();
  for (const auto& deltas : targets) targetList.push_back({{"POSITION", addVec3WithBounds(writer, deltas)}});

  nlohmann::json bodyMesh = {
      {"name", "Body"},
      {"primitives",
       {{{"attributes", attributes(writer, body)},
         {"indices", addAccessor(writer, body.indices, kUnsignedShort, "SCALAR", 1)},
         {"material", 0},
         {"targets", targetList}}}},
      {"weights", {0.0, 0.0, 0.0}}};
  bodyMesh["extras"]["targetNames"] = {"face_jawDrop", "face_eyesClosed_L", "face_eyesClosed_R"};
  bodyMesh["extras"][kVendorKey] = vendorMetadata(body);
  nlohmann::json hairMesh = {{"name", "Hair"},
                             {"primitives",
                              {{{"attributes", attributes(writer, hair)},
                                {"indices", addAccessor(writer, hair.indices, kUnsignedShort, "SCALAR", 1)},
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
  const int ibm = addAccessor(writer, inverseBind, kFloat, "MAT4", 16);
  writer.addSkin({{"name", "rig"}, {"joints", jointNodes}, {"inverseBindMatrices", ibm}, {"skeleton", root}});
  // Lower-case names sort after the skeleton's root, which stays the model's root node.
  const int bodyNode = writer.addNode({{"name", "body_mesh"}, {"mesh", 0}, {"skin", 0}});
  const int hairNode = writer.addNode({{"name", "hair_mesh"}, {"mesh", 1}, {"skin", 0}});
  writer.addScene({root, bodyNode, hairNode});
  return writer.bytes();
}
