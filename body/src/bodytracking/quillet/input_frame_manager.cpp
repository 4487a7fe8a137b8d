/*
 * Two input routes write into one shared frame_: updateHand for hands with joints, and
 * updateHandClassified for hands judged by their motion alone. The first picks a live, re-acquired
 * or extrapolated pose from the hand's position history, then refreshes its sphere. The second
 * maps the motion classifier's result to an input state and leaves the sphere alone. Each call
 * also marks its route in inputValid and clears the other route's hand bits. Extrapolation
 * measures from the head in frame_, so setHeadInput has to run before updateHand for the current
 * head to count.
 */
#include "quillet/input_frame_manager.h"

#include "quillet/quillet_log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace quillet {

namespace {

constexpr uint32_t kRouteABits[2] = {0x2, 0x4};
constexpr uint32_t kRouteBBits[2] = {0x010, 0x100};
constexpr uint32_t kRouteBComplete = 0x111;
constexpr int kSphereJoints[] = {22, 23, 21, 20, 19, 5, 12, 6};

Vec3f positionOf(const Pose& pose) { return {pose.position[0], pose.position[1], pose.position[2]}; }
Vec3f minus(const Vec3f& a, const Vec3f& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
float length(const Vec3f& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Computes v + w * t + u x t with t = 2 * (u x v), which avoids building a matrix but is a pure
// rotation only for a unit quaternion.
Vec3f rotate(const float q[4], const Vec3f& v) {
  const Vec3f u{q[0], q[1], q[2]};
  const Vec3f t{2.0f * (u[1] * v[2] - u[2] * v[1]), 2.0f * (u[2] * v[0] - u[0] * v[2]), 2.0f * (u[0] * v[1] - u[1] * v[0])};
  return {v[0] + q[3] * t[0] + (u[1] * t[2] - u[2] * t[1]), v[1] + q[3] * t[1] + (u[2] * t[0] - u[0] * t[2]),
          v[2] + q[3] * t[2] + (u[0] * t[1] - u[1] * t[0])};
}

Pose makePose(const float orientation[4], const Vec3f& position) {
  Pose pose;
  std::copy(orientation, orientation + 4, pose.rotation);
  std::copy(position.begin(), position.end(), pose.position);
  return pose;
}

void checkHand(int hand) {
  if (hand < 0 || hand > 1) throw std::out_of_range("hand index");
}

}  // namespace

bool HandMotionFit::update(bool inputPresent, float timeStep, const Pose& pose, Sample3& linear, Sample3& angular) {
  const bool computed = hasPrevious && inputPresent;
  if (computed) {
    for (int i = 0; i < 3; ++i) linear[static_cast<size_t>(i)] = (pose.position[i] - previous.position[i]) / timeStep;
    // current * inverse(previous)
    const float* a = pose.rotation;
    const float b[4] = {-previous.rotation[0], -previous.rotation[1], -previous.rotation[2], previous.rotation[3]};
    const double x = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
    const double y = a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0];
    const double z = a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3];
    const double w = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
    const double v = std::hypot(x, y, z);
    Sample3 axis{0.0, 0.0, 1.0};
    double angle = 0.0;
    if (v != 0.0) {
      // A quaternion and its negative are the same rotation, so a negative w flips the axis and
      // the angle stays within half a turn. For w = -0.5 and v = 0.866 the result is 120 degrees
      // about the flipped axis, not 240.
      const double sign = w < 0.0 ? -1.0 : 1.0;
      axis = {sign * x / v, sign * y / v, sign * z / v};
      angle = 2.0 * std::atan2(v, std::fabs(w));
    }
    for (size_t i = 0; i < 3; ++i) angular[i] = axis[i] * angle / timeStep;
    previous = pose;
  }
  hasPrevious = inputPresent;
  return computed;
}

InputFrameManager::InputFrameManager() {
  for (Hand& hand : hands_) hand.history->setCapacity(static_cast<size_t>(settings_.historyCapacity));
}

void InputFrameManager::configure(const InputFrameSettings& settings) {
  settings_ = settings;
  // The clamp matters because a negative int cast to size_t would become a huge capacity.
  // setCapacity never shrinks, so a smaller setting leaves the history length unchanged.
  for (Hand& hand : hands_) hand.history->setCapacity(static_cast<size_t>(std::max(settings.historyCapacity, 0)));
}

void InputFrameManager::setHeadInput(const Pose& head, bool valid) {
  frame_.headValid = valid;
  // An invalid head keeps the last valid pose, which the extrapolation goes on using. The head bit
  // is set either way; headValid alone tells the two cases apart.
  if (valid) frame_.head = head;
  frame_.inputValid |= 0x1;
}

