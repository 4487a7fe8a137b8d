/*
 * Turns head motion and the host's targets into a gaze point and the yaw and pitch of each eye.
 * Each update ages the targets, predicts the head rotation, refreshes the fixation point, may
 * score and choose a target, and then moves the gaze. Looking at nothing is itself a target, with
 * id -1, placed at the fixation point. A choice only marks a retarget as pending; moveGaze turns
 * it into a saccade once no movement is running. Otherwise the gaze pursues a target that moved
 * lately, or wanders.
 */
#include "behavior/legacy/gaze_model.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "curves/curve_table.h"
#include "behavior/legacy/blink_model.h"
#include "behavior/legacy/gaze_events.h"
#include "behavior/legacy/random.h"

namespace avatar::behavior::legacy {
namespace {

constexpr float kDegrees = 57.29578f;
constexpr std::size_t kSaccadeEasingCurve = 6;
constexpr std::size_t kWanderCurve = 9;
constexpr std::size_t kDistanceCurve = 10;
// This table and the next are indexed by target type, 0 to 3; cooldowns are in seconds.
constexpr float kInterest[4] = {1.0f, 0.75f, 0.25f, 0.1f};
constexpr float kCooldown[4] = {2.0f, 3.0f, 6.0f, 6.0f};
constexpr float kNothingInterest = 0.1f;
constexpr float kNothingCooldown = 2.0f;
constexpr float kMoveThreshold = 1e-5f;
constexpr float kHistoryWindow = 0.25f;
constexpr float kChoiceInterval = 0.33f;
constexpr float kPursuitRecency = 0.3f;
constexpr glm::vec3 kLeftEye{-0.03437f, -0.00047f, -0.003173f};
constexpr glm::vec3 kRightEye{0.03437f, -0.00047f, -0.003173f};

struct YawPitch {
  float yaw;
  float pitch;
};

// The clamp keeps the table reads in range whatever type a record carries: 7 reads entry 3.
std::size_t typeIndex(std::int32_t type) { return static_cast<std::size_t>(std::clamp(type, 0, 3)); }

float spread(float mean, float amount) { return randomSpread(mean, amount, true); }

// Undoes translation, rotation and scale in that order. The conjugate is the inverse only for a
// unit rotation, and an axis of zero scale is left undivided.
glm::vec3 toLocal(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale, const glm::vec3& point) {
  glm::vec3 local = glm::conjugate(rotation) * (point - position);
  for (int axis = 0; axis < 3; ++axis)
    if (scale[axis] != 0.0f) local[axis] /= scale[axis];
  return local;
}

// Degrees, with -z straight ahead. Yaw is positive towards -x, the left eye's side, and pitch is
// positive upwards: (-1, 0, -1) gives yaw 45 and pitch 0.
YawPitch anglesOf(const glm::vec3& local) {
  return {std::atan2(-local.x, -local.z) * kDegrees, std::atan2(local.y, -local.z) * kDegrees};
}

// The view reaches further down (26 degrees) than up (21.5).
bool inFieldOfView(const YawPitch& angles) {
  return std::abs(angles.yaw) < 35.0f && angles.pitch > -26.0f && angles.pitch < 21.5f;
}

// The angle between two rotations, in degrees.
float angleBetween(const glm::quat& a, const glm::quat& b) {
  // A quaternion and its negative are the same rotation, hence the absolute value; rounding above
  // 1 would make acos return NaN.
  const float dot = std::min(1.0f, std::abs(glm::dot(a, b)));
  return 2.0f * std::acos(dot) * kDegrees;
}

float angleBetweenDirections(const glm::vec3& a, const glm::vec3& b) {
  const float lengths = glm::length(a) * glm::length(b);
  // Written as a negation so that a NaN length also returns 0.
  if (!(lengths > 0.0f)) return 0.0f;
  return std::acos(std::clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f)) * kDegrees;
}

bool movedBeyondThreshold(const glm::vec3& from, const glm::vec3& to) {
  for (int axis = 0; axis < 3; ++axis)
    if (std::abs(from[axis] - to[axis]) > kMoveThreshold) return true;
  return false;
}

// Positive weight near straight ahead, falling off towards the field of view's edges.
float viewWeightOf(const YawPitch& angles) {
  // Each angle is scaled to reach 1 at the edge of the view. Straight ahead weighs about 0.995,
  // and a yaw of 35 alone multiplies that by exp(-2), about 0.135.
  const float yaw = std::abs(angles.yaw) / 35.0f;
  const float pitch = angles.pitch > 0.0f ? angles.pitch / 21.5f : -angles.pitch / 26.0f;
  return (std::exp(-2.0f * yaw * yaw) * 0.7978846f) * (std::exp(-2.0f * pitch * pitch) * 0.7978846f) / 0.64000005f;
}

}  // namespace

