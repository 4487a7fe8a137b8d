/*
 * Builds small characters, marker targets and a pose prior in code, so tests can work out the
 * expected numbers by hand. Characters are put together the same way: joints are listed parents
 * first, a parameter transform is laid over them, and capsules, limits and locators then refer to
 * joints or parameters by index. Those indices follow from the order of insertion, so the order in
 * makeBody is a contract with the capsule lists, the header's constants and addBodyTargets. The
 * builders share no state and can be called in any order.
 */
#include "test_characters.h"

#include "kinetra/marker_constraints.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kinetra::testing {
namespace {

Joint joint(std::string name, size_t parent, Vector3f offset) {
  Joint j;
  j.name = std::move(name);
  j.parent = parent;
  j.translationOffset = offset;
  return j;
}

}  // namespace

// Turns around the axis perpendicular to both vectors by the angle between them. The direction
// must have unit length, since its x is taken as the cosine. For the y axis the cross product is z
// and acos(0) is 90 degrees, which carries x onto y.
Matrix3f rotationFromX(const Vector3f& direction) {
  const Vector3f axis = Vector3f::UnitX().cross(direction);
  // Along x the cross product vanishes and gives no axis. The answer is then no rotation, or a
  // half turn around z for the opposite direction.
  if (axis.norm() < 1e-6f)
    return direction.x() > 0 ? Matrix3f::Identity() : Matrix3f(Eigen::AngleAxisf(3.14159265f, Vector3f::UnitZ()));
  // Rounding can push x slightly past 1, where acos returns NaN, hence the clamp.
  return Matrix3f(Eigen::AngleAxisf(std::acos(std::clamp(direction.x(), -1.0f, 1.0f)), axis.normalized()));
}

namespace {

// Both ends get the same radius. Only the rotation is set here; a caller that wants the capsule
// shifted from the joint sets the translation afterwards.
CollisionCapsule capsule(size_t parent, float length, float radius, Vector3f direction) {
  CollisionCapsule c;
  c.parent = parent;
  c.length = length;
  c.radius = Vector2f(radius, radius);
  c.localTransform.linear() = rotationFromX(direction);
  return c;
}

// Copies the value's bytes as they lie in memory, so the argument's type decides how many are
// written. Callers cast sizes to uint64_t for that reason. T must be trivially copyable, and the
// little-endian layout follows from the host's byte order.
template <typename T>
void appendBytes(std::vector<uint8_t>& out, const T& value) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

}  // namespace

Character makeArm() {
  Skeleton skeleton;
  skeleton.joints = {joint("shoulder", kInvalidIndex, Vector3f::Zero()), joint("elbow", 0, Vector3f(30, 0, 0)),
                     joint("wrist", 1, Vector3f(25, 0, 0))};
  return Character(skeleton, ParameterTransform::identity({"shoulder", "elbow", "wrist"}));
}

