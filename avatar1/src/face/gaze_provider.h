#pragma once

#include <cstdint>
#include <deque>
#include <map>

#include "face/blend_provider.h"
#include "kyxAvatar.h"
#include "math/transform_math.h"

namespace kyxavatar {

class BlinkProvider;
class MicroExpressionProvider;

// The face's eyes: scores the host's gaze targets, picks one (or none) and moves a gaze
// point towards it with saccades, smooth pursuit and small fixation movements.
class GazeProvider final : public BlendProvider {
 public:
  static constexpr std::uint64_t kNoneTarget = ~std::uint64_t{0};

  struct TargetState {
    float score = 0;
    float visibility = 0;
    float distanceWeight = 0;
    float typeWeight = 0;
    float motionWeight = 0;
    std::uint64_t id = 0;
    std::int32_t type = 0;
    Vector3 position;
    float sinceMoved = 0;
    bool eligible = true;
    bool cooling = false;
    float cooldownLeft = 0;
    float lookingTime = 0;
    bool lookedAt = true;
  };

  GazeProvider(const ExpressionLibrary& library, MicroExpressionProvider& microExpressions, BlinkProvider& blink);

  const ActionUnitWeights& update(float elapsed) override;
  void setHeadTransform(const AvatarTransform& head) { head_ = head; }
  void setWorldTransform(const AvatarTransform& world) { world_ = world; }
  void updateGazeTargets(std::uint32_t count, const GazeTarget* targets);
  void removeGazeTargets(std::uint32_t count, const std::uint32_t* ids);
  void removeAllGazeTargets();

  const std::map<std::uint64_t, TargetState>& targets() const { return targets_; }
  std::uint64_t currentTarget() const { return current_; }
  Vector3 gazePoint() const { return gazePoint_; }
  std::int32_t gazeMode() const { return mode_; }
  bool moving() const { return moving_; }
  float movementDuration() const { return movementDuration_; }

 private:
  Quaternion worldHead() const;
  Matrix4 headMatrix() const;
  void tickHistory(float dt);
  void placeIdlePoint();
  void scoreTargets();
  void chooseTarget();
  void startSaccade();
  void saccadeStep(float dt);
  void pursuitStep(float dt);
  void startFixation(Vector3 point, bool afterJump);
  void fixationStep(float dt);
  void startLooking(std::uint64_t id);
  void stopLooking(std::uint64_t id);
  void applyEyes();
  void drawDebug() const;
  TargetState* find(std::uint64_t id);

  MicroExpressionProvider& microExpressions_;
  BlinkProvider& blink_;
  Vector3 gazePoint_, previousGazePoint_;
  std::uint64_t current_ = kNoneTarget, previous_ = kNoneTarget;
  std::map<std::uint64_t, TargetState> targets_;
  bool initialised_ = false;
  Vector3 idlePoint_;
  Quaternion idleReference_;
  AvatarTransform head_{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};
  AvatarTransform world_{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};
  std::deque<std::pair<Quaternion, float>> history_;
  Quaternion predicted_, atLastChoice_;
  float historyWindow_ = 0.25f;
  float predictionBlend_ = 0.5f;
  float idleTimer_ = 1.0f;
  float sinceChoice_ = 0;
  bool newTargetPending_ = false;
  bool moving_ = false;
  std::int32_t mode_ = 0;
  float movementTime_ = 0, movementDuration_ = 0;
  Vector3 saccadeStart_, saccadeEnd_, fixationStart_, fixationEnd_;
  float pursuitSpeed_ = 0;
  float fixationHold_ = 0;
  bool lastWasJump_ = true;
};

}  // namespace kyxavatar