// Joints are read at a byte stride, so they may sit inside larger structs. At most
// kFrameJointCount are copied, and joints past the given count keep their earlier values; an empty
// list changes none.
void InputFrameManager::fillHandRecord(HandRecord& record, const Pose& pose, int32_t state, const JointList& joints) {
  record.wrist = pose;
  record.state = state;
  const size_t count = std::min<size_t>(joints.count, kFrameJointCount);
  const auto* bytes = reinterpret_cast<const unsigned char*>(joints.first);
  for (size_t i = 0; i < count; ++i) std::memcpy(&record.joints[i], bytes + i * joints.stride, sizeof(Pose));
}

// The centre lies at blend along the line from joint 0 to joint 10, and the radius grows until the
// listed joints fit. With a blend of 0.75 and the two joints 0.08 apart, the centre is 0.06 from
// joint 0 and the radius starts at 0.02. If both joints coincide, the direction is zero instead of
// a division by zero.
void InputFrameManager::computeHandSphere(const HandRecord& record, HandSphere& sphere, float blend) {
  auto world = [&](int joint) {
    const Vec3f offset = rotate(record.wrist.rotation, positionOf(record.joints[joint]));
    return Vec3f{record.wrist.position[0] + offset[0], record.wrist.position[1] + offset[1],
                 record.wrist.position[2] + offset[2]};
  };
  const Vec3f a = world(0), c = world(10);
  const Vec3f span = minus(c, a);
  const Vec3f centre{a[0] + span[0] * blend, a[1] + span[1] * blend, a[2] + span[2] * blend};
  float radius = length(minus(c, centre));
  for (int joint : kSphereJoints) radius = std::max(radius, length(minus(world(joint), centre)));
  const float spanLength = length(span);
  std::copy(centre.begin(), centre.end(), sphere.centre);
  sphere.radius = radius;
  for (int i = 0; i < 3; ++i) sphere.direction[i] = spanLength != 0.0f ? span[static_cast<size_t>(i)] / spanLength : 0.0f;
}

void InputFrameManager::extrapolationStep(int hand, float timeStep) {
  Extrapolation& e = extrapolation_[hand];
  const float maxAge = settings_.maxExtrapolationAge;
  // Falls linearly from 1 at age 0 to 0 at maxAge, so the hand slows to a stop; at age 0.25 of 0.5
  // it is 0.5.
  const float damp = 1.0f - e.age / maxAge;
  logMessage(2, __FILE__, "(handIdx=%d) age=%.2f extrapolationDamp=%.3f", hand, static_cast<double>(e.age),
             static_cast<double>(damp));
  Vec3f q;
  for (size_t i = 0; i < 3; ++i) q[i] = e.extrapolatedPosition[i] + e.velocity[i] * timeStep * damp;
  // The hand keeps its last good distance from the head.
  const Vec3f head = positionOf(frame_.head);
  const Vec3f fromHead = minus(q, head);
  const float distance = length(fromHead);
  const float keep = length(minus(e.lastGoodPosition, head));
  // Puts the moved point back on the sphere around the head through the last good position: a
  // point that drifted to 0.6 from the head returns to 0.5 if that was the last good distance.
  for (size_t i = 0; i < 3; ++i) q[i] = head[i] + (distance != 0.0f ? fromHead[i] / distance : 0.0f) * keep;
  e.extrapolatedPosition = q;
  e.age += timeStep;
  if (e.age >= maxAge) logMessage(3, __FILE__, "(handIdx=%d) extrapolation ended!", hand);
}