Character makeBody() {
  Skeleton skeleton;
  // Returns the new joint's index, which the next call takes as its parent. A joint inserted
  // between these calls shifts all later indices, including the literal ones used for the capsules
  // below.
  auto add = [&](std::string name, size_t parent, Vector3f offset) {
    skeleton.joints.push_back(joint(std::move(name), parent, offset));
    return skeleton.joints.size() - 1;
  };
  const size_t root = add("b_root", kInvalidIndex, Vector3f(0, 100, 0));
  const size_t spine0 = add("b_spine0", root, Vector3f(0, 10, 0));
  const size_t spine1 = add("b_spine1", spine0, Vector3f(0, 12, 0));
  const size_t spine2 = add("b_spine2", spine1, Vector3f(0, 12, 0));
  const size_t spine3 = add("b_spine3", spine2, Vector3f(0, 12, 0));
  const size_t neck = add("b_neck", spine3, Vector3f(0, 10, 0));
  add("b_head", neck, Vector3f(0, 10, 0));
  std::vector<size_t> wrists;
  // Left is the positive x side. Multiplying the x offsets by the sign mirrors the arm, and the
  // left side's joints come first.
  for (int side : {1, -1}) {
    const std::string s = side > 0 ? "l" : "r";
    const float x = static_cast<float>(side);
    const size_t clavicle = add("b_" + s + "_shoulder", spine3, Vector3f(x * 5, 5, 0));
    const size_t arm = add("b_" + s + "_arm", clavicle, Vector3f(x * 15, 0, 0));
    const size_t forearm = add("b_" + s + "_forearm", arm, Vector3f(x * 28, 0, 0));
    wrists.push_back(add("b_" + s + "_wrist", forearm, Vector3f(x * 25, 0, 0)));
    add("b_" + s + "_hand", wrists.back(), Vector3f(x * 8, 0, 0));
  }
  for (int side : {1, -1}) {
    const std::string s = side > 0 ? "l" : "r";
    const float x = static_cast<float>(side);
    const size_t upleg = add("b_" + s + "_upleg", root, Vector3f(x * 10, -5, 0));
    const size_t leg = add("b_" + s + "_leg", upleg, Vector3f(0, -42, 0));
    const size_t foot = add("b_" + s + "_foot_twist", leg, Vector3f(0, -40, 0));
    add("b_" + s + "_toes", foot, Vector3f(0, -5, 12));
  }
  add("b_head_end", 6, Vector3f(0, 12, 0));
  // Root translation and rotation, then three rotations for every other joint.
  ParameterTransform transform;
  std::vector<Eigen::Triplet<float>> entries;
  // The column is the number of names so far, so the entry must be added before its name. For
  // b_l_forearm_rz, joint 9 and channel 5 give row 9 * 7 + 5 = 68, and the column is 6 + 8 * 3 + 2
  // = 32.
  auto parameter = [&](size_t j, size_t channel) {
    entries.emplace_back(static_cast<int>(j * kParametersPerJoint + channel), static_cast<int>(transform.name.size()), 1.0f);
    transform.name.push_back(skeleton.joints[j].name + "_" + std::string(kChannelNames[channel]));
  };
  for (size_t channel = 0; channel < 6; ++channel) parameter(root, channel);
  for (size_t j = 1; j < skeleton.joints.size(); ++j)
    for (size_t channel = 3; channel < 6; ++channel) parameter(j, channel);
  // Sized once the names are complete: 26 joints give 182 rows, and 6 + 25 * 3 = 81 parameters
  // give the columns.
  const auto rows = static_cast<Eigen::Index>(skeleton.joints.size() * kParametersPerJoint);
  transform.transform.resize(rows, static_cast<Eigen::Index>(transform.name.size()));
  transform.transform.setFromTriplets(entries.begin(), entries.end());
  transform.offsets = VectorXf::Zero(rows);
  transform.activeJointParams.assign(static_cast<size_t>(rows), 0);
  // Marks the joint parameters that some model parameter drives. Joint scales have no entry and
  // stay 0.
  for (const auto& e : entries) transform.activeJointParams[static_cast<size_t>(e.row())] = 1;

  CollisionCapsuleList capsules;
  capsules.push_back(capsule(spine0, 45, 12, Vector3f::UnitY()));
  // Joints 8 and 13 are the upper arms. The next joint in the list is their child, so its offset
  // points along the bone, to +x on the left and -x on the right. The forearms work the same way.
  for (size_t j : {size_t{8}, size_t{13}}) capsules.push_back(capsule(j, 28, 4, skeleton.joints[j + 1].translationOffset.normalized()));
  for (size_t j : {size_t{9}, size_t{14}}) capsules.push_back(capsule(j, 25, 3.5f, skeleton.joints[j + 1].translationOffset.normalized()));
  for (size_t j : {size_t{17}, size_t{21}}) capsules.push_back(capsule(j, 42, 7, -Vector3f::UnitY()));
  for (size_t j : {size_t{18}, size_t{22}}) capsules.push_back(capsule(j, 40, 5, -Vector3f::UnitY()));

  ParameterLimits limits;
  // Names are looked up in the transform built above, so they must match what the parameter lambda
  // produced. The type has to agree with the data member that is filled in.
  for (const char* name : {"b_l_forearm_rz", "b_r_forearm_rz", "b_l_leg_rx", "b_r_leg_rx"}) {
    ParameterLimit limit;
    limit.type = LimitType::MinMax;
    limit.weight = 1.0f;
    limit.data.minMax.parameterIndex = transform.getParameterIndex(name);
    limit.data.minMax.limits = Vector2f(-2.5f, 0.1f);
    limits.push_back(limit);
  }
  LocatorList locators(2);
  locators[0].name = "l_palm";
  locators[0].parent = wrists[0];
  locators[0].offset = Vector3f(4, 0, 0);
  locators[1].name = "r_palm";
  locators[1].parent = wrists[1];
  locators[1].offset = Vector3f(-4, 0, 0);
  return Character(skeleton, transform, limits, locators, nullptr, nullptr, &capsules, "test body");
}