float saccadeDuration(float amplitude, bool quick) {
  const float duration = (2.2f * amplitude + 21.0f) * 0.001f;
  return quick ? duration * 0.5f : duration;
}

// The record for -1 is made here, so looking at nothing is possible before the host has placed a
// target.
GazeModel::GazeModel(std::shared_ptr<BlinkModel> blink)
    : blink_(std::move(blink)),
      targetChanged_("OnGazeTargetChanged", ::events::kExperimentalPayload),
      saccade_("OnSaccade", ::events::kExperimentalPayload) {
  GazeTarget nothing;
  nothing.id = -1;
  nothing.typeInterest = kNothingInterest;
  targets_.emplace(-1, nothing);
  targetChanged_.ensureRegistered();
  saccade_.ensureRegistered();
  rotationAtChoice_ = head().rotation;
  rotationAtFixation_ = rotationAtChoice_;
  headHistory_.reserve(64);
}

GazeModel::HeadFrame GazeModel::head() const {
  const math::Transform frame = model_.compose(centerEye_);
  return {glm::vec3(frame.translation), frame.rotation, glm::vec3(frame.scale)};
}

GazeTarget& GazeModel::record(std::int64_t id) {
  auto [found, added] = targets_.try_emplace(id);
  if (added) found->second.id = id;
  return found->second;
}

void GazeModel::addOrUpdateTargets(std::span<const kyxAvatar2GazeTarget> records) {
  for (const kyxAvatar2GazeTarget& each : records) {
    const glm::vec3 position(each.position.x, each.position.y, each.position.z);
    auto found = targets_.find(each.id);
    if (found != targets_.end()) {
      // Movement is judged per axis against the stored position. Smaller shifts are not stored, so
      // a slow drift adds up until it passes the threshold.
      if (movedBeyondThreshold(found->second.position, position)) {
        found->second.position = position;
        found->second.timeSinceMoved = 0.0f;
      }
      continue;
    }
    GazeTarget target;
    target.id = each.id;
    target.type = each.type;
    target.position = position;
    targets_.emplace(each.id, target);
  }
}

void GazeModel::removeTargets(std::span<const std::int32_t> ids) {
  for (const std::int32_t id : ids) targets_.erase(id);
}

void GazeModel::updateTarget(GazeTarget& target, float dt) {
  target.timeSinceMoved += dt;
  // Runs for every target, but setTarget and startPursuit zero it, so for the current target it is
  // the time since it was chosen or its last pursuit began.
  target.timeLookedAt += dt;
  if (!target.coolingDown) return;
  target.cooldown -= dt;
  if (target.cooldown <= 0.0f) {
    // Eligible again for now; the next scoring tests it against the field of view.
    target.eligible = true;
    target.coolingDown = false;
  }
}

// A running cooldown is not restarted, so update may call this every frame without prolonging it.
void GazeModel::startCooldown(GazeTarget& target) {
  if (target.coolingDown) return;
  target.coolingDown = true;
  target.eligible = false;
  target.cooldown = target.id == -1 ? kNothingCooldown : kCooldown[typeIndex(target.type)];
}

// Rates every target against the head, then scales the scores so that the best is 1. Visibility
// uses the present head rotation, while the weight uses the predicted one, which favours targets
// the head is turning towards.
void GazeModel::scoreTargets() {
  const HeadFrame frame = head();
  float best = 0.0f;
  for (auto& [id, target] : targets_) {
    // A cooling target stays ineligible even when in view.
    if (!target.coolingDown)
      target.eligible = inFieldOfView(anglesOf(toLocal(frame.position, frame.rotation, frame.scale, target.position)));
    if (target.eligible) {
      const YawPitch predicted =
          anglesOf(toLocal(frame.position, predictedHeadRotation_, frame.scale, target.position));
      target.viewWeight = viewWeightOf(predicted);
      target.distanceScore = curves::sampleCurve(kDistanceCurve, glm::length(target.position - frame.position) / 10.0f);
      target.typeInterest = id == -1 ? kNothingInterest : kInterest[typeIndex(target.type)];
      // Falls from 1 to 0 over the 3 s after a move: 1.5 s after it, novelty is 0.5.
      target.novelty = id == -1 ? 0.0f : std::clamp((3.0f - target.timeSinceMoved) / 3.0f, 0.0f, 1.0f);
    } else {
      target.viewWeight = 0.0f;
      target.novelty = 0.0f;
    }
    target.score = id == -1 ? 0.0f : (target.typeInterest + target.novelty) * target.distanceScore * target.viewWeight;
    best = std::max(best, target.score);
  }
  // With no positive score there is nothing to scale by, and all stay 0.
  if (best > 0.0f)
    for (auto& [id, target] : targets_) target.score /= best;
}

