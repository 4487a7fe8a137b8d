#include "rtrig_package.h"

#include <flatbuffers/flatbuffers.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <utility>

#include "animation/animation_assets_generated.h"

namespace {

namespace fb = animation::fb;
using nlohmann::json;

// The runtime-rig joints the graph reads, on the avatar joints they stand for.
const std::map<std::string, std::string>& avatarCounterparts() {
  static const std::map<std::string, std::string> counterparts = {
      {"RTRig_Root", "Root_jnt"},
      {"RTRig_Pelvis", "Hips_jnt"},
      {"RTRig_SpineStart", "SpineLower_jnt"},
      {"RTRig_Chest", "Chest_jnt"},
      {"RTRig_Neck", "Neck_jnt"},
      {"RTRig_Head", "Head_jnt"},
      {"RTRig_L_Eye", "LeftEye_jnt"},
      {"RTRig_R_Eye", "RightEye_jnt"},
      {"RTRig_L_Clavicle", "LeftShoulder_jnt"},
      {"RTRig_R_Clavicle", "RightShoulder_jnt"},
      {"RTRig_L_Shoulder", "LeftArmUpper_jnt"},
      {"RTRig_R_Shoulder", "RightArmUpper_jnt"},
      {"RTRig_L_Wrist", "LeftHandWrist_jnt"},
      {"RTRig_R_Wrist", "RightHandWrist_jnt"},
      {"RTRig_L_Hip", "LeftLegUpper_jnt"},
      {"RTRig_R_Hip", "RightLegUpper_jnt"},
      {"RTRig_L_Ankle", "LeftFootAnkle_jnt"},
      {"RTRig_R_Ankle", "RightFootAnkle_jnt"},
  };
  return counterparts;
}

// Builds the graph's node and link lists.
class GraphBuilder {
 public:
  void joint(const char* type, const std::string& name, const std::string& jointName) {
    nodes_.push_back({{"type", type}, {"name", name}, {"jointName", jointName}});
  }
  void node(json description) { nodes_.push_back(std::move(description)); }
  void link(const std::string& from, const std::string& to) { links_.push_back(json::array({from, to})); }

  // A node that reads the avatar joint once everything that writes it has, its place
  // included (where a parent places it); made on first use.
  std::string reader(const std::string& avatarJoint) {
    const std::string name = "at_" + avatarJoint;
    if (readers_.insert(name).second) joint("outputJoint", name, avatarJoint);
    return name;
  }

  // The avatar joint takes the runtime-rig joint's whole transform or its rotation only,
  // keeping their rest offset.
  void follow(const std::string& rigJoint, const std::string& avatarJoint, bool whole) {
    const std::string in = "in_" + rigJoint;
    const std::string out = "out_" + avatarJoint;
    const std::string constraint = (whole ? "parent_" : "orient_") + avatarJoint;
    const std::string port = whole ? ":transform" : ":rot";
    joint("inputJoint", in, rigJoint);
    joint("outputJoint", out, avatarJoint);
    node({{"type", whole ? "parentConstraintV2" : "orientConstraintV2"}, {"name", constraint}});
    link(in + port, constraint + ":in");
    link(constraint + ":out", out + port);
  }

  // A limb the runtime rig has no middle joint for: the avatar's upper joint first takes
  // the runtime rig's start rotation (its roll with it), then IK from the runtime rig's
  // start toward its end, bent toward its pole joint, swings it from there and places the
  // middle joint; the end joint follows wholly (added before). Two outputs write the upper
  // joint; they compile in the order they are listed, the rotation's first.
  void limb(const std::string& name, const std::string& rigStart, const std::string& rigEnd, const std::string& rigPole,
            const std::string& avatarUpper, const std::string& avatarMiddle, const std::string& avatarEnd) {
    const std::string ik = "ik_" + name;
    const std::string pole = "pole_" + name;
    const std::string solved = "solved_" + avatarUpper;
    follow(rigStart, avatarUpper, false);
    joint("outputJoint", solved, avatarUpper);
    joint("outputJoint", "out_" + avatarMiddle, avatarMiddle);
    joint("inputJoint", pole, rigPole);
    node({{"type", "twoJointIKConstraintV2"}, {"name", ik}});
    link("in_" + rigStart + ":pos", ik + ":startPos");
    link("in_" + rigEnd + ":pos", ik + ":endPos");
    link(pole + ":pos", ik + ":polePos");
    link("out_" + avatarEnd + ":transform", ik + ":endTransform");
    link(ik + ":startRotTransform", solved + ":transform");
    link(ik + ":midTransform", "out_" + avatarMiddle + ":transform");
  }