Character makeCrossingCapsules() {
  Skeleton skeleton;
  skeleton.joints = {joint("root", kInvalidIndex, Vector3f::Zero()), joint("a", 0, Vector3f::Zero()),
                     joint("b", 0, Vector3f(0, 5, 0))};
  CollisionCapsuleList capsules{capsule(1, 10, 2, Vector3f::UnitX()), capsule(2, 10, 2, Vector3f::UnitZ())};
  // Moves the capsule back by half its length so that it is centred on its joint, from x = -5 to
  // 5. The two axes lie 5 apart and the radii add up to 4, so the gap is 1 and lowering joint b by
  // more than that makes them overlap.
  capsules[0].localTransform.translation() = Vector3f(-5, 0, 0);
  capsules[1].localTransform.translation() = Vector3f(0, 0, -5);
  return Character(skeleton, ParameterTransform::identity({"root", "a", "b"}), {}, {}, nullptr, nullptr, &capsules);
}

void addBodyTargets(research::MarkerErrorFunction& markers, bool withDirections) {
  // The joint numbers are those of makeBody, so the error function must belong to that body or to
  // one numbered alike.
  for (const BodyTarget& t : kBodyTargets) {
    KYXBodyTracking::MarkerDefinition marker;
    marker.jointIndex = static_cast<int64_t>(t.joint);
    marker.orientationWeight = 0.01f;
    marker.positionWeight = 1.0f;
    marker.axisWeight = 0.05f;
    KYXBodyTracking::MarkerTarget target;
    target.position = t.position;
    target.confidence = 1.0f;
    research::addPoseConstraints(marker, target, markers);
    if (withDirections) research::addDirectionConstraint(marker, Vector3f(0, 1, 0), Vector3f(0, 1, 0), markers);
  }
}

Character makeChain(size_t jointCount) {
  Skeleton skeleton;
  std::vector<std::string> names;
  for (size_t i = 0; i < jointCount; ++i) {
    names.push_back("j" + std::to_string(i));
    // Joint 0 has no parent and sits at the origin; the others lie 4 further along x than their
    // parent. A chain of five ends at x = 16.
    skeleton.joints.push_back(joint(names.back(), i == 0 ? kInvalidIndex : i - 1, i == 0 ? Vector3f::Zero() : Vector3f(4, 0, 0)));
  }
  return Character(skeleton, ParameterTransform::identity(names));
}

// Writes the two counts, the length-prefixed names, one float per component, one d by d matrix per
// component, and last the sine values. A reader walks the bytes in this order, so sections cannot
// be swapped.
std::vector<uint8_t> makePosePriorBytes(const std::vector<std::string>& names, size_t componentCount) {
  const size_t d = names.size();
  std::vector<uint8_t> out;
  appendBytes(out, static_cast<uint64_t>(d));
  appendBytes(out, static_cast<uint64_t>(componentCount));
  for (const std::string& name : names) {
    appendBytes(out, static_cast<uint64_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
  }
  for (size_t k = 0; k < componentCount; ++k) appendBytes(out, -0.1f * static_cast<float>(k));
  for (size_t k = 0; k < componentCount; ++k) {
    // A coupled covariance C with its diagonal raised: W = (C + 0.1 I)^-1.
    MatrixXf c = MatrixXf::Identity(static_cast<Eigen::Index>(d), static_cast<Eigen::Index>(d)) * (0.3f + 0.1f * static_cast<float>(k));
    // Sets both mirrored entries to keep the matrix symmetric. Writing the bound as i + 1 < d
    // avoids the unsigned wrap that d - 1 would have for an empty name list.
    for (size_t i = 0; i + 1 < d; ++i) c(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(i + 1)) = c(static_cast<Eigen::Index>(i + 1), static_cast<Eigen::Index>(i)) = 0.05f;
    // For component 0 the diagonal is 0.3 + 0.1 = 0.4 and the neighbours add at most 0.1 per row,
    // so the matrix can be inverted. Higher components have a larger diagonal still.
    const MatrixXf inverse = (c + 0.1f * MatrixXf::Identity(c.rows(), c.cols())).inverse();
    for (Eigen::Index i = 0; i < inverse.size(); ++i) appendBytes(out, inverse.data()[i]);
  }
  // The dimension is the outer loop, so the values of all components for the first name come
  // before those for the second.
  for (size_t dim = 0; dim < d; ++dim)
    for (size_t k = 0; k < componentCount; ++k)
      appendBytes(out, 0.2f * std::sin(static_cast<float>(k + 1) * static_cast<float>(dim + 1)));
  return out;
}

}  // namespace kinetra::testing