// Draws among the three best targets, then decides whether to look at the result or at nothing. It
// reads the stored scores, so scoreTargets must run first for a fresh choice.
void GazeModel::chooseTarget() {
  struct Ranked {
    float score = 0.0f;
    std::int64_t id = -1;
  };
  std::array<Ranked, 3> top{};
  int eligible = 0;
  for (const auto& [id, target] : targets_) {
    if (id == -1 || !target.eligible) continue;
    ++eligible;
    const Ranked entry{target.score, id};
    for (std::size_t rank = 0; rank < top.size(); ++rank) {
      // An empty rank or a strictly lower score gives way, so on a tie the target met first keeps
      // its rank.
      if (top[rank].id != -1 && !(entry.score > top[rank].score)) continue;
      for (std::size_t later = top.size() - 1; later > rank; --later) top[later] = top[later - 1];
      top[rank] = entry;
      break;
    }
  }
  std::int64_t candidate = top[0].id;
  const auto current = targets_.find(currentId_);
  // A current target that scores at least as well as the best is kept as the candidate, without a
  // draw.
  if (current != targets_.end() && current->second.score >= top[0].score) {
    candidate = currentId_;
  } else if (eligible > 1) {
    // Each rank's share is its score: with 1, 0.5 and 0.25, r runs to 1.75, below 0.25 picks the
    // third, below 0.75 the second, and the rest the first. Unfilled ranks score 0 and take no
    // share.
    const float r = randomUniform(0.0f, top[0].score + top[1].score + top[2].score);
    if (r < top[2].score)
      candidate = top[2].id;
    else if (r < top[2].score + top[1].score)
      candidate = top[1].id;
  }
  const float score = record(candidate).score;
  // A score of 1 is accepted with a chance of 0.95, a score of 0 with 0.3; a refusal means looking
  // at nothing.
  const std::int64_t chosen = randomUniform(0.0f, 1.0f) <= 0.65f * score + 0.3f ? candidate : -1;
  // Staying on a real target needs no new saccade. Choosing nothing again does go through, and
  // sends the gaze to the present fixation point.
  if (chosen == currentId_ && chosen != -1) return;
  setTarget(chosen, false);
}

// Makes the target current and leaves the movement to moveGaze. Event sending is skipped while the
// event's id is 0.
void GazeModel::setTarget(std::int64_t id, bool quick) {
  if (auto old = targets_.find(currentId_); old != targets_.end()) old->second.isCurrent = false;
  currentId_ = id;
  GazeTarget& target = record(id);
  target.isCurrent = true;
  target.timeLookedAt = 0.0f;
  retargetPending_ = true;
  pendingQuick_ = quick;
  if (targetChanged_.id() != 0)
    targetChanged_.send(::events::Event(targetChanged_.id(), targetChanged_.payloadTypeId(),
                                        std::any(events::GazeTargetInfo{id, quick})));
}

