#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/transform.h"
#include "constraints/body.h"

namespace animation {
class Hierarchy;
class Pose;
}  // namespace animation

namespace asset {
class ConstraintSolverDataItem;
}

namespace constraints {
class Blackboard;
class BodyCollection;
class SolveGraph;
struct SolveStatistics;
}  // namespace constraints

namespace constraints {

// One running rigid-body constraint solver bound to the joints of a skeleton.
class IConstraintSolver {
 public:
  virtual ~IConstraintSolver() = default;
  virtual const std::shared_ptr<const animation::Hierarchy>& hierarchy() const = 0;
  virtual void setHierarchy(std::shared_ptr<const animation::Hierarchy> hierarchy) = 0;
  // Replaces all loaded data with the data set's and advances the generation.
  virtual bool initialize(const asset::ConstraintSolverDataItem& data, std::string& error) = 0;
  // Drives the bodies from the pose, steps them by deltaTime and writes them back.
  virtual void solve(animation::Pose& pose, bool onlySetJoints, float deltaTime) = 0;
  virtual void applyToPose(animation::Pose& pose) = 0;
  // One frame without velocities: the bodies are put onto the pose.
  virtual void resetToPose(animation::Pose& pose, bool onlySetJoints, float deltaTime) = 0;
  virtual bool addData(std::string_view jsonText, std::string& error) = 0;
  virtual bool removeData(std::string_view jsonText, std::string& error) = 0;
  virtual void setStatisticsEnabled(bool enabled) = 0;
  virtual bool getStatistic(std::string_view name, float& value) const = 0;
  virtual std::string_view dataName() const = 0;
  virtual void setDataName(std::string_view name) = 0;
  virtual std::int32_t generation() const = 0;
};

// A body bound to a joint: offset is the body's transform in the frame of the joint's
// character-space rest transform.
struct BodyJointBinding {
  constraints::BodyHandle body;
  math::Transform offset;
  std::int32_t jointIndex = -1;
  bool driveWithJoint = true;
};

class ConstraintSolver final : public IConstraintSolver {
 public:
  ConstraintSolver();
  ~ConstraintSolver() override;
  ConstraintSolver(const ConstraintSolver&) = delete;
  ConstraintSolver& operator=(const ConstraintSolver&) = delete;

  const std::shared_ptr<const animation::Hierarchy>& hierarchy() const override { return hierarchy_; }
  void setHierarchy(std::shared_ptr<const animation::Hierarchy> hierarchy) override;
  bool initialize(const asset::ConstraintSolverDataItem& data, std::string& error) override;
  void solve(animation::Pose& pose, bool onlySetJoints, float deltaTime) override;
  void applyToPose(animation::Pose& pose) override;
  void resetToPose(animation::Pose& pose, bool onlySetJoints, float deltaTime) override;
  bool addData(std::string_view jsonText, std::string& error) override;
  bool removeData(std::string_view jsonText, std::string& error) override;
  void setStatisticsEnabled(bool enabled) override { statisticsEnabled_ = enabled; }
  bool getStatistic(std::string_view name, float& value) const override;
  std::string_view dataName() const override { return dataName_; }
  void setDataName(std::string_view name) override { dataName_ = name; }
  std::int32_t generation() const override { return generation_; }

  const std::vector<BodyJointBinding>& bindings() const { return bindings_; }
  constraints::BodyCollection& bodies() { return *bodies_; }

 private:
  template <typename Document>
  bool bindBodiesToJoints(const Document& document, std::string& error);
  bool bindBody(const constraints::BodyHandle& handle, bool drive, std::string_view jointName,
                const std::vector<math::Transform>& restTransforms, std::string& error);
  template <typename Document>
  bool loadDocument(const Document& document, std::string& error);
  void driveBodiesFromPose(const animation::Pose& pose, bool onlySetJoints, float inverseTimeStep);
  void step(animation::Pose& pose, bool onlySetJoints, float deltaTime, float inverseTimeStep);
  void writeBodiesToPose(animation::Pose& pose);
  void recordStatistics(const constraints::SolveStatistics& statistics, float deltaTime);

  std::shared_ptr<const animation::Hierarchy> hierarchy_;
  std::vector<BodyJointBinding> bindings_;
  std::vector<std::int32_t> jointToBinding_;
  std::shared_ptr<constraints::BodyCollection> bodies_;
  std::shared_ptr<constraints::SolveGraph> solveGraph_;
  std::unique_ptr<constraints::Blackboard> blackboard_;
  std::map<std::string, float, std::less<>> statistics_;
  bool statisticsEnabled_ = false;
  std::string dataName_;
  std::int32_t generation_ = -1;
  // Character-space transforms of the pose being driven or written, one per joint.
  std::vector<math::Transform> characterSpace_;
};

}  // namespace constraints
