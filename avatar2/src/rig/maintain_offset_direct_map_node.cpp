/*
 * Records at construction where the destination lies in the source's frame and puts it back there
 * on each execute, so the destination follows the source. The offsetOf and applied overloads are
 * inverse pairs, chosen by the template's two types.
 */
#include "rig/maintain_offset_direct_map_node.h"

#include "core/math/quaternion.h"
#include "rig/rig_rotations.h"

namespace runtime_rig {
namespace {

// With no rotation or scale, a source at x = 1 and a destination at x = 3 give an offset of 2;
// once the source moves to x = 5, applied puts the destination at 7.
math::Transform offsetOf(const math::Transform& source, const math::Transform& destination) {
  return source.inverseTimes(destination);
}
glm::vec4 offsetOf(const math::Transform& source, const glm::vec4& destination) {
  return source.inverseTransformPoint(destination);
}
// The conjugate equals the inverse for unit quaternions only, so the source must be normalised.
glm::quat offsetOf(const glm::quat& source, const glm::quat& destination) {
  return math::quatMultiply(conjugate(source), destination);
}

math::Transform applied(const math::Transform& source, const math::Transform& offset) { return source.compose(offset); }
glm::vec4 applied(const math::Transform& source, const glm::vec4& offset) { return source.transformPoint(offset); }
glm::quat applied(const glm::quat& source, const glm::quat& offset) { return math::quatMultiply(source, offset); }

template <typename Source, typename Destination>
constexpr const char* kTitle = "Parent Constraint ";
template <>
constexpr const char* kTitle<math::Transform, glm::vec4> = "Point Parent Constraint ";
template <>
constexpr const char* kTitle<glm::quat, glm::quat> = "Orient Constraint ";

}  // namespace

// Both pointers are read here, so they must already hold the rest values, and what they point at
// must outlive the node because execute uses it again.
template <typename Source, typename Destination>
MaintainOffsetDirectMapNode<Source, Destination>::MaintainOffsetDirectMapNode(Destination* destination,
                                                                              const Source* source)
    : destination_(destination), source_(source), offset_(offsetOf(*source, *destination)) {}

template <typename Source, typename Destination>
void MaintainOffsetDirectMapNode<Source, Destination>::execute() {
  *destination_ = applied(*source_, offset_);
}

template <typename Source, typename Destination>
std::string MaintainOffsetDirectMapNode<Source, Destination>::describe(const animation::Pose& source,
                                                                       const animation::Pose& target) const {
  return std::string(kTitle<Source, Destination>) + "[" + operandName(source_, sizeof(Source), source, target) +
         " -> " + operandName(destination_, sizeof(Destination), source, target) + "]";
}

// Defined for the parent form alone; calling it on another form fails to link. The rest of the
// offset stays.
template <>
void ParentConstraintNode::dropPositionOffset() {
  offset_.translation = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
}

template class MaintainOffsetDirectMapNode<math::Transform, math::Transform>;
template class MaintainOffsetDirectMapNode<math::Transform, glm::vec4>;
template class MaintainOffsetDirectMapNode<glm::quat, glm::quat>;

}  // namespace runtime_rig
