#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace animation {
class Pose;
}

namespace runtime_rig {

// One command of a compiled rig graph. Commands keep raw pointers into the pose buffers
// and the variable buffer of the retargeter that owns them.
class RigNode {
 public:
  virtual ~RigNode() = default;
  virtual void execute() = 0;
  // The command's one-line text for the debug command list.
  virtual std::string describe(const animation::Pose& source, const animation::Pose& target) const = 0;
};

// Which 16-byte part of a joint transform a pointer addresses.
enum class TransformPart : std::uint8_t { Rotation, Translation, Scale };

struct PoseLocation {
  std::int32_t joint;
  TransformPart part;
};

// The joint whose transform holds the pointer, and the part it points at; empty when
// the pointer lies outside the pose's transforms.
std::optional<PoseLocation> locateInPose(const animation::Pose& pose, const void* pointer);

// The operand's name in describe texts: "in.<joint>" or "out.<joint>" (with ".rot",
// ".pos" or ".scale" for a 16-byte operand), else "var(0x<address>)".
std::string operandName(const void* pointer, std::size_t size, const animation::Pose& source,
                        const animation::Pose& target);

}  // namespace runtime_rig