void InputFrameManager::updateHand(int hand, bool inputValid, const Pose& wrist, const JointList& joints, float timeStep,
                                   const Observer* observer) {
  checkHand(hand);
  PoseRingBuffer& history = *hands_[hand].history;
  Extrapolation& e = extrapolation_[hand];
  const Vec3f p = positionOf(wrist);
  int32_t state = kNoInput;
  Pose out = wrist;
  if (inputValid) {
    // The first valid sample only seeds the history; a last good pose, and with it any recovery
    // after a loss, exists from the second one on.
    if (history.size() > 0) {
      e.hasLastGood = true;
      std::copy(wrist.rotation, wrist.rotation + 4, e.lastGoodOrientation);
      e.lastGoodPosition = p;
    }
    history.push(p, timeStep);
    state = kLive;
  } else if (e.hasLastGood) {
    // The wrist passed with an invalid input is still tried: if it continues the recorded motion
    // well enough, it is taken back as re-acquired. The score must come before the push, which
    // would make this position the newest entry.
    const float c = history.consistency(p, timeStep);
    if (settings_.reacquireCheckEnabled && c > settings_.reacquireConsistencyThreshold) {
      if (history.size() > 0) e.lastGoodPosition = p;
      history.push(p, timeStep);
      Vec3f smoothed;
      // Fails until the ring is full. The state then stays kNoInput and the extrapolation below
      // gets its chance.
      if (history.predictCurrent(smoothed)) {
        out = makePose(e.lastGoodOrientation, smoothed);
        state = kReacquired;
      }
    }
    if (settings_.extrapolationEnabled && state == kNoInput) {
      // This is still the previous frame's state, since the record is rewritten only further down.
      // Extrapolation starts only straight after a live or re-acquired frame, so one that has run
      // out cannot restart itself.
      const int32_t previous = frame_.hands[hand].state;
      if (previous == kLive || previous == kReacquired) {
        Vec3f step;
        if (history.meanStep(step)) {
          e.velocity = step;
          e.extrapolatedPosition = e.lastGoodPosition;
          e.age = 0.0f;
          logMessage(3, __FILE__, "(handIdx=%d) extrapolation started!", hand);
          state = kExtrapolated;
        } else {
          e.age = settings_.maxExtrapolationAge;
        }
      } else if (e.age < settings_.maxExtrapolationAge) {
        // With a limit of 0.5 and steps of 0.125, the starting frame and the next three are
        // extrapolated; the fifth finds age at 0.5 and reports kNoInput.
        state = kExtrapolated;
      }
    }
  }
  // age starts at the largest float, so no step runs before a loss has set it to 0. The step
  // precedes the push below so that the history receives the moved position.
  if (e.age < settings_.maxExtrapolationAge) extrapolationStep(hand, timeStep);
  if (state == kExtrapolated) {
    history.push(e.extrapolatedPosition, timeStep);
    e.lastGoodPosition = e.extrapolatedPosition;
    out = makePose(e.lastGoodOrientation, e.extrapolatedPosition);
  }
  HandRecord& record = frame_.hands[hand];
  if (state == kNoInput) {
    // Only the state changes: the wrist and joints keep their last values, the sphere is computed
    // from them, and the observer is not called.
    record.state = kNoInput;
  } else {
    fillHandRecord(record, out, state, joints);
    if (observer && *observer) (*observer)(out, state, hand);
  }
  computeHandSphere(record, frame_.handSpheres[hand], 0.75f);
  // The mask drops the other route's hand bits: 0x111 becomes 0x1, then 0x3 after the left hand
  // and 0x7 after the right. The bit says the hand was updated, not that its input was valid.
  frame_.inputValid = (frame_.inputValid & 7u) | kRouteABits[hand];
}

void InputFrameManager::updateHandClassified(int hand, bool inputPresent, bool flagA, bool flagB, const Pose& wrist,
                                             float timeStep) {
  checkHand(hand);
  Hand& h = hands_[hand];
  if (inputPresent) {
    // Anything but a complete 0x111 means this route has only just begun. Coming from 0x7, the
    // left hand resets and leaves 0x11, the right hand resets and completes 0x111, and later
    // frames keep their motion state.
    if (frame_.inputValid != kRouteBComplete) {
      logMessage(2, __FILE__, "handIdx %d resetting utils. inputFrame_.inputValid was %d", hand,
                 static_cast<int>(frame_.inputValid));
      h.motionFit->hasPrevious = false;
      h.classifier->reset();
    }
    int32_t state = kUnclassified;
    Sample3 linear{}, angular{};
    // The time step is tested first because the fit divides by it. When the fit has no previous
    // pose, the hand stays kUnclassified for this frame.
    if (settings_.classificationEnabled && timeStep > 0.0f && h.motionFit->update(true, timeStep, wrist, linear, angular)) {
      h.classifier->update(timeStep, flagA, flagB, wrist, linear, angular);
      const int32_t result = h.classifier->result();
      state = result == HandMotionClassifier::kResting ? kNoConfidence
              : result == HandMotionClassifier::kSettled ? kSettledInput
                                                         : kUnclassified;
    }
    // The empty list leaves the joints from earlier hand tracking in the record.
    fillHandRecord(frame_.hands[hand], wrist, state, JointList{});
  } else {
    logMessage(2, __FILE__, "handIdx %d no confidence", hand);
    frame_.hands[hand].state = kNoConfidence;
  }
  frame_.inputValid = (frame_.inputValid | kRouteBBits[hand]) & kRouteBComplete;
}

// Returns false, with position unwritten, before any last good pose exists and once age has
// reached the limit.
bool InputFrameManager::lastKnownGoodPose(int hand, float position[3]) const {
  checkHand(hand);
  const Extrapolation& e = extrapolation_[hand];
  if (!e.hasLastGood || !(e.age < settings_.maxExtrapolationAge)) return false;
  std::copy(e.extrapolatedPosition.begin(), e.extrapolatedPosition.end(), position);
  return true;
}

}  // namespace quillet
