#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace animation {

class Hierarchy;
class Pose;

// Definitions of procedural joints, by joint name.
struct BlendJointDef {
  std::string a;
  std::string b;
  std::string c;
  float weight = 0.0f;
};
struct TwistDistributionDef {
  std::string joint;
  glm::vec3 axis{0.0f};
  std::vector<std::string> twistJoints;
};
struct TwistTransferDef {
  std::string a;
  std::string b;
  glm::vec3 axis{0.0f};
};
using ProceduralJointDef = std::variant<BlendJointDef, TwistDistributionDef, TwistTransferDef>;

// The definitions of one rig, in the order they apply.
struct ProceduralJointDefinitions {
  std::vector<ProceduralJointDef> list;
};

// b turns between c (keeping its rest relation to c) and a.
struct BlendJoint {
  std::int32_t a;
  std::int32_t b;
  std::int32_t c;
  float weight;
  glm::quat restOffset;
};
// The driving joint's twist about the axis is shared out along its bone.
struct TwistDistributionJoint {
  struct Twist {
    std::int32_t joint;
    float ratio;
    glm::quat restRotation;
  };
  std::int32_t joint;
  std::int32_t parent;
  glm::vec3 axis;
  glm::quat restInverse;
  std::vector<Twist> twistJoints;
};
// a's twist about the axis moves to b.
struct TwistTransferJoint {
  std::int32_t a;
  std::int32_t b;
  glm::vec3 axis;
  glm::quat restInverse;
};

// A joint computed from others after animation, in a local-space pose.
class ProceduralJoint {
 public:
  // Empty when a name is missing from the hierarchy or the axis has no length.
  static std::optional<ProceduralJoint> build(const ProceduralJointDef& definition, const Hierarchy& hierarchy);

  // The joints the record reads.
  void markJoints(std::vector<std::uint8_t>& mask) const;
  // Does nothing while a joint it reads is not set.
  void apply(Pose& pose) const;
  // The lists the record keeps beside it.
  template <class Notes>
  void noteLists(Notes& notes) const {
    if (const auto* distribution = std::get_if<TwistDistributionJoint>(&record_)) {
      const auto& twists = distribution->twistJoints;
      notes.note(twists.data(), twists.size() * sizeof(twists[0]));
    }
  }

  // 0 blend, 1 twist distribution, 2 twist transfer.
  std::size_t kind() const { return record_.index(); }
  const std::variant<BlendJoint, TwistDistributionJoint, TwistTransferJoint>& record() const { return record_; }

 private:
  explicit ProceduralJoint(std::variant<BlendJoint, TwistDistributionJoint, TwistTransferJoint> record)
      : record_(std::move(record)) {}

  std::variant<BlendJoint, TwistDistributionJoint, TwistTransferJoint> record_;
};

}  // namespace animation