// Extrapolates the head's turn over the recent history, at most about a quarter second of frames.
void GazeModel::predictHeadRotation(const glm::quat& rotation, float dt) {
  headHistory_.emplace_back(rotation, dt);
  float seconds = 0.0f;
  for (const auto& entry : headHistory_) seconds += entry.second;
  // A single frame of 0.3 s empties the history; the oldest rotation is then the present one and
  // no turn is predicted.
  if (seconds > kHistoryWindow) {
    headHistory_.erase(headHistory_.begin());
    if (!headHistory_.empty()) headHistory_.erase(headHistory_.begin());
  }
  const glm::quat oldest = headHistory_.empty() ? rotation : headHistory_.front().first;
  // Repeats the turn made since the oldest entry, and the blend below goes half way: a turn of 10
  // degrees predicts 5 more.
  glm::quat extrapolated = rotation * (glm::inverse(oldest) * rotation);
  // Flips to the equivalent quaternion on the near side, so that the blend takes the short way
  // round.
  if (glm::dot(extrapolated, rotation) < 0.0f) extrapolated = -extrapolated;
  if (glm::dot(rotation, extrapolated) > 0.9999999f)
    predictedHeadRotation_ = rotation * 0.5f + extrapolated * 0.5f;
  else
    predictedHeadRotation_ = glm::slerp(rotation, extrapolated, 0.5f);
}

// Picks a random point ahead of the head for when nothing is looked at, and restarts the clocks
// and references that decide when it is replaced.
void GazeModel::newFixationPoint() {
  const HeadFrame frame = head();
  float s = 1.0f;
  if (timeSinceFixationChange_ > 0.0f) {
    const float speed = glm::length(frame.position - headPositionAtFixation_) / timeSinceFixationChange_;
    const float r = std::abs(frame.scale.z) * 1.5999999f / 2.2f;
    // A fast head puts the point further off. At scale 1, r is about 0.727 units per second, so a
    // speed of 1.454 doubles the distance.
    if (speed > r && r > 0.0f) s = speed / r;
  }
  const float g1 = randomSpread(0.0f, 1.0f, false);
  const float g2 = randomSpread(0.0f, 1.0f, false);
  const float g3 = randomSpread(0.0f, 1.0f, false);
  // With all three draws at 0 and s at 1 this is (0, 0.2, -4): four units ahead and slightly up.
  const glm::vec3 local = 4.0f * s * glm::vec3(0.125f * g1, 0.075f * g2 + 0.05f, 0.1f * g3 - 1.0f);
  fixationPoint_ = frame.position + frame.rotation * (frame.scale * local);
  headPositionAtFixation_ = frame.position;
  rotationAtFixation_ = predictedHeadRotation_;
  timeSinceFixationChange_ = 0.0f;
  const glm::vec3 forward = frame.rotation * glm::vec3(0.0f, 0.0f, -1.0f);
  const glm::vec3 toPoint = fixationPoint_ - frame.position;
  const float length = glm::length(toPoint);
  // A cosine under 0.25 is more than about 75 degrees off straight ahead; update then replaces the
  // point on its next call.
  fixationOutOfView_ = length > 0.0f && glm::dot(forward, toPoint / length) < 0.25f;
}

// Cuts the running movement short so that moveGaze can act in this frame. A retarget already
// pending is kept as it is.
void GazeModel::lookAtNothingQuickly() {
  moving_ = false;
  longHold_ = true;
  if (!retargetPending_) setTarget(-1, true);
}

// Where the running movement will end, rather than where the gaze is now; a pursuit ends at its
// target's present position.
glm::vec3 GazeModel::aimPoint() const {
  if (!moving_) return gazePoint_;
  switch (mode_) {
    case Mode::Wander:
      return wanderTo_;
    case Mode::Saccade:
      return saccadeTo_;
    case Mode::Pursuit:
      break;
  }
  const auto current = targets_.find(currentId_);
  return current != targets_.end() ? current->second.position : gazePoint_;
}

