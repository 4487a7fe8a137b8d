#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "kyxAvatar2/kyxAvatar2_Behavior.h"
#include "core/math/transform.h"
#include "core/events/event_declaration.h"

namespace avatar::behavior::legacy {

class BlinkModel;

// Seconds of a saccade over the angle (degrees) at the head; halved when quick.
float saccadeDuration(float amplitude, bool quick);

// The model's record of one gaze target, or of the pseudo-target -1 that stands for
// looking at nothing.
struct GazeTarget {
  float score = 0.0f;
  float viewWeight = 0.0f;
  float distanceScore = 0.0f;
  float typeInterest = 0.0f;
  float novelty = 0.0f;
  std::int64_t id = -1;
  std::int32_t type = 0;
  glm::vec3 position{0.0f};
  float timeSinceMoved = 0.0f;
  bool eligible = true;
  bool coolingDown = false;
  float cooldown = 0.0f;
  float timeLookedAt = 0.0f;
  bool isCurrent = false;
};

// The procedural eyes of one entity: scores the gaze targets, picks one (or nothing and
// an idle fixation point ahead), moves the gaze point with saccades, pursuit and small
// wanders, and gives both eyes' yaw and pitch towards it. Runtime axes: right +X, up +Y,
// forward -Z; metres and degrees.
class GazeModel {
 public:
  enum class Mode : std::int32_t { Wander = 0, Saccade = 1, Pursuit = 2 };

  explicit GazeModel(std::shared_ptr<BlinkModel> blink);

  void setModelTransform(const math::Transform& transform) { model_ = transform; }
  void setCenterEyeTransform(const math::Transform& transform) { centerEye_ = transform; }
  void update(float dt);
  // The model's own state and its head history, for a walk over the entities to load ahead.
  template <class Notes>
  void noteFor(Notes& notes) const {
    notes.note(this, sizeof(*this));
    notes.note(headHistory_.data(), headHistory_.size() * sizeof(headHistory_[0]));
  }
  void addOrUpdateTargets(std::span<const kyxAvatar2GazeTarget> records);
  void removeTargets(std::span<const std::int32_t> ids);

  const glm::vec3& gazePoint() const { return gazePoint_; }
  // Left yaw, left pitch, right yaw, right pitch.
  const std::array<float, 4>& eyeAngles() const { return eyeAngles_; }
  std::int64_t currentId() const { return currentId_; }
  const std::map<std::int64_t, GazeTarget>& targets() const { return targets_; }
  const glm::vec3& fixationPoint() const { return fixationPoint_; }
  Mode mode() const { return mode_; }
  bool moving() const { return moving_; }

 private:
  struct HeadFrame {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
  };

  HeadFrame head() const;
  GazeTarget& record(std::int64_t id);
  void updateTarget(GazeTarget& target, float dt);
  void startCooldown(GazeTarget& target);
  void scoreTargets();
  void chooseTarget();
  void setTarget(std::int64_t id, bool quick);
  void predictHeadRotation(const glm::quat& rotation, float dt);
  void newFixationPoint();
  void lookAtNothingQuickly();
  glm::vec3 aimPoint() const;
  void moveGaze(float dt);
  void stepMovement(float dt);
  void startSaccade(const glm::vec3& from, const glm::vec3& to, float dt);
  void stepSaccade(float dt);
  void startPursuit(GazeTarget& target, float dt);
  void stepPursuit(float dt);
  void startWander(const glm::vec3& from, float dt);
  void stepWander(float dt);
  void updateEyeAngles();

  std::array<float, 4> eyeAngles_{};
  glm::vec3 gazePoint_{0.0f};
  math::Transform model_;
  math::Transform centerEye_;
  std::shared_ptr<BlinkModel> blink_;
  std::map<std::int64_t, GazeTarget> targets_;
  std::int64_t currentId_ = -1;
  ::events::EventDeclaration targetChanged_;
  ::events::EventDeclaration saccade_;

  bool initialized_ = false;
  float timeSinceFixationChange_ = 2.0f;
  float timeSinceChoice_ = 0.0f;
  glm::vec3 fixationPoint_{0.0f};
  glm::vec3 headPositionAtFixation_{0.0f};
  glm::quat rotationAtFixation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat rotationAtChoice_{1.0f, 0.0f, 0.0f, 0.0f};
  bool fixationOutOfView_ = false;
  std::vector<std::pair<glm::quat, float>> headHistory_;
  glm::quat predictedHeadRotation_{1.0f, 0.0f, 0.0f, 0.0f};

  Mode mode_ = Mode::Wander;
  bool moving_ = false;
  float elapsed_ = 0.0f;
  float duration_ = 0.0f;
  bool quick_ = false;
  bool retargetPending_ = false;
  bool pendingQuick_ = false;
  bool longHold_ = true;
  glm::vec3 saccadeFrom_{0.0f};
  glm::vec3 saccadeTo_{0.0f};
  float pursuitRate_ = 0.0f;
  glm::vec3 previousGaze_{0.0f};
  glm::vec3 wanderFrom_{0.0f};
  glm::vec3 wanderTo_{0.0f};
  float hold_ = 0.0f;
};

}  // namespace avatar::behavior::legacy
