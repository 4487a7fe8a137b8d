/*
 * Runs bodies and solve passes against an animation pose. Loading fills the body pool and the
 * solve graph from JSON, then binds each listed body to a joint through an offset measured in the
 * rest pose. A step drives bodies from the pose, lets the collection integrate and solve, and
 * writes the bodies back as local joint transforms. The id maps on the blackboard connect
 * documents to live handles for binding and removal, and characterSpace_ is working memory shared
 * by driving and writing. A hierarchy has to be set before data is loaded.
 */
#include "constraints/constraint_solver.h"

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "core/math/quaternion.h"
#include "assets/constraint_solver_data_item.h"
#include "constraints/body_collection.h"
#include "constraints/solve_graph.h"

namespace constraints {
namespace {

using constraints::BodyHandle;
using constraints::JsonToBodyMappings;
using constraints::JsonToSolvePassMappings;
using constraints::JsonValue;

// Shorter frames are not stepped, which avoids dividing by zero and keeps the rate within the
// 65536 that BodyCollection::integrate accepts.
constexpr float kShortestFrame = 1.0f / 65536.0f;

// Character-space transforms of every joint of a local-space pose, parents first.
void resolveCharacterSpace(const animation::Pose& pose, const animation::Hierarchy& hierarchy,
                           std::vector<math::Transform>& out) {
  const std::size_t count = pose.jointTransforms.size();
  // Only grows, so a buffer reused between frames keeps its storage; entries past count may be
  // left over from an earlier pose.
  if (out.size() < count) out.resize(count);
  for (std::size_t joint = 0; joint < count; ++joint) {
    // A joint beyond the end of the parent list is treated as a root.
    const std::int32_t parent = joint < hierarchy.parents.size() ? hierarchy.parents[joint] : -1;
    if (parent < 0) {
      out[joint] = pose.jointTransforms[joint];
      continue;
    }
    // Reads the parent's result from this same pass, so a parent needs a lower index than its
    // children. With parents -1, 0, 1, joint 2 builds on out[1], which already contains joint 0.
    out[joint] = out[static_cast<std::size_t>(parent)].compose(pose.jointTransforms[joint]);
    // Normalised at each level so that rounding errors do not build up along a long chain.
    out[joint].rotation = animation::normalizedOrIdentity(out[joint].rotation);
  }
}

// The scale comes from the caller; body.scale is not applied here.
math::Transform bodyTransform(const constraints::Body& body, const glm::vec4& scale) {
  math::Transform transform;
  transform.rotation = body.rotation;
  transform.translation = glm::vec4(body.centerOfMass, 1.0f);
  transform.scale = scale;
  return transform;
}

// The id of an array element: its "Id", else its index.
int elementId(const JsonValue& element, rapidjson::SizeType index) {
  // Has to default the same way as loadBodyData, or a document would not find its own bodies
  // again.
  return constraints::readInt(element, "/Id", static_cast<int>(index));
}

// A value of another type is treated as missing, so callers can loop without checking the type
// again.
const JsonValue* arrayAt(const JsonValue& value, std::string_view pointer) {
  const JsonValue* found = constraints::findJson(value, pointer);
  return found != nullptr && found->IsArray() ? found : nullptr;
}

constexpr const char* kNoHierarchy = "No hierarchy set on constraint solver.";

}  // namespace

ConstraintSolver::ConstraintSolver()
    : bodies_(constraints::makePool<constraints::BodyCollection>()),
      solveGraph_(constraints::makePool<constraints::SolveGraph>()),
      blackboard_(std::make_unique<constraints::Blackboard>()) {
  // Both maps are added here because later calls dereference the result of find without a null
  // check.
  blackboard_->add(std::make_unique<JsonToBodyMappings>());
  blackboard_->add(std::make_unique<JsonToSolvePassMappings>());
}

ConstraintSolver::~ConstraintSolver() = default;

// Only stores the pointer. The joint tables are sized in initialize, so the hierarchy has to be
// set before that call, and existing bindings keep their old joint indices.
void ConstraintSolver::setHierarchy(std::shared_ptr<const animation::Hierarchy> hierarchy) {
  hierarchy_ = std::move(hierarchy);
}

// Everything old is cleared before the first check, so a failed call does not bring the previous
// content back.
bool ConstraintSolver::initialize(const asset::ConstraintSolverDataItem& data, std::string& error) {
  ++generation_;
  bodies_->clear();
  solveGraph_->clear();
  bindings_.clear();
  blackboard_->find<JsonToBodyMappings>()->clear();
  blackboard_->find<JsonToSolvePassMappings>()->clear();
  if (!hierarchy_) {
    error = kNoHierarchy;
    return false;
  }
  // -1 marks a joint that no body writes to.
  jointToBinding_.assign(hierarchy_->getJointCount(), -1);
  characterSpace_.resize(hierarchy_->getJointCount());
  // Binding looks up bodies by id and measures their loaded placement, so it can run only after
  // loading has succeeded.
  return loadDocument(data.document(), error) && bindBodiesToJoints(data.document(), error);
}

template <typename Document>
bool ConstraintSolver::loadDocument(const Document& document, std::string& error) {
  // Bodies load before passes, so the id map is filled by the time the constraints are read with
  // the blackboard. Either section may be absent.
  if (const JsonValue* bodies = constraints::findJson(document, "/BodyData"))
    if (!constraints::loadBodyData(*bodies_, *blackboard_->find<JsonToBodyMappings>(), *bodies, error))
      return false;
  if (const JsonValue* passes = constraints::findJson(document, "/SolvePassData"))
    if (!constraints::loadSolveGraphData(*solveGraph_, *blackboard_->find<JsonToSolvePassMappings>(), *passes,
                                               *blackboard_, error))
      return false;
  return true;
}

// Adds to the current content without clearing it, so body ids must not repeat those still in use.
// What was loaded before a failure stays.
bool ConstraintSolver::addData(std::string_view jsonText, std::string& error) {
  constraints::JsonDocument document;
  if (!constraints::parseConstraintSolverJson(jsonText.data(), jsonText.size(), document, error)) return false;
  if (!hierarchy_) {
    error = kNoHierarchy;
    return false;
  }
  return loadDocument(document, error) && bindBodiesToJoints(document, error);
}

// Takes a document of the same form as addData and destroys what its ids name. Ids that lead to no
// valid handle are skipped, so only a parse error makes it fail.
bool ConstraintSolver::removeData(std::string_view jsonText, std::string& error) {
  constraints::JsonDocument document;
  if (!constraints::parseConstraintSolverJson(jsonText.data(), jsonText.size(), document, error)) return false;
  if (const JsonValue* bodies = arrayAt(document, "/BodyData/Bodies")) {
    const auto& mappings = *blackboard_->find<JsonToBodyMappings>();
    for (rapidjson::SizeType i = 0; i < bodies->Size(); ++i) {
      BodyHandle handle = mappings.findBody(elementId((*bodies)[i], i));
      // The binding itself stays in bindings_, which keeps the indices in jointToBinding_ right;
      // driving and writing skip it once its handle is not valid.
      if (handle.isValid()) handle.destroy();
    }
  }
  if (const JsonValue* passes = arrayAt(document, "/SolvePassData/SolvePasses")) {
    const auto& mappings = *blackboard_->find<JsonToSolvePassMappings>();
    for (rapidjson::SizeType i = 0; i < passes->Size(); ++i) {
      const JsonValue& pass = (*passes)[i];
      const int passId = elementId(pass, i);
      const JsonValue* constraints = arrayAt(pass, "/Constraints");
      // A pass that lists constraints loses only those: Id 3 with constraint 0 removes that
      // constraint and keeps the pass, while Id 3 alone or with an empty array removes the pass.
      if (constraints != nullptr && !constraints->Empty()) {
        for (rapidjson::SizeType c = 0; c < constraints->Size(); ++c) {
          constraints::ConstraintHandle handle = mappings.findConstraint(passId, elementId((*constraints)[c], c));
          if (handle.isValid()) handle.destroy();
        }
      } else if (constraints::SolvePassHandle handle = mappings.findPass(passId); handle.isValid()) {
        handle.destroy();
      }
    }
  }
  return true;
}

template <typename Document>
bool ConstraintSolver::bindBodiesToJoints(const Document& document, std::string& error) {
  std::vector<math::Transform> rest;
  // Offsets are measured in the hierarchy's default pose, so body placements in the document have
  // to be given for that pose.
  resolveCharacterSpace(*hierarchy_->defaultPose, *hierarchy_, rest);
  if (const JsonValue* bodies = arrayAt(document, "/BodyData/Bodies")) {
    const auto& mappings = *blackboard_->find<JsonToBodyMappings>();
    for (rapidjson::SizeType i = 0; i < bodies->Size(); ++i) {
      const JsonValue& element = (*bodies)[i];
      if (!bindBody(mappings.findBody(elementId(element, i)), constraints::readTrue(element, "/DriveWithJoint"),
                    constraints::readString(element, "/ParentJoint"), rest, error))
        return false;
    }
  }
  if (const JsonValue* passes = arrayAt(document, "/SolvePassData/SolvePasses")) {
    const auto& mappings = *blackboard_->find<JsonToSolvePassMappings>();
    for (rapidjson::SizeType i = 0; i < passes->Size(); ++i) {
      const JsonValue* constraints = arrayAt((*passes)[i], "/Constraints");
      if (constraints == nullptr) continue;
      const int passId = elementId((*passes)[i], i);
      for (rapidjson::SizeType c = 0; c < constraints->Size(); ++c) {
        // Constraints of this document with exactly this tag start disabled; the comparison is
        // case-sensitive.
        if (constraints::readString((*constraints)[c], "/Tag") != "Legs") continue;
        constraints::ConstraintHandle handle = mappings.findConstraint(passId, elementId((*constraints)[c], c));
        if (handle.isValid()) (*handle.get())->enabled = false;
      }
    }
  }
  return true;
}

bool ConstraintSolver::bindBody(const BodyHandle& handle, bool drive, std::string_view jointName,
                                const std::vector<math::Transform>& restTransforms, std::string& error) {
  // Appended before any check, so entries also exist for handles that are not valid and for joints
  // that are not found.
  BodyJointBinding& binding = bindings_.emplace_back();
  binding.body = handle;
  binding.driveWithJoint = drive;
  if (!handle.isValid()) return true;
  const constraints::Body& body = *handle.get();
  if (jointName.empty()) {
    binding.offset = bodyTransform(body, glm::vec4(1.0f));
    return true;
  }
  binding.jointIndex = hierarchy_->findJointIndex(jointName);
  if (binding.jointIndex < 0) {
    error = std::string(jointName).append(" not present in hierarchy: ").append(hierarchy_->name);
    return false;
  }
  const auto joint = static_cast<std::size_t>(binding.jointIndex);
  // When several bodies name the same joint, the last one bound writes it, though the earlier ones
  // can still be driven by it.
  if (joint < jointToBinding_.size()) jointToBinding_[joint] = static_cast<std::int32_t>(bindings_.size() - 1);
  const math::Transform& jointTransform = restTransforms[joint];
  // The body as seen from its joint: with no rotation and unit scale, a joint at (0, 1, 0) and a
  // body at (0, 1.5, 0) give (0, 0.5, 0). Composing a joint's later transform with this offset
  // gives the body's target.
  binding.offset = jointTransform.inverseTimes(bodyTransform(body, jointTransform.scale));
  return true;
}

void ConstraintSolver::solve(animation::Pose& pose, bool onlySetJoints, float deltaTime) {
  // Too short a frame leaves the bodies as they are but still writes them, so the pose shows their
  // last state.
  if (deltaTime < kShortestFrame) {
    applyToPose(pose);
    return;
  }
  step(pose, onlySetJoints, deltaTime, 1.0f / deltaTime);
}

void ConstraintSolver::applyToPose(animation::Pose& pose) {
  // Zeros replace the values of the last real step, which would otherwise still be reported.
  if (statisticsEnabled_) recordStatistics({0, 0.0f, 0.0f, 0.0f}, 0.0f);
  writeBodiesToPose(pose);
}

void ConstraintSolver::resetToPose(animation::Pose& pose, bool onlySetJoints, float deltaTime) {
  // A rate of 0 makes driveTo place bodies with zero velocity and makes integrate return at once,
  // while the graph is still solved. deltaTime serves only the statistics.
  step(pose, onlySetJoints, deltaTime, 0.0f);
}

void ConstraintSolver::step(animation::Pose& pose, bool onlySetJoints, float deltaTime, float inverseTimeStep) {
  // Driving has to come first, as writing overwrites the joint transforms it reads.
  driveBodiesFromPose(pose, onlySetJoints, inverseTimeStep);
  if (statisticsEnabled_) {
    constraints::SolveStatistics statistics;
    bodies_->stepWithStatistics(*solveGraph_, inverseTimeStep, statistics);
    recordStatistics(statistics, deltaTime);
  } else {
    bodies_->step(*solveGraph_, inverseTimeStep);
  }
  writeBodiesToPose(pose);
}

void ConstraintSolver::driveBodiesFromPose(const animation::Pose& pose, bool onlySetJoints, float inverseTimeStep) {
  const auto hierarchy = pose.hierarchy.lock();
  // A pose whose hierarchy is gone drives nothing, and the step goes on with the bodies where they
  // are.
  if (!hierarchy) return;
  resolveCharacterSpace(pose, *hierarchy, characterSpace_);
  const auto& setFlags = pose.setMask.jointMask;
  for (const BodyJointBinding& binding : bindings_) {
    if (binding.jointIndex < 0 || !binding.driveWithJoint || !binding.body.isValid()) continue;
    const auto joint = static_cast<std::size_t>(binding.jointIndex);
    // With onlySetJoints, a joint whose mask entry is 0 leaves its body to the simulation. The
    // mask needs an entry for each joint looked up here.
    if (joint >= pose.jointTransforms.size() || (onlySetJoints && setFlags[joint] == 0)) continue;
    constraints::Body& body = *binding.body.get();
    if (!body.enabled) continue;
    const math::Transform target = characterSpace_[joint].compose(binding.offset);
    body.driveTo(glm::vec3(target.translation), target.rotation, inverseTimeStep);
  }
}

void ConstraintSolver::writeBodiesToPose(animation::Pose& pose) {
  const auto hierarchy = pose.hierarchy.lock();
  if (!hierarchy) return;
  const std::size_t count = pose.jointTransforms.size();
  if (characterSpace_.size() < count) characterSpace_.resize(count);
  for (std::size_t joint = 0; joint < count; ++joint) {
    // Parents come first here too: a child needs its parent's character space as already changed
    // by a body.
    const std::int32_t parent = joint < hierarchy->parents.size() ? hierarchy->parents[joint] : -1;
    const math::Transform& parentSpace =
        parent < 0 ? math::Transform::identity() : characterSpace_[static_cast<std::size_t>(parent)];
    math::Transform& local = pose.jointTransforms[joint];
    const std::int32_t bound = joint < jointToBinding_.size() ? jointToBinding_[joint] : -1;
    const BodyJointBinding* binding = bound >= 0 ? &bindings_[static_cast<std::size_t>(bound)] : nullptr;
    // Without an enabled body the local transform is kept, so the joint follows its parent.
    // driveWithJoint plays no part: a body that is not driven still writes its joint.
    if (binding == nullptr || !binding->body.isValid() || !binding->body.get()->enabled) {
      characterSpace_[joint] = parentSpace.compose(local);
      continue;
    }
    const constraints::Body& body = *binding->body.get();
    // Works on a copy, since scaling the stored offset would compound from frame to frame.
    math::Transform offset = binding->offset;
    offset.translation = glm::vec4(glm::vec3(offset.translation) * body.scale, 1.0f);
    // Undoes the offset to get from body to joint: a body at (0, 1.5, 0) with offset (0, 0.5, 0)
    // puts the joint at (0, 1, 0), or at (0, 0.5, 0) with a body scale of 2, if nothing is
    // rotated.
    const math::Transform target = bodyTransform(body, glm::vec4(1.0f)).timesInverse(offset);
    // Stored before the children are reached, so they are expressed relative to the moved joint.
    characterSpace_[joint] = target;
    // The conjugate is the inverse only for unit quaternions.
    const glm::quat inverseParent = glm::conjugate(parentSpace.rotation);
    local.rotation = animation::normalizedOrIdentity(inverseParent * target.rotation);
    // Brings the distance into the parent's axes and units: an unrotated parent at (0, 1, 0) with
    // scale 2 and a target at (0, 3, 0) give (0, 1, 0). The parent's scale must not be 0 on any
    // axis.
    local.translation =
        glm::vec4(math::rotateVector(inverseParent, glm::vec3(target.translation - parentSpace.translation)) /
                      glm::vec3(parentSpace.scale),
                  1.0f);
    local.scale = glm::vec4(glm::vec3(target.scale) / glm::vec3(parentSpace.scale), 1.0f);
  }
}

void ConstraintSolver::recordStatistics(const constraints::SolveStatistics& statistics, float deltaTime) {
  const auto set = [this](std::string_view name, float value) {
    // Looking up by view first means a string key is built only when a name is recorded for the
    // first time.
    auto found = statistics_.find(name);
    if (found != statistics_.end()) {
      found->second = value;
    } else {
      statistics_.emplace(std::string(name), value);
    }
  };
  set("MinWorkDone", statistics.minWorkDone);
  set("MaxWorkDone", statistics.maxWorkDone);
  set("AvgWorkDone", statistics.avgWorkDone);
  set("BodyCount", static_cast<float>(statistics.bodyCount));
  set("DeltaTime", deltaTime);
}

bool ConstraintSolver::getStatistic(std::string_view name, float& value) const {
  auto found = statistics_.find(name);
  // An unknown name, or one not recorded yet, leaves value untouched.
  if (found == statistics_.end()) return false;
  value = found->second;
  return true;
}

}  // namespace constraints
