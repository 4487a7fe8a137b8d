#include "body_model.h"

#include <Eigen/Geometry>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

namespace body_models {
namespace {

using nlohmann::json;
using Eigen::Matrix3f;
using Eigen::Quaternionf;
using Eigen::Vector3f;

// Rest frames of the joints, as columns (local x, y, z) in world axes (x left of a
// model facing +z, y up). The torso and head frames point x up, so that the root's
// rx turns about the vertical; the right limbs mirror the left ones, so that one
// parameter value gives mirrored poses on both sides.
//
// A joint turns by rz, then ry, then rx about its frame's axes, so its arm loses a
// degree of freedom when it points along the frame's z (ry at a quarter turn). The
// upper arms' frames are therefore turned an eighth of a turn about the bone: their
// z lies on the line from up-and-forward to down-and-back, well away from an arm
// hanging down or reaching forward, up or sideways; the lost freedom is left to arms
// raised halfway forward or lowered halfway behind the back.
enum class Frame { World, Torso, LeftArm, RightArm, LeftUpperArm, RightUpperArm, LeftLeg, RightLeg };

Matrix3f frameMatrix(Frame frame) {
  const Matrix3f upperArmTurn = Eigen::AngleAxisf(static_cast<float>(M_PI) / 4.0f, Vector3f::UnitX()).toRotationMatrix();
  Matrix3f m;
  switch (frame) {
    case Frame::World: m.setIdentity(); break;
    case Frame::Torso: m << 0, 0, 1, 1, 0, 0, 0, 1, 0; break;
    case Frame::LeftArm: m << 1, 0, 0, 0, 0, 1, 0, -1, 0; break;
    case Frame::RightArm: m << 1, 0, 0, 0, 0, -1, 0, 1, 0; break;
    case Frame::LeftUpperArm: m = frameMatrix(Frame::LeftArm) * upperArmTurn; break;
    case Frame::RightUpperArm: m = frameMatrix(Frame::RightArm) * upperArmTurn; break;
    case Frame::LeftLeg: m << 0, 0, 1, -1, 0, 0, 0, -1, 0; break;
    case Frame::RightLeg: m << 0, 0, 1, 1, 0, 0, 0, 1, 0; break;
  }
  return m;
}

// Each model has proportions of its own.
float proportion(Model model) { return model == Model::Cobalt ? 1.02f : model == Model::Mira ? 0.97f : 1.0f; }

// Height of the ankles above the floor, centimetres: the tracker's foot markers
// sit this far down the shin from the ankle.
constexpr float kAnkleHeight = 5.0f;

struct JointDef {
  std::string name;
  int parent;
  Vector3f position;  // world rest position, centimetres
  Frame frame;
};

std::vector<JointDef> joints(Model model) {
  const std::string scap = model == Model::Mira ? "b_" : "p_";
  // The world joint stands on the floor and carries the root's translation and the
  // global scale, so that scaling grows the body from the feet.
  std::vector<JointDef> j = {
      {"b_world", -1, {0, 0, 0}, Frame::World},       {"b_root", 0, {0, 95, 0}, Frame::Torso},
      {"b_spine0", 1, {0, 100, 0}, Frame::Torso},     {"b_spine1", 2, {0, 112, 0}, Frame::Torso},
      {"b_spine2", 3, {0, 124, 0}, Frame::Torso},     {"b_spine3", 4, {0, 136, 0}, Frame::Torso},
      {"b_neck0", 5, {0, 148, 0}, Frame::Torso},      {"b_head", 6, {0, 158, 0}, Frame::Torso},
  };
  for (int side : {1, -1}) {
    const std::string s = side > 0 ? "l" : "r";
    const float x = static_cast<float>(side);
    const Frame arm = side > 0 ? Frame::LeftArm : Frame::RightArm;
    const Frame upperArm = side > 0 ? Frame::LeftUpperArm : Frame::RightUpperArm;
    const int base = static_cast<int>(j.size());
    j.push_back({"b_" + s + "_shoulder", 5, {x * 3, 142, 0}, arm});
    j.push_back({scap + s + "_scap", base, {x * 10, 143, -2}, arm});
    j.push_back({"b_" + s + "_arm", base + 1, {x * 19, 143, 0}, upperArm});
    j.push_back({"b_" + s + "_forearm", base + 2, {x * 50, 143, 0}, arm});
    j.push_back({"b_" + s + "_wrist_twist", base + 3, {x * 63.5f, 143, 0}, arm});
    j.push_back({"b_" + s + "_wrist", base + 4, {x * 77, 143, 0}, arm});
  }
  const float size = proportion(model);
  for (JointDef& d : j) d.position *= size;
  // The legs follow the proportions, but the ankles stand kAnkleHeight above the
  // floor in every model, so that the feet rest on it.
  for (int side : {1, -1}) {
    const std::string s = side > 0 ? "l" : "r";
    const float x = static_cast<float>(side);
    const Frame leg = side > 0 ? Frame::LeftLeg : Frame::RightLeg;
    const int base = static_cast<int>(j.size());
    j.push_back({"b_" + s + "_upleg", 1, Vector3f(x * 9, 92, 0) * size, leg});
    j.push_back({"b_" + s + "_leg", base, Vector3f(x * 9, 50, 0) * size, leg});
    j.push_back({"b_" + s + "_foot_twist", base + 1, {x * 9 * size, kAnkleHeight, 0}, leg});
  }
  return j;
}

struct Term {
  std::string joint;
  std::string channel;
  float coefficient;
};
struct ParamDef {
  std::string name;
  std::vector<Term> terms;
  float minimum = -std::numeric_limits<float>::infinity();
  float maximum = std::numeric_limits<float>::infinity();
};

ParamDef rot(std::string name, std::string joint, std::string channel, float lo, float hi) {
  return {std::move(name), {{std::move(joint), std::move(channel), 1.0f}}, lo, hi};
}

// Seven arm parameters in the order the tracker's arm blocks expect.
std::vector<ParamDef> armBlock(const std::string& s) {
  return {rot(s + "_shoulder_ry", "b_" + s + "_shoulder", "ry", -0.4f, 0.2f),
          rot(s + "_shoulder_rz", "b_" + s + "_shoulder", "rz", -0.3f, 0.3f),
          rot(s + "_arm_rx", "b_" + s + "_arm", "rx", -1.2f, 1.2f),
          rot(s + "_arm_ry", "b_" + s + "_arm", "ry", -1.3f, 1.3f),
          rot(s + "_arm_rz", "b_" + s + "_arm", "rz", -1.9f, 1.7f),
          rot(s + "_forearm_rz", "b_" + s + "_forearm", "rz", -2.4f, 0.05f),
          rot(s + "_wrist_twist_rx", "b_" + s + "_wrist_twist", "rx", -1.6f, 1.6f)};
}

std::vector<ParamDef> legParams(const std::string& s) {
  return {rot(s + "_upleg_rx", "b_" + s + "_upleg", "rx", -0.7f, 0.7f),
          rot(s + "_upleg_ry", "b_" + s + "_upleg", "ry", -0.8f, 0.4f),
          rot(s + "_upleg_rz", "b_" + s + "_upleg", "rz", -2.2f, 0.6f),
          rot(s + "_leg_rz", "b_" + s + "_leg", "rz", 0.0f, 2.4f),
          rot(s + "_talocrural_rz", "b_" + s + "_foot_twist", "rz", -0.7f, 0.7f)};
}

std::vector<ParamDef> parameters(Model model) {
  const bool simple = model == Model::Supersimple;
  const std::string scap = model == Model::Mira ? "b_" : "p_";
  auto scapParam = [&](const std::string& s) { return rot(s + "_scap_rz", scap + s + "_scap", "rz", -0.2f, 0.2f); };
  std::vector<ParamDef> p = {
      // Root translation in steps of 10 cm.
      {"root_tx", {{"b_world", "tx", 10.0f}}},
      {"root_ty", {{"b_world", "ty", 10.0f}}},
      {"root_tz", {{"b_world", "tz", 10.0f}}},
      {"root_rx", {{"b_root", "rx", 1.0f}}},
      rot("root_ry", "b_root", "ry", -0.6f, 0.6f),
      rot("root_rz", "b_root", "rz", -0.7f, 1.6f),
      rot(simple ? "torso_twist" : "spine_twist0", "b_spine0", "rx", -0.5f, 0.5f),
      rot(simple ? "torso_lean" : "spine_lean0", "b_spine0", "ry", -0.4f, 0.4f),
      rot(simple ? "torso_bend" : "spine_bend0", "b_spine0", "rz", -0.4f, 0.8f),
      rot("spine_bend1", "b_spine1", "rz", -0.3f, 0.6f),
  };
  auto add = [&](std::vector<ParamDef> more) { p.insert(p.end(), more.begin(), more.end()); };
  if (simple) {
    add({rot("spine_bend2", "b_spine2", "rz", -0.3f, 0.6f), rot("spine_bend3", "b_spine3", "rz", -0.3f, 0.5f),
         rot("neck_bend", "b_neck0", "rz", -0.6f, 0.8f)});
  } else {
    add({rot("spine_lean1", "b_spine1", "ry", -0.3f, 0.3f), rot("spine_bend2", "b_spine2", "rz", -0.3f, 0.6f),
         rot("spine_bend3", "b_spine3", "rz", -0.3f, 0.5f), rot("spine_twist3", "b_spine3", "rx", -0.4f, 0.4f),
         rot("neck_bend", "b_neck0", "rz", -0.6f, 0.8f), rot("neck_twist", "b_neck0", "rx", -0.8f, 0.8f)});
  }
  add({rot("head_twist", "b_head", "rx", -0.9f, 0.9f), rot("head_lean", "b_head", "ry", -0.5f, 0.5f),
       rot("head_bend", "b_head", "rz", -0.7f, 0.7f)});
  add(armBlock("r"));  // at 16 (supersimple) or 19
  add({scapParam("r"), scapParam("l"), rot("r_wrist_rz", "b_r_wrist", "rz", -1.2f, 1.2f),
       rot("l_wrist_rz", "b_l_wrist", "rz", -1.2f, 1.2f), rot("spine_twist1", "b_spine1", "rx", -0.4f, 0.4f)});
  add(armBlock("l"));  // at 28 or 31
  add(legParams("l"));
  add(legParams("r"));
  add({rot("r_wrist_ry", "b_r_wrist", "ry", -0.6f, 0.6f), rot("l_wrist_ry", "b_l_wrist", "ry", -0.6f, 0.6f)});
  // Scales: the global one as a power of two, the arm segments in steps of 10 cm.
  add({{"scale_global", {{"b_world", "sc", 1.0f}}, -1.0f, 1.0f},
       {"scale_shoulderwidth", {{"b_l_arm", "tx", 10.0f}, {"b_r_arm", "tx", -10.0f}}, -2.0f, 2.0f},
       {"scale_arms", {{"b_l_forearm", "tx", 10.0f}, {"b_r_forearm", "tx", -10.0f}}, -2.0f, 2.0f},
       {"scale_forearms",
        {{"b_l_wrist_twist", "tx", 5.0f}, {"b_l_wrist", "tx", 5.0f}, {"b_r_wrist_twist", "tx", -5.0f}, {"b_r_wrist", "tx", -5.0f}},
        -2.0f,
        2.0f}});
  return p;
}

json quaternionJson(const Quaternionf& q) { return {q.x(), q.y(), q.z(), q.w()}; }

template <typename T>
std::vector<uint8_t> bytesOf(const std::vector<T>& v) {
  const auto* b = reinterpret_cast<const uint8_t*>(v.data());
  return {b, b + v.size() * sizeof(T)};
}

}  // namespace

std::vector<std::string> parameterNames(Model model) {
  std::vector<std::string> names;
  for (const ParamDef& p : parameters(model)) names.push_back(p.name);
  return names;
}

testkit::GlbWriter writeBodyModel(Model model) {
  testkit::GlbWriter w;
  const std::vector<JointDef> defs = joints(model);
  auto typed = [](const char* type, json extra = json::object()) {
    extra["type"] = type;
    return json{{"extensions", {{"QVX_kinetra", extra}}}};
  };
  std::vector<int> nodes;
  for (const JointDef& d : defs) {
    const Matrix3f frame = frameMatrix(d.frame);
    Matrix3f parentFrame = Matrix3f::Identity();
    Vector3f parentPosition = Vector3f::Zero();
    if (d.parent >= 0) {
      parentFrame = frameMatrix(defs[static_cast<size_t>(d.parent)].frame);
      parentPosition = defs[static_cast<size_t>(d.parent)].position;
    }
    const Vector3f offset = parentFrame.transpose() * (d.position - parentPosition) / 100.0f;
    json node = typed("skeleton_joint");
    node["name"] = d.name;
    node["translation"] = {offset.x(), offset.y(), offset.z()};
    node["rotation"] = quaternionJson(Quaternionf(parentFrame.transpose() * frame).normalized());
    nodes.push_back(w.addNode(node));
    if (d.parent >= 0) w.addChild(nodes[static_cast<size_t>(d.parent)], nodes.back());
  }
  auto jointNode = [&](const std::string& name) {
    for (size_t i = 0; i < defs.size(); ++i)
      if (defs[i].name == name) return nodes[i];
    return -1;
  };
  // Capsules run along the joint's local x; those of the right limbs and of
  // downward bones are turned to follow the bone.
  const Quaternionf reversed(0, 0, 0, 1);  // half a turn about z
  struct CapsuleDef {
    const char* joint;
    float length;
    float radius;
    bool reverse;
  } capsules[] = {{"b_spine0", 36, 13, false},     {"b_l_arm", 28, 4.5f, false}, {"b_r_arm", 28, 4.5f, true},
                  {"b_l_forearm", 24, 4, false},   {"b_r_forearm", 24, 4, true}, {"b_l_upleg", 40, 7, false},
                  {"b_r_upleg", 40, 7, true},      {"b_l_leg", 40, 5.5f, false}, {"b_r_leg", 40, 5.5f, true},
                  {"b_head", 18, 9, false}};
  for (const CapsuleDef& c : capsules) {
    const float size = proportion(model);
    json node = typed("collision_capsule", {{"length", c.length * size}, {"radius", {c.radius * size, c.radius * size}}});
    node["name"] = std::string(c.joint) + "_capsule";
    if (c.reverse) node["rotation"] = quaternionJson(reversed);
    w.addChild(jointNode(c.joint), w.addNode(node));
  }

  // A small skinned mesh: one quad around each joint, bound to it alone.
  std::vector<float> positions;
  std::vector<uint16_t> jointIds;
  std::vector<float> weights;
  std::vector<uint16_t> indices;
  for (size_t i = 0; i < defs.size(); ++i) {
    const Vector3f p = defs[i].position / 100.0f;
    const auto first = static_cast<uint16_t>(positions.size() / 3);
    for (const Vector3f& corner : {Vector3f(-0.02f, -0.02f, 0), Vector3f(0.02f, -0.02f, 0), Vector3f(0.02f, 0.02f, 0),
                                   Vector3f(-0.02f, 0.02f, 0)}) {
      const Vector3f v = p + corner;
      positions.insert(positions.end(), {v.x(), v.y(), v.z()});
      jointIds.insert(jointIds.end(), {static_cast<uint16_t>(i), 0, 0, 0});
      weights.insert(weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});
    }
    indices.insert(indices.end(), {first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2), first,
                                   static_cast<uint16_t>(first + 2), static_cast<uint16_t>(first + 3)});
  }
  json attributes;
  attributes["POSITION"] = w.addAccessor(positions, 5126, "VEC3", 3);
  attributes["JOINTS_0"] = w.addAccessor(jointIds, 5123, "VEC4", 4);
  attributes["WEIGHTS_0"] = w.addAccessor(weights, 5126, "VEC4", 4);
  const int indexAccessor = w.addAccessor(indices, 5123, "SCALAR", 1);
  const int mesh = w.addMesh({{"primitives", {{{"attributes", attributes}, {"indices", indexAccessor}}}}});
  const int skin = w.addSkin({{"joints", nodes}});
  const int meshNode = w.addNode({{"name", "body_mesh"}, {"mesh", mesh}, {"skin", skin}});
  w.addScene({nodes[0], meshNode});

  const std::vector<ParamDef> params = parameters(model);
  json transform{{"parameters", json::array()}, {"joints", json::object()}};
  json limits = json::array();
  json rigid = json::array();
  json scale = json::array();
  for (const ParamDef& p : params) {
    transform["parameters"].push_back(p.name);
    for (const Term& t : p.terms) transform["joints"][t.joint][t.channel][p.name] = t.coefficient;
    if (std::isfinite(p.minimum))
      limits.push_back({{"type", "minmax"}, {"parameter", p.name}, {"limits", {p.minimum, p.maximum}}, {"weight", 1.0}});
    if (p.name.rfind("root_", 0) == 0) rigid.push_back(p.name);
    if (p.name.rfind("scale_", 0) == 0) scale.push_back(p.name);
  }
  w.document()["extensions"]["QVX_kinetra"] = {{"fps", 90.0},
                                               {"transform", transform},
                                               {"parameterSet", {{"rigid", rigid}, {"scale", scale}}},
                                               {"parameterLimits", limits}};
  w.document()["extensionsUsed"] = {"QVX_kinetra"};
  return w;
}

}  // namespace body_models