  // The avatar joint on the cubic curve between two avatar joints the graph has placed,
  // at the fraction t of the way, its rotation blended between theirs and turned along
  // the curve. Tangents a third of the distance long along each end's axis keep evenly
  // spaced joints on a straight line where they are.
  void spread(const std::string& avatarStart, const std::string& avatarEnd, const std::string& avatarJoint, double t,
              const glm::vec3& axis) {
    const std::string spline = "spread_" + avatarJoint;
    joint("outputJoint", "out_" + avatarJoint, avatarJoint);
    node({{"type", "splineConstraintV2"},
          {"name", spline},
          {"t", t},
          {"tangentAxis", json::array({double(axis.x), double(axis.y), double(axis.z)})},
          {"tangentPercentOfInitialLength", 1.0 / 3.0},
          {"stable720Quats", false}});
    link(reader(avatarStart) + ":transform", spline + ":srcStart");
    link(reader(avatarEnd) + ":transform", spline + ":srcEnd");
    link(spline + ":destTransform", "out_" + avatarJoint + ":transform");
  }

  // The output joint follows the line between two input joints: it keeps its place along
  // it and turns with it, carrying the start joint's twist.
  void twist(const std::string& start, const std::string& end, const std::string& outputJoint) {
    const std::string constraint = "twist_" + outputJoint;
    joint("outputJoint", "out_" + outputJoint, outputJoint);
    node({{"type", "twistConstraintV2"}, {"name", constraint}, {"twistAtoBPercent", 0.0}});
    link("in_" + start + ":transform", constraint + ":srcStart");
    link("in_" + end + ":transform", constraint + ":srcEnd");
    link(constraint + ":destTransform", "out_" + outputJoint + ":transform");
  }

  // The channel from the runtime rig's channel of that name through the constraint.
  void channel(const std::string& name, const std::string& constraint) {
    nodes_.push_back({{"type", "inputChannel"}, {"name", "in_" + name}, {"channelName", name}});
    nodes_.push_back({{"type", "outputChannel"}, {"name", "out_" + name}, {"channelName", name}});
    link(constraint + ":out", "out_" + name + ":value");
  }

  std::string text() const {
    const json graph = {{"metadata", {{"rigGraphVersion", 2}}},
                        {"graphs", json::array({{{"type", "dataflow"}, {"nodes", nodes_}, {"links", links_}}})}};
    return graph.dump(1);
  }

