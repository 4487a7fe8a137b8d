#include "rtrig_package.h"

#include <flatbuffers/flatbuffers.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <nlohmann/json.hpp>

#include <map>
#include <utility>

#include "animation/AnimationAssets_generated.h"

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

  // A limb the runtime rig has no middle joint for: IK from the runtime rig's start toward
  // its end, bent toward its pole joint, places the avatar's upper and middle joints; the
  // end joint follows wholly (added before).
  void limb(const std::string& name, const std::string& rigStart, const std::string& rigEnd, const std::string& rigPole,
            const std::string& avatarUpper, const std::string& avatarMiddle, const std::string& avatarEnd) {
    const std::string ik = "ik_" + name;
    const std::string pole = "pole_" + name;
    joint("inputJoint", pole, rigPole);
    joint("outputJoint", "out_" + avatarUpper, avatarUpper);
    joint("outputJoint", "out_" + avatarMiddle, avatarMiddle);
    node({{"type", "twoJointIKConstraintV2"}, {"name", ik}});
    link("in_" + rigStart + ":pos", ik + ":startPos");
    link("in_" + rigEnd + ":pos", ik + ":endPos");
    link(pole + ":pos", ik + ":polePos");
    link("out_" + avatarEnd + ":transform", ik + ":endTransform");
    link(ik + ":startRotTransform", "out_" + avatarUpper + ":transform");
    link(ik + ":midTransform", "out_" + avatarMiddle + ":transform");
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
};

fb::TransformData translationDelta(const glm::vec3& delta) {
  return fb::TransformData(0.0f, 0.0f, 0.0f, 1.0f, delta.x, delta.y, delta.z, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
}

}  // namespace

std::string runtimeRigToAvatarGraphJson() {
  GraphBuilder graph;
  graph.follow("RTRig_Root", "Root_jnt", true);
  graph.follow("RTRig_Pelvis", "Hips_jnt", true);
  for (const char* rig : {"RTRig_SpineStart", "RTRig_Chest", "RTRig_Neck", "RTRig_Head", "RTRig_L_Eye", "RTRig_R_Eye",
                          "RTRig_L_Clavicle", "RTRig_R_Clavicle"})
    graph.follow(rig, avatarCounterparts().at(rig), false);
  for (const auto& [side, avatarSide] : {std::pair<std::string, std::string>{"L", "Left"}, {"R", "Right"}}) {
    const std::string rig = "RTRig_" + side + "_";
    graph.follow(rig + "Wrist", avatarSide + "HandWrist_jnt", true);
    graph.follow(rig + "Ankle", avatarSide + "FootAnkle_jnt", true);
    graph.joint("inputJoint", "in_" + rig + "Shoulder", rig + "Shoulder");
    graph.joint("inputJoint", "in_" + rig + "Hip", rig + "Hip");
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
