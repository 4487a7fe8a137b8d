/*
 * Decides what the avatar looks at and turns that into eye weights. Each update ages the targets,
 * extrapolates the head's turn from its recent history and, at intervals, scores the targets and
 * picks one. A new pick stays pending until the running movement ends; the movement steps then
 * move gazePoint_, and applyEyes turns that point into action units. Looking at nothing takes the
 * same path, through a none target placed at an idle point ahead of the head.
 */
#include "face/gaze_provider.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "face/blink_provider.h"
#include "face/debug_draw.h"
#include "face/gaze_geometry.h"
#include "face/micro_expression_provider.h"
#include "face/random_range.h"

namespace kyxavatar {
namespace {

// The value also goes to the micro-expressions through gazeInput, so renumbering changes what they
// receive.
enum GazeMode : std::int32_t { kFixation = 0, kSaccade = 1, kPursuit = 2 };

constexpr std::array<float, 4> kTypeWeights = {1.0f, 0.75f, 0.25f, 0.1f};
constexpr std::array<float, 4> kCooldowns = {2.0f, 3.0f, 6.0f, 6.0f};
constexpr float kNoneTypeWeight = 0.1f, kNoneCooldown = 2.0f;
constexpr float kMovedTolerance = 0.00001f;
// The view limits in degrees; applyEyes scales by the same 35, 26 and 21.5 as literals, so the two
// belong together.
constexpr float kViewYaw = 35, kViewPitchDown = -26, kViewPitchUp = 21.5f;

// Types outside 0 to 3 take type 3's entries.
std::size_t typeIndex(std::int32_t type) { return type >= 0 && type < 4 ? static_cast<std::size_t>(type) : 3; }

// A normal density with standard deviation 0.5: about 0.798 at z = 0 and 0.108 at z = 1.
float normalDensity(float z) { return std::exp(-2 * z * z) / (0.5f * 2.5066283f); }

Vector3 lerp(Vector3 a, Vector3 b, float f) { return a * (1 - f) + b * f; }

// The position is stored even below the tolerance, so a drift of less than 0.00001 per call on
// each axis never counts as movement.
void moveTo(GazeProvider::TargetState& state, Vector3 position) {
  const Vector3 d = position - state.position;
  if (std::fabs(d.x) >= kMovedTolerance || std::fabs(d.y) >= kMovedTolerance || std::fabs(d.z) >= kMovedTolerance)
    state.sinceMoved = 0;
  state.position = position;
}

void asArray(Vector3 v, float out[3]) { out[0] = v.x, out[1] = v.y, out[2] = v.z; }

}  // namespace

GazeProvider::GazeProvider(const ExpressionLibrary& library, MicroExpressionProvider& microExpressions,
                           BlinkProvider& blink)
    : BlendProvider(library), microExpressions_(microExpressions), blink_(blink) {
  // update reads this entry with at(), which throws when it is absent.
  TargetState none;
  none.id = kNoneTarget;
  none.type = 2;
  none.typeWeight = kNoneTypeWeight;
  targets_.emplace(kNoneTarget, none);
  predicted_ = atLastChoice_ = idleReference_ = worldHead();
}

Quaternion GazeProvider::worldHead() const {
  return multiplyQuaternions(orientationOf(world_), orientationOf(head_));
}

// The matrix product takes the inner transform first, the reverse of the quaternion order in
// worldHead.
Matrix4 GazeProvider::headMatrix() const { return multiply(matrixOf(head_), matrixOf(world_)); }

GazeProvider::TargetState* GazeProvider::find(std::uint64_t id) {
  const auto found = targets_.find(id);
  return found != targets_.end() ? &found->second : nullptr;
}

void GazeProvider::updateGazeTargets(std::uint32_t count, const GazeTarget* records) {
  for (std::uint32_t i = 0; i < count; ++i) {
    const GazeTarget& record = records[i];
    const Vector3 position{record.position[0], record.position[1], record.position[2]};
    // A known target takes only the new position; a different type in a later record is ignored.
    if (TargetState* state = find(record.id)) {
      moveTo(*state, position);
      continue;
    }
    TargetState state;
    state.id = record.id;
    state.type = static_cast<std::int32_t>(record.type);
    state.position = position;
    targets_.emplace(state.id, state);
  }
}

void GazeProvider::removeGazeTargets(std::uint32_t count, const std::uint32_t* ids) {
  for (std::uint32_t i = 0; i < count; ++i) targets_.erase(ids[i]);
}

void GazeProvider::removeAllGazeTargets() {
  std::erase_if(targets_, [](const auto& entry) { return entry.first != kNoneTarget; });
}

const ActionUnitWeights& GazeProvider::update(float dt) {
  output_.fill(0);
  // The current target may have been removed since the last update; this choice uses the scores as
  // they stand, without a new scoring.
  if (find(current_) == nullptr) chooseTarget();
  idleTimer_ += dt;
  sinceChoice_ += dt;
  if (!initialised_) {
    initialised_ = true;
    placeIdlePoint();
  }
  for (auto& [id, state] : targets_) {
    state.sinceMoved += dt;
    state.lookingTime += dt;
    if (state.cooling) {
      state.cooldownLeft -= dt;
      if (state.cooldownLeft <= 0) state.eligible = true, state.cooling = false;
    }
  }
  // A long look tires a target. The limit is drawn afresh on each update, and once lookingTime
  // reaches it the target is ineligible for its cooldown, 2.0 for type 0 and 6.0 for type 2. The
  // none target is exempt.
  if (TargetState* state = find(current_); state != nullptr && current_ != kNoneTarget && state->lookedAt) {
    const float d = GaussianRandom(5, 0.1f, true);
    if (!state->cooling && d <= state->lookingTime) {
      state->cooling = true;
      state->eligible = false;
      state->cooldownLeft = kCooldowns[typeIndex(state->type)];
    }
  }
  tickHistory(dt);
  const bool headTurned = QuaternionAngle(atLastChoice_, worldHead()) * kDegreesPerRadian > 15;
  const float a = GaussianRandom(2, 0.5f, true);
  const float b = GaussianRandom(2, 0.1f, true);
  if (b <= idleTimer_ || QuaternionAngle(idleReference_, predicted_) * kDegreesPerRadian > 10) placeIdlePoint();
  moveTo(targets_.at(kNoneTarget), idlePoint_);

  const TargetState* current = find(current_);
  const float looking = current != nullptr ? current->lookingTime : 0;
  // A pending pick must reach its saccade first, and these scored choices are at least 0.33 apart.
  // After that, a head turn of more than 15 degrees or a long enough look brings the next one.
  if (!newTargetPending_ && sinceChoice_ >= 0.33f && (headTurned || a <= looking)) {
    sinceChoice_ = 0;
    atLastChoice_ = worldHead();
    scoreTargets();
    chooseTarget();
  }

  if (moving_) {
    if (mode_ == kFixation)
      fixationStep(dt);
    else if (mode_ == kSaccade)
      saccadeStep(dt);
    else
      pursuitStep(dt);
  }
  // Tested again rather than as an else, so a movement that ended in the step above is followed up
  // in the same update.
  if (!moving_) {
    const TargetState* target = find(current_);
    if (newTargetPending_) {
      startSaccade();
      newTargetPending_ = false;
    } else if (target != nullptr && target->eligible && current_ != kNoneTarget && target->sinceMoved <= 0.3f) {
      // startLooking sets lookingTime back to 0, so each new pursuit also puts off the next choice
      // and the cooldown.
      stopLooking(previous_);
      startLooking(current_);
      mode_ = kPursuit;
      movementTime_ = 0;
      moving_ = true;
      movementDuration_ = GaussianRandom(3, 0.1f, true);
      pursuitSpeed_ = GaussianRandom(40, 0.1f, true);
      pursuitStep(dt);
    } else {
      mode_ = kFixation;
      startFixation(gazePoint_, lastWasJump_);
    }
  }
  applyEyes();
  if (DebugDrawEnabled(kDebugDrawGaze)) drawDebug();
  return output_;
}

// Extrapolates the head's turn. history_ runs from newest to oldest, and the rotation from its
// oldest entry to now is applied once more on top of the current one: a head that went from 0 to
// 10 degrees gives 20 for ahead. predictionBlend_ sets how far predicted_ goes towards that.
void GazeProvider::tickHistory(float dt) {
  const Quaternion c = worldHead();
  history_.emplace_front(c, dt);
  float sum = 0;
  for (const auto& entry : history_) sum += entry.second;
  if (sum > historyWindow_) {
    // Each call adds one entry, so dropping two shortens an overlong history. The guard covers a
    // single dt longer than the window, where the first pop already empties it.
    history_.pop_back();
    if (!history_.empty()) history_.pop_back();
  }
  if (history_.empty()) return;
  const Quaternion o = history_.back().first;
  const Quaternion ahead = multiplyQuaternions(c, multiplyQuaternions(inverse(o), c));
  predicted_ = slerp(c, ahead, predictionBlend_);
}

// Puts the idle point about one unit from the head along the predicted direction, with jitter on
// each axis. idleReference_ keeps the direction used, so that update can tell when the prediction
// has moved more than 10 degrees from it.
void GazeProvider::placeIdlePoint() {
  idleTimer_ = 0;
  idleReference_ = predicted_;
  const Vector3 jitter{GaussianRandom(0, 0.125f, false), GaussianRandom(0.05f, 0.075f, false),
                       GaussianRandom(0, 0.1f, false)};
  idlePoint_ = translationOf(headMatrix()) + rotate(kForward, predicted_) + jitter;
}

// Eligibility is tested from the present head, but visibility is weighed in the predicted frame,
// so a target that the head is turning towards gains. The none target scores 0 and is left as the
// fallback.
void GazeProvider::scoreTargets() {
  const Matrix4 h = headMatrix();
  const Vector3 headPosition = translationOf(h);
  Matrix4 predictedFrame = matrixOf(predicted_);
  predictedFrame[12] = h[12], predictedFrame[13] = h[13], predictedFrame[14] = h[14];
  float best = 0;
  for (auto& [id, state] : targets_) {
    const YawPitch view = AnglesTo(state.position, h);
    const bool inView = std::fabs(view.yaw) < kViewYaw && kViewPitchDown < view.pitch && view.pitch < kViewPitchUp;
    if (!state.cooling) state.eligible = inView;
    if (!state.eligible) {
      state.visibility = state.motionWeight = state.score = 0;
      continue;
    }
    const YawPitch predicted = AnglesTo(state.position, predictedFrame);
    // The limits differ up and down; a pitch of -13 gives -13 / -26 = 0.5.
    const float r = predicted.pitch > 0 ? kViewPitchUp : kViewPitchDown;
    state.visibility = normalDensity(predicted.yaw / kViewYaw) * normalDensity(predicted.pitch / r) / 0.64000005f;
    state.distanceWeight = SampleCurve(10, length(headPosition - state.position) / 10);
    const bool none = id == kNoneTarget;
    state.typeWeight = none ? kNoneTypeWeight : kTypeWeights[typeIndex(state.type)];
    // Falls from 1 to 0 over a time of 3 after the last movement; 1.5 gives 0.5.
    state.motionWeight = none ? 0 : std::clamp((3 - state.sinceMoved) / 3, 0.0f, 1.0f);
    state.score = none ? 0 : (state.typeWeight + state.motionWeight) * state.distanceWeight * state.visibility;
    best = std::max(best, state.score);
  }
  // The best score becomes 1, which the fixed thresholds in chooseTarget and drawDebug build on;
  // when no score is above 0, the division is skipped.
  for (auto& entry : targets_) entry.second.score = best > 0 ? entry.second.score / best : 0;
}

void GazeProvider::chooseTarget() {
  std::array<float, 3> scores{};
  std::array<std::uint64_t, 3> ids{kNoneTarget, kNoneTarget, kNoneTarget};
  int eligible = 0;
  for (const auto& [id, state] : targets_) {
    if (!state.eligible) continue;
    ++eligible;
    // The strict comparison keeps zero scores out of the top three, and on a tie the target met
    // first stays ahead.
    if (!(state.score > scores[2])) continue;
    std::size_t at = 2;
    while (at > 0 && state.score > scores[at - 1]) {
      scores[at] = scores[at - 1];
      ids[at] = ids[at - 1];
      --at;
    }
    scores[at] = state.score;
    ids[at] = id;
  }
  std::uint64_t choice;
  const TargetState* current = find(current_);
  if (current != nullptr && current->score >= scores[0]) {
    choice = current_;
  } else {
    choice = ids[0];
    if (eligible > 1) {
      const float u = RandomRange(0, scores[0] + scores[1] + scores[2]);
      // With scores 1, 0.5 and 0.25 the draw runs to 1.75: below 0.25 takes the third, below 0.75
      // the second, the rest the first.
      if (u < scores[2])
        choice = ids[2];
      else if (u < scores[2] + scores[1])
        choice = ids[1];
    }
  }
  const TargetState* chosen = find(choice);
  const float s = chosen != nullptr ? chosen->score : 0;
  // Even a target with score 1 gives way to the none target when the draw exceeds 0.95; at score 0
  // the threshold is 0.3.
  if (s * 0.65f + 0.3f < RandomRange(0, 1)) choice = kNoneTarget;
  // Picking the none target again still queues a saccade, since its idle point may have moved.
  // Stopping before starting matters then: with both ids equal, lookedAt must end up true.
  if (choice != current_ || choice == kNoneTarget) {
    previous_ = current_;
    current_ = choice;
    stopLooking(previous_);
    startLooking(current_);
    newTargetPending_ = true;
  }
}

void GazeProvider::startLooking(std::uint64_t id) {
  if (TargetState* state = find(id)) state->lookedAt = true, state->lookingTime = 0;
}

void GazeProvider::stopLooking(std::uint64_t id) {
  if (TargetState* state = find(id)) state->lookedAt = false;
}

void GazeProvider::startSaccade() {
  mode_ = kSaccade;
  moving_ = true;
  movementTime_ = 0;
  saccadeStart_ = gazePoint_;
  const TargetState* target = find(current_);
  // The end is fixed here, so a target that moves during the jump is not followed until the jump
  // is over.
  saccadeEnd_ = target != nullptr ? target->position : gazePoint_;
  const float amplitude = AngleBetween(gazePoint_, saccadeEnd_, translationOf(headMatrix()));
  if (amplitude >= 10 && RandomRange(0, 1) >= 0.5f) blink_.trigger();
  // 10 degrees give (22 + 21) * 0.001 = 0.043. The constant term keeps the duration above 0 for
  // the division in saccadeStep.
  movementDuration_ = (amplitude * 2.2f + 21) * 0.001f;
  if (current_ == kNoneTarget && RandomRange(0, 1) >= 0.4f)
    movementDuration_ *= std::clamp(GaussianRandom(4, 0.1f, true), 1.0f, 5.0f);
  saccadeStep(0);
}

void GazeProvider::saccadeStep(float dt) {
  if (movementTime_ <= movementDuration_) {
    movementTime_ += dt;
    // The step that passes the duration is clamped to 1 and so lands on the curve's end; moving_
    // clears on the step after it.
    const float f = SampleCurve(6, std::clamp(movementTime_ / movementDuration_, 0.0f, 1.0f));
    gazePoint_ = lerp(saccadeStart_, saccadeEnd_, f);
  } else {
    moving_ = false;
    lastWasJump_ = true;
  }
}

void GazeProvider::pursuitStep(float dt) {
  if (movementTime_ > movementDuration_) {
    moving_ = false;
    lastWasJump_ = true;
    return;
  }
  movementTime_ += dt;
  const TargetState* target = find(current_);
  const Vector3 t = target != nullptr ? target->position : gazePoint_;
  // A dt of 0 makes k 0, and firstOrderLag then leaves the point where it is.
  const float k = dt * pursuitSpeed_;
  const Vector3 next{firstOrderLag(gazePoint_.x, previousGazePoint_.x, t.x, k),
                     firstOrderLag(gazePoint_.y, previousGazePoint_.y, t.y, k),
                     firstOrderLag(gazePoint_.z, previousGazePoint_.z, t.z, k)};
  previousGazePoint_ = gazePoint_;
  gazePoint_ = next;
}

void GazeProvider::startFixation(Vector3 point, bool afterJump) {
  fixationStart_ = point;
  fixationHold_ = GaussianRandom(afterJump ? 0.5f : 0.2f, 0.1f, true);
  movementTime_ = 0;
  const Matrix4 h = headMatrix();
  // The noise is added to the direction in the head's frame, not to the position, so fixationEnd_
  // lies one unit from the head whatever the distance of point.
  const YawPitch angles = EulerXY(RotationBetween(kForward, transformPoint(inverse(h), point)));
  const float yaw = angles.yaw * kDegreesPerRadian + 0.5f * GaussianRandom(0, 1, false);
  const float pitch = angles.pitch * kDegreesPerRadian + 0.5f * GaussianRandom(0, 1, false);
  const Quaternion q = multiplyQuaternions(axisAngle({0, 1, 0}, yaw / kDegreesPerRadian),
                                           axisAngle({1, 0, 0}, pitch / kDegreesPerRadian));
  fixationEnd_ = transformPoint(h, rotate(kForward, q));
  movementDuration_ = GaussianRandom(0.08f, 0.1f, true);
  fixationStep(0);
}

void GazeProvider::fixationStep(float dt) {
  if (fixationHold_ > 0) {
    fixationHold_ -= dt;
    return;
  }
  if (movementTime_ <= movementDuration_) {
    moving_ = true;
    movementTime_ += dt;
    const float f = SampleCurve(9, std::clamp(movementTime_ / movementDuration_, 0.0f, 1.0f));
    gazePoint_ = lerp(fixationStart_, fixationEnd_, f);
  } else {
    moving_ = false;
    lastWasJump_ = false;
  }
}

void GazeProvider::applyEyes() {
  const Matrix4 h = headMatrix();
  const YawPitch first = AnglesTo(gazePoint_, multiply(translationMatrix({-0.03437f, -0.00047f, -0.003173f}), h));
  const YawPitch second = AnglesTo(gazePoint_, multiply(translationMatrix({0.03437f, -0.00047f, -0.003173f}), h));
  const auto& presets = library_.presets;
  // Weights one of an eye's two opposed units and holds the other at 0: the first eye uses units
  // 10 and 12, the second 11 and 13. A yaw of 17.5 on the first eye scales preset 10 by 0.5 and
  // gives 35 on unit 10.
  auto eye = [&](float yaw, std::size_t positive, std::size_t negative, std::size_t zeroPositive,
                 std::size_t zeroNegative) {
    ActionUnitWeights w = yaw > 0 ? scaled(presets[positive], std::clamp(yaw / 35, 0.0f, 1.0f))
                                  : scaled(presets[negative], std::clamp(std::fabs(yaw) / 35, 0.0f, 1.0f));
    w[yaw > 0 ? zeroPositive : zeroNegative] = 0;
    mergeMax(output_, w);
  };
  eye(first.yaw, 10, 11, 12, 10);
  eye(second.yaw, 12, 13, 13, 11);
  float g;
  ActionUnitWeights vertical;
  // Both eyes share the vertical weights, taken from the first eye alone. A pitch of 10.75 gives f
  // = 0.5 and 32.5 on unit 8; g keeps the sign, from -1 to 1, for the micro-expressions.
  if (first.pitch > 0) {
    const float f = std::clamp(first.pitch / 21.5f, 0.0f, 1.0f);
    vertical = scaled(presets[8], f);
    vertical[9] = 0;
    g = f;
  } else {
    const float f = std::clamp(std::fabs(first.pitch) / 26, 0.0f, 1.0f);
    vertical = scaled(presets[9], f);
    vertical[8] = 0;
    g = -f;
  }
  mergeMax(output_, vertical);
  microExpressions_.gazeInput(mode_, g);
}

// Draws rays from the head: one to each eligible target except the current one, coloured by score,
// then the gaze, the heading and the prediction, the last two one unit long.
void GazeProvider::drawDebug() const {
  const Vector3 head = translationOf(headMatrix());
  float from[3], to[3];
  asArray(head, from);
  for (const auto& [id, state] : targets_) {
    if (!state.eligible || id == current_) continue;
    static constexpr float kRed[3] = {1, 0, 0}, kBlue[3] = {0, 0, 1}, kGreen[3] = {0, 1, 0},
                           kGrey[3] = {0.7f, 0.7f, 0.7f};
    const float* colour = state.score < 0.33f ? kRed : state.score < 0.66f ? kBlue : state.score <= 1 ? kGreen : kGrey;
    asArray(state.position, to);
    AddDebugLine(from, to, colour);
    AddDebugTransform(makeTransform(state.position, {}), "GazeTarget");
  }
  AddDebugTransform(makeTransform(head, worldHead()), "EyeTransform");
  static constexpr float kStill[3] = {0, 1, 0}, kMoving[3] = {1, 0, 1}, kHeading[3] = {0, 0, 1},
                         kPredicted[3] = {0.25f, 0.25f, 1};
  asArray(gazePoint_, to);
  AddDebugLine(from, to, moving_ ? kMoving : kStill);
  asArray(head + rotate(kForward, worldHead()), to);
  AddDebugLine(from, to, kHeading);
  asArray(head + rotate(kForward, predicted_), to);
  AddDebugLine(from, to, kPredicted);
}

}  // namespace kyxavatar