void GazeModel::update(float dt) {
  // The current target may have been removed since the last update. This choice uses the scores of
  // the last scoring.
  if (!targets_.contains(currentId_)) chooseTarget();
  timeSinceFixationChange_ += dt;
  timeSinceChoice_ += dt;
  const HeadFrame frame = head();
  // The first update starts the gaze on the fixation point, with no movement from the default
  // position.
  if (!initialized_) {
    initialized_ = true;
    predictedHeadRotation_ = frame.rotation;
    newFixationPoint();
    gazePoint_ = fixationPoint_;
  }
  for (auto& [id, target] : targets_) updateTarget(target, dt);
  // Taken before the choice below, which can change currentId_.
  const std::int64_t lookedAt = currentId_;
  GazeTarget& current = record(lookedAt);
  // After about 5 s on a real target it cools down, so that other targets get a turn.
  if (lookedAt != -1 && current.isCurrent && spread(5.0f, 0.1f) <= current.timeLookedAt) startCooldown(current);
  predictHeadRotation(frame.rotation, dt);

  const bool choiceDue = timeSinceChoice_ >= kChoiceInterval;
  const bool headTurned = angleBetween(rotationAtChoice_, frame.rotation) > 15.0f;
  const bool lookedEnough = spread(2.0f, 0.5f) <= current.timeLookedAt;

  bool renewed = false;
  // Replaced when the head is predicted to have turned over 10 degrees, when the point is too near
  // or out of view, or when it is about 2 s old. Only the first two set renewed, so ageing alone
  // does not interrupt a movement.
  if (angleBetween(rotationAtFixation_, predictedHeadRotation_) > 10.0f) {
    newFixationPoint();
    renewed = true;
  } else if (glm::length(frame.position - fixationPoint_) < 2.0f * std::abs(frame.scale.z) || fixationOutOfView_) {
    newFixationPoint();
    renewed = true;
  } else if (timeSinceFixationChange_ >= spread(2.0f, 0.1f)) {
    newFixationPoint();
  }
  GazeTarget& nothing = record(-1);
  if (movedBeyondThreshold(nothing.position, fixationPoint_)) {
    nothing.position = fixationPoint_;
    nothing.timeSinceMoved = 0.0f;
  }

  // A pending retarget must start before another choice is made. Reaching the interval is not
  // enough: the head must also have turned, or the target been looked at long enough.
  if (!retargetPending_ && choiceDue && (headTurned || lookedEnough)) {
    timeSinceChoice_ = 0.0f;
    rotationAtChoice_ = frame.rotation;
    scoreTargets();
    chooseTarget();
  }
  // After a large head turn, an aim outside the view is dropped at once.
  if (headTurned) {
    if (!inFieldOfView(anglesOf(toLocal(frame.position, frame.rotation, frame.scale, aimPoint()))))
      lookAtNothingQuickly();
  } else if (renewed && lookedAt == -1) {
    lookAtNothingQuickly();
  }
  moveGaze(dt);
  updateEyeAngles();
}

// When a movement ends within this call, the next one starts in the same frame.
void GazeModel::moveGaze(float dt) {
  if (moving_) {
    stepMovement(dt);
    if (moving_) return;
  }
  if (retargetPending_) {
    quick_ = pendingQuick_;
    mode_ = Mode::Saccade;
    moving_ = true;
    const glm::vec3 to = currentId_ == -1 ? fixationPoint_ : record(currentId_).position;
    // Cleared before the saccade starts, so that a new choice may be made while it runs.
    retargetPending_ = false;
    pendingQuick_ = false;
    startSaccade(gazePoint_, to, dt);
    return;
  }
  GazeTarget& current = record(currentId_);
  if (current.eligible && currentId_ != -1 && current.timeSinceMoved <= kPursuitRecency) {
    startPursuit(current, dt);
    return;
  }
  mode_ = Mode::Wander;
  startWander(gazePoint_, dt);
}

void GazeModel::stepMovement(float dt) {
  switch (mode_) {
    case Mode::Wander:
      stepWander(dt);
      return;
    case Mode::Saccade:
      stepSaccade(dt);
      return;
    case Mode::Pursuit:
      stepPursuit(dt);
      return;
  }
}

// Each start method also takes the first step, so the gaze moves in the frame that starts it.
void GazeModel::startSaccade(const glm::vec3& from, const glm::vec3& to, float dt) {
  const glm::vec3 headPosition = head().position;
  elapsed_ = 0.0f;
  saccadeFrom_ = from;
  saccadeTo_ = to;
  const float amplitude = angleBetweenDirections(from - headPosition, to - headPosition);
  // Jumps of 10 degrees or more bring a blink about half the time.
  if (amplitude >= 10.0f && randomUniform(0.0f, 1.0f) >= 0.5f && blink_) blink_->triggerBlink();
  duration_ = saccadeDuration(amplitude, quick_);
  // Some unhurried jumps to nothing are slowed, to about four times the duration.
  if (!quick_ && currentId_ == -1 && randomUniform(0.0f, 1.0f) < 0.4f)
    duration_ *= std::clamp(spread(4.0f, 0.1f), 1.0f, 5.0f);
  if (saccade_.id() != 0) {
    const events::SaccadeInfo info{{from.x, from.y, from.z}, {to.x, to.y, to.z}, duration_};
    saccade_.send(::events::Event(saccade_.id(), saccade_.payloadTypeId(), std::any(info)));
  }
  stepSaccade(dt);
}

