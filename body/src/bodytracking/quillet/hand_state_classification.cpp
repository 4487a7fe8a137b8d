// Why each hand has or lacks tracking: from the hand-tracking input, by where a lost hand
// was when it was lost; from controllers, by the input state alone.
#include "quillet/hand_pose_synthesis.h"

#include <cmath>
#include <stdexcept>

namespace quillet {
namespace {

// kExtrapolated, kNoConfidence and kNoInput count as lost, so a hand whose position is only being
// extrapolated already gets a reason for its loss.
bool usable(int32_t state) {
  return state == kLive || state == kReacquired || state == kUnclassified || state == kSettledInput;
}

Vec3 headForward(const InputFrame& frame) { return rotateVector(toQuat(frame.head.rotation), {0.0f, 0.0f, -1.0f}); }

float dot3(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// Any inputValid other than the two complete routes leaves handStates and handUsable as they were.
// The controller route does not touch handUsable either.
void HandPoseSynthesis::classifyHandStates(const InputFrame& frame) {
  if (frame.inputValid == kHandTrackingRoute) {
    classifyVisibility(frame);
  } else if (frame.inputValid == kControllerRoute) {
    static constexpr int32_t kByInputState[] = {kNoTrackingState, kNoTrackingState, kNoTrackingState,
                                                kNoTrackingState, kOther,           kHasTracking,
                                                kHasInferredTracking};
    for (int h = 0; h < 2; ++h) {
      const int32_t state = frame.hands[h].state;
      // The table has one entry per input state, 0 to 6, so the check must come before the lookup.
      if (state < 0 || state > kSettledInput) throw std::out_of_range("hand input state out of range");
      handStates[h] = kByInputState[state];
    }
  }
}

// handUsable still holds the previous frame's result here, which is how a fresh loss is told from
// an old one. It starts as true, so a hand missing in the first frame counts as just lost.
void HandPoseSynthesis::classifyVisibility(const InputFrame& frame) {
  const bool usableL = usable(frame.hands[0].state), usableR = usable(frame.hands[1].state);
  const bool justLostL = handUsable[0] && !usableL, justLostR = handUsable[1] && !usableR;
  const HandSphere& left = frame.handSpheres[0];
  const HandSphere& right = frame.handSpheres[1];
  const float d = distance(toVec3(left.centre), toVec3(right.centre));
  // With radii of 0.1 each and a factor of 1.1, the hands touch below 0.22. The lower bound
  // rejects coinciding centres, such as two spheres still at their zero defaults.
  const bool inContact = d < (left.radius + right.radius) * contactDistanceFactor && d > 0.001f;

  enum class Next { kClassify, kPull, kDone };
  Next next = Next::kDone;
  if (justLostL && justLostR && inContact) {
    handStates[0] = handStates[1] = kHandsTouching;
  } else if (usableR || justLostR) {
    if (usableL) {
      next = usableR ? Next::kClassify : Next::kPull;
    } else if (handStates[0] == kHandsTouching) {
      handStates[1] = kHandsTouching;
    } else {
      next = !justLostL || usableR ? Next::kClassify : Next::kPull;
    }
  } else {
    next = !usableL && !justLostL ? Next::kClassify : Next::kPull;
  }
  // A right hand that keeps touching pulls the left hand in.
  if (next == Next::kPull) {
    if (handStates[1] == kHandsTouching) {
      handStates[0] = kHandsTouching;
    } else {
      next = Next::kClassify;
    }
  }
  if (next == Next::kClassify) {
    handStates[0] = classifyLostHand(frame, 0, justLostL, handStates[0]);
    handStates[1] = classifyLostHand(frame, 1, justLostR, handStates[1]);
  }
  // Written last, because the just-lost flags above compare against the old values.
  handUsable[0] = usableL;
  handUsable[1] = usableR;
}

// The reason is chosen once, in the frame of the loss, and then carried through previous until the
// hand is usable again. The tests run in order and the first match wins, so a hand close to the
// head is kOnFace even if it also points along the view.
int32_t HandPoseSynthesis::classifyLostHand(const InputFrame& frame, int hand, bool justLost, int32_t previous) {
  if (!justLost) return usable(frame.hands[hand].state) ? kHasTracking : previous;
  const Vec3 head = toVec3(frame.head.position);
  const HandSphere& sphere = frame.handSpheres[hand];
  const Vec3 centre = toVec3(sphere.centre);
  const float D = distance(head, centre);
  if (D < onFaceDistance) return kOnFace;
  const Vec3 forward = headForward(frame);
  // A cosine of 0.92 is about 23 degrees between the head's forward axis and the hand's direction.
  // A zero direction gives 0 and does not match.
  if (dot3(forward, toVec3(sphere.direction)) > selfOcclusionCos) return kSelfOccluded;
  if (handsOccludeEachOther(frame)) return kHandsOccluding;
  const Vec3 u = D > 0.0f ? Vec3{(centre[0] - head[0]) / D, (centre[1] - head[1]) / D, (centre[2] - head[2]) / D}
                          : Vec3{0.0f, 0.0f, 0.0f};
  if (std::fabs(dot3(u, forward)) < viewConeCos) return kOutsideViewFrustum;
  return kOther;
}

}  // namespace quillet