 private:
  json nodes_ = json::array();
  json links_ = json::array();
  std::set<std::string> readers_;
};

fb::TransformData translationDelta(const glm::vec3& delta) {
  return fb::TransformData(0.0f, 0.0f, 0.0f, 1.0f, delta.x, delta.y, delta.z, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
}

}  // namespace

std::string runtimeRigToAvatarGraphJson() {
  GraphBuilder graph;
  graph.follow("RTRig_Root", "Root_jnt", true);
  graph.follow("RTRig_Pelvis", "Hips_jnt", true);
  // The chest stands where the runtime rig's does; the avatar's middle spine joints lie on
  // the curve from the lower spine to it, so that the runtime rig's bend between its spine
  // start and chest spreads over all four avatar joints.
  graph.follow("RTRig_SpineStart", "SpineLower_jnt", false);
  graph.follow("RTRig_Chest", "Chest_jnt", true);
  const Skeleton avatar = defaultAvatarSkeleton();
  const glm::vec3 lower = avatar.position(avatar.joint("SpineLower_jnt"));
  const glm::vec3 chest = avatar.position(avatar.joint("Chest_jnt"));
  const glm::vec3 axis = glm::normalize(
      glm::vec3(glm::inverse(avatar.restCharacter[static_cast<std::size_t>(avatar.joint("SpineLower_jnt"))]) *
                glm::vec4(chest - lower, 0.0f)));
  for (const char* middle : {"SpineMiddle_jnt", "SpineUpper_jnt"}) {
    const glm::vec3 at = avatar.position(avatar.joint(middle));
    graph.spread("SpineLower_jnt", "Chest_jnt", middle, glm::dot(at - lower, chest - lower) / glm::dot(chest - lower, chest - lower),
                 axis);
  }
  for (const char* rig : {"RTRig_Neck", "RTRig_Head", "RTRig_L_Eye", "RTRig_R_Eye", "RTRig_L_Clavicle", "RTRig_R_Clavicle"})
    graph.follow(rig, avatarCounterparts().at(rig), false);
  for (const auto& [side, avatarSide] : {std::pair<std::string, std::string>{"L", "Left"}, {"R", "Right"}}) {
    const std::string rig = "RTRig_" + side + "_";
    graph.follow(rig + "Wrist", avatarSide + "HandWrist_jnt", true);
    graph.follow(rig + "Ankle", avatarSide + "FootAnkle_jnt", true);
    // Elbows bend toward the hips, knees toward the ball of the foot.
    graph.limb("arm_" + side, rig + "Shoulder", rig + "Wrist", "RTRig_Pelvis", avatarSide + "ArmUpper_jnt",
               avatarSide + "ArmLower_jnt", avatarSide + "HandWrist_jnt");
    graph.limb("leg_" + side, rig + "Hip", rig + "Ankle", rig + "GroundBallPivot", avatarSide + "LegUpper_jnt",
               avatarSide + "LegLower_jnt", avatarSide + "FootAnkle_jnt");
  }
  // The lids copy their channels; the jaw's opening is kept within [0, 1].
  for (const char* lid : {"face_eyesClosed_L", "face_eyesClosed_R"}) {
    const std::string constraint = std::string("copy_") + lid;
    graph.node({{"type", "linearConstraintV2"}, {"name", constraint}, {"multiplier", 1.0}});
    graph.channel(lid, constraint);
    graph.link(std::string("in_") + lid + ":value", constraint + ":in");
  }
  graph.node({{"type", "mathExpressionConstraintV2"}, {"name", "clamp_jaw"}, {"expression", "clamp(x, 0.0, 1.0)"}});
  graph.channel("face_jawDrop", "clamp_jaw");
  graph.link("in_face_jawDrop:value", "clamp_jaw:var[x]");
  return graph.text();
}

std::string bodyToRuntimeRigGraphJson() {
  // The body-tracking joints, named by their joint types, on the runtime-rig joints of
  // the same types.
  static const std::pair<const char*, const char*> kWhole[] = {
      {"Root", "RTRig_Root"},           {"Hips", "RTRig_Pelvis"},          {"LeftHandWrist", "RTRig_L_Wrist"},
      {"RightHandWrist", "RTRig_R_Wrist"}, {"LeftFootAnkle", "RTRig_L_Ankle"}, {"RightFootAnkle", "RTRig_R_Ankle"}};
  static const std::pair<const char*, const char*> kTurned[] = {
      {"Chest", "RTRig_Chest"},           {"Neck", "RTRig_Neck"},
      {"Head", "RTRig_Head"},             {"LeftShoulder", "RTRig_L_Clavicle"},
      {"RightShoulder", "RTRig_R_Clavicle"}, {"LeftArmUpper", "RTRig_L_Shoulder"},
      {"RightArmUpper", "RTRig_R_Shoulder"}, {"LeftLegUpper", "RTRig_L_Hip"},
      {"RightLegUpper", "RTRig_R_Hip"}};
  GraphBuilder graph;
  for (const auto& [body, rig] : kWhole) graph.follow(body, rig, true);
  for (const auto& [body, rig] : kTurned) graph.follow(body, rig, false);
  // The runtime rig's spine start (a joint of no joint type) turns with the line from the
  // hips to the chest, so that a bend anywhere along the tracked spine places the chest.
  graph.twist("Hips", "Chest", "RTRig_SpineStart");
  return graph.text();
}

std::vector<std::uint8_t> reproportionClipAsset(const Skeleton& runtimeRig, const Skeleton& avatar) {
  // Walk the runtime rig parent first, moving each joint with a counterpart onto it; the
  // others keep their place under their (moved) parents.
  std::vector<glm::mat4> moved(runtimeRig.jointNames.size());
  std::vector<std::int32_t> joints;
  std::vector<fb::TransformData> deltas;
  for (std::size_t j = 0; j < runtimeRig.jointNames.size(); ++j) {
    const math::Transform& rest = runtimeRig.restLocal[j];
    const std::int32_t parent = runtimeRig.parents[j];
    const glm::mat4 parentMatrix = parent < 0 ? glm::mat4(1.0f) : moved[static_cast<std::size_t>(parent)];
    glm::vec3 local(rest.translation);
    const auto counterpart = avatarCounterparts().find(runtimeRig.jointNames[j]);
    if (counterpart != avatarCounterparts().end()) {
      const glm::vec3 goal = avatar.position(avatar.joint(counterpart->second));
      const glm::vec3 wanted = glm::vec3(glm::inverse(parentMatrix) * glm::vec4(goal, 1.0f));
      joints.push_back(static_cast<std::int32_t>(j));
      deltas.push_back(translationDelta(wanted - local));
      local = wanted;
    }
    moved[j] = parentMatrix * glm::translate(glm::mat4(1.0f), local) * glm::mat4_cast(rest.rotation);
  }
  flatbuffers::FlatBufferBuilder b;
  const std::vector<fb::TransformData> none;
  b.Finish(fb::CreateLegacyClip(b, b.CreateString("runtime_rig_to_avatar"), b.CreateString(runtimeRig.name), 0, 0, 0, 1,
                                1.0f / 30.0f, false, true, b.CreateVector(joints), b.CreateVectorOfStructs(deltas),
                                b.CreateVector(std::vector<std::int32_t>{}), b.CreateVector(std::vector<float>{}),
                                b.CreateVector(std::vector<std::int32_t>{}), b.CreateVectorOfStructs(none),
                                b.CreateVector(std::vector<std::int32_t>{}), b.CreateVector(std::vector<float>{})));
  return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}