void GazeModel::stepSaccade(float dt) {
  // Tested before stepping, so the step that passes the duration is still drawn, with t held at 1,
  // and the following call ends the movement.
  if (elapsed_ > duration_) {
    moving_ = false;
    longHold_ = true;
    return;
  }
  elapsed_ += dt;
  float t = std::clamp(elapsed_ / duration_, 0.0f, 1.0f);
  if (!quick_) t = curves::sampleCurve(kSaccadeEasingCurve, t);
  gazePoint_ = saccadeFrom_ + (saccadeTo_ - saccadeFrom_) * t;
}

void GazeModel::startPursuit(GazeTarget& target, float dt) {
  target.isCurrent = true;
  target.timeLookedAt = 0.0f;
  mode_ = Mode::Pursuit;
  elapsed_ = 0.0f;
  moving_ = true;
  duration_ = spread(3.0f, 0.1f);
  pursuitRate_ = spread(40.0f, 0.1f);
  stepPursuit(dt);
}

void GazeModel::stepPursuit(float dt) {
  if (elapsed_ > duration_) {
    moving_ = false;
    longHold_ = true;
    return;
  }
  elapsed_ += dt;
  const glm::vec3 p = record(currentId_).position;
  const float k = pursuitRate_ * dt;
  const glm::vec3 before = gazePoint_;
  // A zero time step would divide by zero, so the gaze point then stays where it is.
  if (k != 0.0f) {
    const glm::vec3 v = (p - previousGaze_) / k;
    gazePoint_ = (gazePoint_ - previousGaze_ + v) * std::exp(-k) + p - v;
  }
  previousGaze_ = before;
}

void GazeModel::startWander(const glm::vec3& from, float dt) {
  const HeadFrame frame = head();
  moving_ = true;
  wanderFrom_ = from;
  // The pause before a wander is longer after a saccade, a pursuit or a cut-short movement than
  // after another wander.
  hold_ = longHold_ ? spread(0.5f, 0.1f) : spread(0.2f, 0.1f);
  elapsed_ = 0.0f;
  // Small random turns in degrees, converted to radians for angleAxis.
  const float yaw = 0.5f * randomSpread(0.0f, 1.0f, false) / kDegrees;
  const float pitch = 0.5f * randomSpread(0.0f, 1.0f, false) / kDegrees;
  const glm::vec3 direction = glm::conjugate(frame.rotation) * (from - frame.position);
  const glm::vec3 turned = glm::angleAxis(pitch, glm::vec3(1.0f, 0.0f, 0.0f)) *
                           (glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)) * direction);
  const float length = glm::length(turned);
  // A gaze point at the head's own position has no direction, so straight ahead is used.
  const glm::vec3 unit = length > 0.0f ? turned / length : glm::vec3(0.0f, 0.0f, -1.0f);
  wanderTo_ = frame.position + frame.rotation * (frame.scale * unit);
  duration_ = spread(0.08f, 0.1f);
  stepWander(dt);
}

void GazeModel::stepWander(float dt) {
  // The hold runs out first; elapsed_ does not advance until it has.
  if (hold_ > 0.0f) {
    hold_ -= dt;
    return;
  }
  if (elapsed_ > duration_) {
    moving_ = false;
    longHold_ = false;
    return;
  }
  elapsed_ += dt;
  const float t = curves::sampleCurve(kWanderCurve, std::clamp(elapsed_ / duration_, 0.0f, 1.0f));
  gazePoint_ = wanderFrom_ + (wanderTo_ - wanderFrom_) * t;
}

// Each eye is aimed from its own position, so the eyes converge on near points. At scale 1, a
// point one unit straight ahead gives yaws of about -1.97 for the left eye and 1.97 for the right.
void GazeModel::updateEyeAngles() {
  const HeadFrame frame = head();
  const auto eyeAnglesFrom = [&](const glm::vec3& offset) {
    const glm::vec3 eye = frame.position + frame.rotation * (frame.scale * offset);
    return anglesOf(toLocal(eye, frame.rotation, frame.scale, gazePoint_));
  };
  const YawPitch left = eyeAnglesFrom(kLeftEye);
  const YawPitch right = eyeAnglesFrom(kRightEye);
  eyeAngles_ = {left.yaw, left.pitch, right.yaw, right.pitch};
}

}  // namespace avatar::behavior::legacy
