/*
 * Writes a three-joint arm with a skinned mesh into a GLB writer and returns the writer with the
 * indices tests need. Each add call returns an index that later calls refer to, so nodes come
 * before their links, accessors before the mesh, and mesh and skin before the node that uses them.
 * The kinematics data sits in an extension, partly on the nodes and partly on the document.
 */
#include "test_glb.h"

#include <cstdint>
#include <vector>

namespace kinetra::testing {

using nlohmann::json;

ArmGlb makeArmGlb(int jointBits, bool twoSets) {
  ArmGlb glb;
  testkit::GlbWriter& w = glb.writer;
  // Wraps the properties in the node extension and adds the type. The argument is a copy, so the
  // caller's object is not changed.
  auto typed = [](const char* type, json extra = json::object()) {
    extra["type"] = type;
    return json{{"extensions", {{"QVX_kinetra", extra}}}};
  };
  json shoulder = typed("skeleton_joint");
  shoulder["name"] = "shoulder";
  json elbow = typed("skeleton_joint");
  elbow["name"] = "elbow";
  elbow["translation"] = {0.3, 0, 0};
  json wrist = typed("skeleton_joint");
  wrist["name"] = "wrist";
  wrist["translation"] = {0.25, 0, 0};
  // glTF stores quaternions as x, y, z, w. With z = sin(22.5 degrees) this is a 45 degree turn
  // around z.
  wrist["rotation"] = {0, 0, 0.3826834, 0.9238795};
  json capsule = typed("collision_capsule", {{"length", 20.0}, {"radius", {{4.0, 3.0}}}});
  capsule["name"] = "forearm_capsule";
  capsule["translation"] = {0.01, 0, 0};
  json locator = typed("locator", {{"weight", 0.5}, {"limitWeight", {{1, 1, 0}}}, {"locked", {1, 0, 1}}});
  locator["name"] = "palm";
  locator["translation"] = {0.1085, 0.11, 0};

  const int shoulderNode = w.addNode(shoulder);
  const int elbowNode = w.addNode(elbow);
  glb.wristNode = w.addNode(wrist);
  const int capsuleNode = w.addNode(capsule);
  const int locatorNode = w.addNode(locator);
  w.addChild(shoulderNode, elbowNode);
  w.addChild(elbowNode, glb.wristNode);
  w.addChild(elbowNode, capsuleNode);
  w.addChild(glb.wristNode, locatorNode);

  const std::vector<float> positions{0, 0, 0, 0.3f, 0, 0, 0.55f, 0, 0, 0.3f, 0.1f, 0};
  const std::vector<float> normals{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  const std::vector<uint16_t> indices{0, 1, 3, 1, 2, 3};
  // Four slots per vertex, numbered by position in the skin's joint list and not by node. The
  // second vertex is bound to joint 1 with 0.7 and joint 2 with 0.3; its other slots have weight
  // 0.
  const std::vector<uint16_t> joints0{0, 1, 0, 0, 1, 2, 0, 0, 2, 1, 0, 0, 1, 0, 0, 0};
  const std::vector<float> weights0{0.5f, 0.5f, 0, 0, 0.7f, 0.3f, 0, 0, 1, 0, 0, 0, 0.6f, 0.2f, 0, 0};
  json attributes;
  glb.positions = w.addAccessor(positions, 5126, "VEC3", 3);
  attributes["POSITION"] = glb.positions;
  attributes["NORMAL"] = w.addAccessor(normals, 5126, "VEC3", 3);
  // A value other than 16 selects bytes. The narrowing loses nothing, as the joint numbers go up
  // to 2.
  auto addJoints = [&](const std::vector<uint16_t>& joints) {
    if (jointBits == 16) return w.addAccessor(joints, 5123, "VEC4", 4);
    const std::vector<uint8_t> narrow(joints.begin(), joints.end());
    return w.addAccessor(narrow, 5121, "VEC4", 4);
  };
  attributes["JOINTS_0"] = addJoints(joints0);
  attributes["WEIGHTS_0"] = w.addAccessor(weights0, 5126, "VEC4", 4);
  if (twoSets) {
    // The second set ties each vertex to the wrist with four slots of 0.125, which adds 0.5 to its
    // total weight.
    attributes["JOINTS_1"] = addJoints(std::vector<uint16_t>(16, 2));
    attributes["WEIGHTS_1"] = w.addAccessor(std::vector<float>(16, 0.125f), 5126, "VEC4", 4);
  }
  glb.indices = w.addAccessor(indices, 5123, "SCALAR", 1);
  const int mesh = w.addMesh({{"primitives", {{{"attributes", attributes}, {"indices", glb.indices}}}}});
  const int skin = w.addSkin({{"joints", {shoulderNode, elbowNode, glb.wristNode}}});
  glb.meshNode = w.addNode({{"name", "body_mesh"}, {"mesh", mesh}, {"skin", skin}});
  // Only roots are listed; elbow, wrist, capsule and locator are reached through the shoulder.
  w.addScene({shoulderNode, glb.meshNode});

  // The parameter names have to agree across the transform, the set, the rest pose and the limit,
  // since they are the link between them.
  w.document()["extensions"]["QVX_kinetra"] = json::parse(R"({
    "fps": 120.0,
    "transform": {"parameters": ["shoulder_rz", "elbow_rz", "wrist_rx"],
                  "joints": {"shoulder": {"rz": {"shoulder_rz": 1}}, "elbow": {"rz": {"elbow_rz": 1}},
                             "wrist": {"rx": {"wrist_rx": 1}}}},
    "parameterSet": {"arm": ["shoulder_rz", "elbow_rz"]},
    "poseConstraints": {"rest": {"elbow_rz": 0.25}},
    "parameterLimits": [{"type": "minmax", "parameter": "elbow_rz", "limits": [[-2, 0.1]], "weight": 1}]
  })");
  w.document()["extensionsUsed"] = {"QVX_kinetra"};
  return glb;
}

}  // namespace kinetra::testing
