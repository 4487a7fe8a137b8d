/*
 * Decides which surface a fingertip, modelled as a sphere, hovers or presses, and where it
 * touches. doPreprocess has to come first in a frame, because it moves the position on and makes
 * cached hits stale; doPostprocess comes last, because it stores the surface frames and the time
 * that the next frame measures motion against. Between them, computeCandidate tries a press before
 * a hover, computeShouldSelect tests whether the press is deep enough, and the hover and select
 * updates move the contact point. pressedInteractable_ and recoilInteractable_ carry a target
 * across frames.
 */
#include "interaction/poke_interactor.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "interaction/look_rotation.h"

namespace tacx::interaction {
namespace {

constexpr float kFloatMax = 3.4028235e38f;

// Points kept relative to this frame move along with a moving surface.
KYX::Pose frameOf(const PokeInteractable& i) { return i.surfacePatch()->getBackingSurface().getPose(); }

KYX::Vector3 toLocal(const KYX::Pose& frame, KYX::Vector3 p) {
  return frame.rotation.conjugate().rotate(p - frame.position);
}

KYX::Vector3 toWorld(const KYX::Pose& frame, KYX::Vector3 l) { return frame.rotation.rotate(l) + frame.position; }

}  // namespace

// Picks the best of the candidates offered with their height h and sideways distance t.
class PokeInteractor::Ranking {
 public:
  explicit Ranking(float tieTolerance) : tolerance_(tieTolerance) {}

  // Heights within the tolerance tie, and then a strictly higher score is needed, so on equal
  // scores the first one offered stays. With tolerance 0.001, margins 0 and a best height of
  // 0.020, a height of 0.0205 ties, 0.010 wins and 0.030 loses.
  void offer(PokeInteractable* i, float h, float t) {
    bool replace;
    if (std::fabs(h - bestH_) < tolerance_) {
      replace = !best_ || i->tiebreakerScore() > best_->tiebreakerScore();
    } else {
      replace = h <= bestH_ + i->closeDistanceMargin() &&
                (!best_ || h < bestH_ - best_->closeDistanceMargin() || t < bestT_);
    }
    if (!replace) return;
    best_ = i;
    bestH_ = h;
    bestT_ = t;
  }

  PokeInteractable* best() const { return best_; }
  float bestT() const { return bestT_; }

 private:
  float tolerance_;
  PokeInteractable* best_ = nullptr;
  float bestH_ = kFloatMax;
  float bestT_ = kFloatMax;
};

PokeInteractor::PokeInteractor(const Config* config, std::shared_ptr<active_state::IActiveState> activeState,
                               std::shared_ptr<core::IPayload> payload,
                               std::shared_ptr<IPositionSource> positionSource, core::TimeProvider* timeProvider)
    : PointerInteractor(std::move(activeState), std::move(payload)),
      config_(config ? *config : Config{}),
      positionSource_(std::move(positionSource)),
      dragEaseTimer_(1, timeProvider),
      pinEaseTimer_(1, timeProvider),
      timeProvider_(timeProvider) {
  if (positionSource_) pointTransform_.position = positionSource_->position();
  previousPosition_ = position_;
  position_ = pointTransform_.position;
  // computeCandidate returns these two pointers ahead of any search, so they have to go when the
  // interactable is let go.
  interactableUnsetHandlers.add([this](PokeInteractable*) {
    if (pressedInteractable_) {
      pressedInteractable_ = nullptr;
      setContact(false);
    }
    if (recoilInteractable_) {
      recoilInteractable_ = nullptr;
      setContact(false);
    }
  });
  enableView();
}

PokeInteractor::~PokeInteractor() {
  // A destructor is noexcept by default, so an exception leaving it would end the program.
  try {
    detachAndDisable();
  } catch (...) {
    // Destruction goes on whatever a handler did.
  }
}

void PokeInteractor::setContact(bool value) {
  if (inContact_ == value) return;
  inContact_ = value;
  contactChangedHandlers.invoke(value);
}

// Signed gap between the fingertip's sphere and the backing surface: a centre 0.012 in front with
// radius 0.005 gives 0.007, touching gives 0, and pressed in is negative.
float PokeInteractor::normalDistance(const PokeInteractable& i, KYX::Vector3 p) const {
  surface::SurfaceHit hit;
  i.closestBackingSurfacePoint(p, hit);
  return KYX::dot(p - hit.point, hit.normal) - config_.radius;
}

// Sideways gap to the patch, with the part along the backing normal removed. Directly over the
// patch it is -radius, so a limit of 0 lets the centre lie up to one radius beyond the edge.
float PokeInteractor::tangentDistance(const PokeInteractable& i, KYX::Vector3 p) const {
  surface::SurfaceHit onPatch, onBacking;
  i.closestSurfacePoint(p, onPatch);
  i.closestBackingSurfacePoint(p, onBacking);
  KYX::Vector3 v = p - onPatch.point;
  KYX::Vector3 w = v - onBacking.normal * KYX::dot(v, onBacking.normal);
  return w.length() - config_.radius;
}

float PokeInteractor::depth(const PokeInteractable& i, KYX::Vector3 p) const {
  return std::max(-normalDistance(i, p), 0.0f);
}

// Entries are kept across frames and recomputed at their first use in a frame.
const PokeInteractor::CachedHit& PokeInteractor::cachedSurfaceHit(PokeInteractable* i) {
  CachedHit& entry = surfaceHits_[i];
  if (entry.frame != frame_) {
    // A failed query is remembered too, so it is not repeated within the frame.
    entry = {frame_, false, {}};
    entry.found = i->closestSurfacePoint(queryPosition_, entry.hit);
  }
  return entry;
}

const PokeInteractor::CachedHit& PokeInteractor::cachedBackingHit(PokeInteractable* i) {
  CachedHit& entry = backingHits_[i];
  if (entry.frame != frame_) {
    entry = {frame_, false, {}};
    entry.found = i->closestBackingSurfacePoint(queryPosition_, entry.hit);
  }
  return entry;
}

// Gives the previous position as if it had moved with the surface, so that a surface moving into a
// still finger can count as a press. The stored inverse frame takes it into the surface's earlier
// local space, and the current frame brings it back to world space.
KYX::Vector3 PokeInteractor::carriedPreviousPosition(PokeInteractable* i) const {
  auto found = previousSurfaceFrames_.find(i);
  if (found == previousSurfaceFrames_.end()) return previousPosition_;
  const KYX::Pose& f = found->second;
  return toWorld(frameOf(*i), f.rotation.rotate(previousPosition_) + f.position);
}

void PokeInteractor::doPreprocess() {
  if (positionSource_) pointTransform_.position = positionSource_->position();
  previousPosition_ = position_;
  position_ = pointTransform_.position;
  queryPosition_ = position_;
  ++frame_;  // every cached hit is stale now
}

bool PokeInteractor::isWithinReach(PokeInteractable* i) {
  if (!previousSurfaceFrames_.contains(i)) return true;
  float d = (position_ - carriedPreviousPosition(i)).length();
  float m = i == hovered() ? std::max(i->exitHoverNormal(), i->exitHoverTangent())
                           : std::max(i->enterHoverNormal(), i->enterHoverTangent());
  float limit = i->closeDistanceMargin() + (((d + config_.radius) + m) + config_.distanceTieTolerance);
  surface::SurfaceHit hit;
  return i->surfacePatch()->closestSurfacePoint(position_, hit, limit);
}

// The previous candidate passes outright, so a finger already sinking into it is not refused. With
// minThresholds on, minNormal 0.01 and no interactors, p must be more than 0.01 in front; an
// interactor pressed 0.004 deep lowers that to 0.004, and one not touching lowers it to 0.
bool PokeInteractor::isAboveSurface(KYX::Vector3 p, PokeInteractable* i) const {
  if (i == previousCandidate_) return true;
  float allowed = 0;
  if (i->minThresholds().enabled) {
    float b = i->exitHoverNormal();
    for (PokeInteractor* other : i->interactors()) {
      surface::SurfaceHit hit;
      i->closestBackingSurfacePoint(other->position(), hit);
      float pressDepth = -(KYX::dot(other->position() - hit.point, hit.normal) - config_.radius);
      b = std::min(b, std::max(pressDepth, 0.0f));
    }
    allowed = b < i->minThresholds().minNormal ? b : i->minThresholds().minNormal;
  }
  return normalDistance(*i, p) > allowed;
}

// The candidate searches read the cached hits without checking found, so this has to pass first.
bool PokeInteractor::passesQueries(PokeInteractable* i) {
  return isWithinReach(i) && cachedBackingHit(i).found && cachedSurfaceHit(i).found;
}

PokeInteractable* PokeInteractor::hoverCandidate() {
  Ranking ranking(config_.distanceTieTolerance);
  for (PokeInteractable* i : candidateSnapshot()) {
    if (!passesQueries(i)) continue;
    if (!isAboveSurface(position_, i) && !isAboveSurface(previousPosition_, i)) continue;
    const surface::SurfaceHit& backing = cachedBackingHit(i).hit;
    KYX::Vector3 d = position_ - backing.point;
    if (d.length() == 0 || KYX::dot(d, backing.normal) <= 0) continue;  // not on the front side
    // The exit limits give the previous candidate hysteresis: at the default 0.03 and 0.05, a gap
    // of 0.04 keeps a hover but does not start one.
    bool previous = i == previousCandidate_;
    float h = normalDistance(*i, position_);
    if (h > (previous ? i->exitHoverNormal() : i->enterHoverNormal())) continue;
    float t = tangentDistance(*i, position_);
    if (t > (previous ? i->exitHoverTangent() : i->enterHoverTangent())) continue;
    ranking.offer(i, h, t);
  }
  if (PokeInteractable* best = ranking.best()) {
    contactPoint_ = cachedBackingHit(best).hit.point;
    contactNormal_ = cachedBackingHit(best).hit.normal;
  }
  return ranking.best();
}

// Sweeps the fingertip's centre from its carried previous position to the current one, so a fast
// finger that passes through a surface within one frame still presses it. Candidates are ranked by
// how far the start lay in front of the entry point.
PokeInteractable* PokeInteractor::pressCandidate() {
  Ranking ranking(config_.distanceTieTolerance);
  const std::vector<PokeInteractable*>& snapshot = candidateSnapshot();
  for (PokeInteractable* i : snapshot) {
    if (!passesQueries(i)) continue;
    KYX::Vector3 p0 = carriedPreviousPosition(i);
    if (!isAboveSurface(p0, i)) continue;
    const surface::SurfaceHit& backing = cachedBackingHit(i).hit;
    KYX::Vector3 d = position_ - p0;
    float len = d.length();
    if (len == 0) continue;
    KYX::Vector3 u = d / len;
    if (!(KYX::dot(u, backing.normal) < 0)) continue;  // not moving into the surface
    surface::SurfaceHit entry;
    if (!(i->surfacePatch()->getBackingSurface().raycast({p0, u}, entry, 0) && len >= entry.distance)) {
      // The centre has not crossed, but the sphere may already touch: 0.003 in front with radius
      // 0.005 gives -0.002, which counts as entry at the nearest point.
      float n = normalDistance(*i, position_);
      if (!(n <= 0)) continue;
      entry = {backing.point, backing.normal, n};
    }
    float t = tangentDistance(*i, entry.point);
    if (t > (i == previousCandidate_ ? i->exitHoverTangent() : i->enterHoverTangent())) continue;
    ranking.offer(i, KYX::dot(p0 - entry.point, entry.normal), t);
  }
  PokeInteractable* best = ranking.best();
  if (!best) return nullptr;
  contactPoint_ = cachedBackingHit(best).hit.point;
  contactNormal_ = cachedBackingHit(best).hit.normal;
  // Another surface just in front of the contact point blocks the press.
  for (PokeInteractable* other : snapshot) {
    if (other == best || !passesQueries(other)) continue;
    if (!isAboveSurface(carriedPreviousPosition(other), other)) continue;
    const surface::SurfaceHit& backing = cachedBackingHit(other).hit;
    float q = KYX::dot(contactPoint_ - backing.point, backing.normal);
    if (std::fabs(q) < config_.distanceTieTolerance && best->tiebreakerScore() > other->tiebreakerScore()) continue;
    if (q <= 0 || q > other->closeDistanceMargin()) continue;
    float t2 = tangentDistance(*other, contactPoint_);
    if (t2 > other->enterHoverTangent()) continue;
    if (t2 <= ranking.bestT()) return nullptr;
  }
  return best;
}

PokeInteractable* PokeInteractor::computeCandidate() {
  // A recoiling or pressed target stays the candidate until another step clears it, even if
  // something else is nearer.
  if (recoilInteractable_) return recoilInteractable_;
  if (pressedInteractable_) return pressedInteractable_;
  if (PokeInteractable* pressed = pressCandidate()) {
    pressedInteractable_ = pressed;
    previousCandidate_ = pressed;
    return pressed;
  }
  PokeInteractable* hover = hoverCandidate();
  previousCandidate_ = hover;
  if (!hover && reselectDepth_ > 0) {
    speedOffset_ = 0;
    reselectDepth_ = 0;
  }
  return hover;
}

// Returns false for a null i, a missed surface or a finger out by more than releaseDistance.
// Otherwise it moves the contact point, working in the surface's local space so that the anchors
// follow a moving surface.
bool PokeInteractor::updateContactPoint(PokeInteractable* i) {
  if (!i) return false;
  const CachedHit& backing = cachedBackingHit(i);
  if (!backing.found || normalDistance(*i, position_) > config_.releaseDistance) return false;
  bool wasRecoiling = recoiling_;
  bool pin;
  if (!pressedInteractable_ && recoilInteractable_) {
    recoiling_ = true;
    pin = false;
  } else {
    recoiling_ = false;
    pin = selected() != nullptr;
  }
  KYX::Pose frame = frameOf(*i);
  KYX::Vector3 local = toLocal(frame, backing.hit.point);

  const auto& drag = i->dragThresholds();
  if (drag.enabled) {
    float dn = std::fabs(depth(*i, position_) - depth(*i, previousPosition_));
    float dm = frame.rotation.rotate(local - lastLocalSurfacePoint_).length();
    // A push needs more change in depth than slide: 0.012 against 0.004 also passes the default
    // limit of 0.01. It ends a drag and restarts the slide measurement from here.
    bool pushed = dn > dm && dn > drag.normal;
    if (pushed) normalMoveLocalPoint_ = local;
    if (dragging_) {
      if (pushed) {
        dragging_ = false;
      } else {
        anchorLocalPoint_ = local;
      }
    } else if (i->state() != InteractableState::Select) {
      anchorLocalPoint_ = local;
    } else if (!pushed && frame.rotation.rotate(local - normalMoveLocalPoint_).length() > drag.tangent) {
      dragging_ = true;
      dragEaseTimer_.start();
      dragEaseProgress_ = 0;
      anchorLocalPoint_ = local;
    }
  } else {
    anchorLocalPoint_ = local;
  }

  KYX::Vector3 p = anchorLocalPoint_;
  const auto& pinning = i->positionPinning();
  if (pinning.enabled) {
    if (recoiling_) {
      if (!wasRecoiling) {
        pinEaseTimer_.start();
        pinEaseProgress_ = 0;
      }
      float s = pinEaseTimer_.progress();
      if (s != 1) {
        // Share of the remaining way: progress from 0.2 to 0.6 covers 0.4 / 0.8, half of what is
        // left, so the point closes in even on a moving target.
        float k = (s - pinEaseProgress_) / (1 - pinEaseProgress_);
        p = localContactPoint_ + (p - localContactPoint_) * k;
        pinEaseProgress_ = s;
      }
    } else if (pin) {
      KYX::Vector3 v = p - pinOrigin_;
      // The largest travel counts, so sliding back towards the origin does not tighten the pin
      // again.
      maxPinTravel_ = std::max(frame.rotation.rotate(v).length(), maxPinTravel_);
      float g = 1;
      if (pinning.maxPinDistance != 0) {
        g = pinning.pinningCurve(std::clamp(maxPinTravel_ / pinning.maxPinDistance, 0.0f, 1.0f));
      }
      p = pinOrigin_ + v * g;
    }
  }

  float s = dragEaseTimer_.progress();
  if (recoiling_ && s != 1) {
    float k = (s - dragEaseProgress_) / (1 - dragEaseProgress_);
    localContactPoint_ = localContactPoint_ + (p - localContactPoint_) * k;
    dragEaseProgress_ = s;
  } else {
    localContactPoint_ = p;
  }
  contactPoint_ = toWorld(frame, localContactPoint_);
  // The contact point may differ from the point nearest the finger, so its normal is looked up
  // afresh.
  surface::SurfaceHit atContact;
  i->closestBackingSurfacePoint(contactPoint_, atContact);
  contactNormal_ = atContact.normal;
  lastLocalSurfacePoint_ = local;
  return true;
}

bool PokeInteractor::shouldCancelSelect(PokeInteractable* i) const {
  const auto& c = i->config();
  if (c.cancelSelectNormal > 0 && depth(*i, position_) > c.cancelSelectNormal) return true;
  return c.cancelSelectTangent > 0 && tangentDistance(*i, position_) > c.cancelSelectTangent;
}

// Counts just the speed along n, so callers pass the inward normal for a press and the outward one
// for a pull back. With speeds 0.28 to 3.0 and maxDistance 0.04, a speed of 1.64 gives 0.02. The
// offset rises at once but falls gradually, by decayRate per unit of time.
void PokeInteractor::updateSpeedOffset(const PokeInteractable::SpeedExpansion& record, KYX::Vector3 n) {
  if (!record.enabled) return;
  float dt = now() - lastPostprocessTime_;
  float v = KYX::dot(position_ - previousPosition_, n);
  float speed = dt > 0 ? std::max(v, 0.0f) / dt : 0;
  float o = std::clamp((speed - record.minSpeed) / (record.maxSpeed - record.minSpeed), 0.0f, 1.0f) *
            record.maxDistance;
  speedOffset_ = o > speedOffset_ ? o : std::max(speedOffset_ - record.decayRate * dt, o);
}

// Detects the finger pulling back from its deepest point while still pressed in. The speed offset
// holds maxDepth_ back, so a fast press needs a longer pull: from depth 0.05 with exitDistance
// 0.02, recoil begins below 0.03 without an offset and below 0.01 with an offset of 0.02.
bool PokeInteractor::checkRecoil(PokeInteractable* i) {
  const auto& recoil = i->recoilAssist();
  if (!recoil.enabled) return false;
  float d = depth(*i, position_);
  float dt = now() - lastPostprocessTime_;
  if (recoil.pressExpansion.enabled) updateSpeedOffset(recoil.pressExpansion, -contactNormal_);
  if (d > maxDepth_) {
    maxDepth_ = std::max(std::min(d, d - speedOffset_), 0.0f);
    return false;
  }
  if (recoil.useAdaptiveSmoothing) {
    KYX::Vector3 v = position_ - previousPosition_;
    KYX::Vector3 n = contactNormal_;
    float a = v.squaredLength() > 1e-7f ? (n * (KYX::dot(v, n) / KYX::dot(n, n))).length() / v.length() : 1;
    float k = recoil.smoothingRateCurve(a) * dt;
    // Lets the reference sink towards d, so a slow loss of depth need not add up to a recoil: 0.05
    // and 0.04 with k 0.25 give 0.0475.
    maxDepth_ = (1 - k) * maxDepth_ + k * d;
  }
  if (maxDepth_ - recoil.exitDistance > d) {
    updateReselectDepth(i, d, true);
    return true;
  }
  return false;
}

// Sets the depth to exceed for another press; x is the signed depth, negative in front. On
// entering, a huge start value lets the sum decide: without a speed offset, depth 0.029 plus
// thresholdOffset 0.02 gives 0.049. Later calls can lower it but not raise it, so backing out to
// 0.01 brings it to 0.03.
void PokeInteractor::updateReselectDepth(PokeInteractable* i, float x, bool entering) {
  const auto& recoil = i->recoilAssist();
  if (!recoil.enabled || (!entering && x < 0 && reselectDepth_ <= 0)) {
    reselectDepth_ = 0;
    speedOffset_ = 0;
    return;
  }
  if (recoil.pullbackExpansion.enabled) updateSpeedOffset(recoil.pullbackExpansion, contactNormal_);
  if (entering) reselectDepth_ = x > 0 ? kFloatMax : 0.0001f;
  reselectDepth_ = std::max(std::min(reselectDepth_, (speedOffset_ + recoil.thresholdOffset) + x), 0.0f);
  if (speedOffset_ == 0 && -x > config_.releaseDistance && reselectDepth_ > 0 && !inContact_) {
    reselectDepth_ =
        std::max(reselectDepth_ - (now() - lastPostprocessTime_) * recoil.pullbackExpansion.decayRate, 0.0f);
  }
}

void PokeInteractor::cancel(PokeInteractable* i) {
  emitPointerEvent(PointerEventType::Cancel, i);
  previousPosition_ = position_;
  // Without previousCandidate_, isAboveSurface no longer lets the target pass outright, so the
  // finger must come back out in front before it can hover or press it again.
  previousCandidate_ = pressedInteractable_ = recoilInteractable_ = nullptr;
  speedOffset_ = 0;
  setContact(false);
  recoiling_ = false;
}

void PokeInteractor::doHoverUpdate() {
  PokeInteractable* hover = hovered();
  if (hover && cachedBackingHit(hover).found) {
    contactPoint_ = cachedBackingHit(hover).hit.point;
    contactNormal_ = cachedBackingHit(hover).hit.normal;
  }
  if (PokeInteractable* r = recoilInteractable_) {
    if (!updateContactPoint(r)) {
      recoiling_ = false;
      recoilInteractable_ = nullptr;
      setContact(false);
      return;
    }
    if (r->recoilAssist().pullbackExpansion.enabled) {
      updateSpeedOffset(r->recoilAssist().pullbackExpansion, contactNormal_);
    }
    if (shouldCancelSelect(r)) cancel(r);
  } else if (pressedInteractable_) {
    setContact(updateContactPoint(pressedInteractable_));
  }
  if (hover) {
    float n = normalDistance(*hover, position_);
    // Signed, unlike depth(), so that distance in front of the surface lowers the reselect depth
    // further.
    updateReselectDepth(hover, -n, false);
    if (n > config_.releaseDistance && pressedInteractable_) {
      pressedInteractable_ = nullptr;
      setContact(false);
    }
  }
}

// Cancelling is tested before recoil, so a cancelled press does not go on as a recoil. With
// nothing selected, updateContactPoint returns false and the first branch is taken.
void PokeInteractor::doSelectUpdate() {
  PokeInteractable* s = selected();
  if (!updateContactPoint(s)) {
    pressedInteractable_ = nullptr;
    setContact(recoilInteractable_ != nullptr);
    if (s) updateReselectDepth(s, -normalDistance(*s, position_), true);
  } else if (shouldCancelSelect(s)) {
    cancel(s);
  } else if (checkRecoil(s)) {
    pressedInteractable_ = nullptr;
    recoilInteractable_ = s;
    // Cleared after checkRecoil, which has already added the offset to the reselect depth.
    speedOffset_ = 0;
    maxDepth_ = 0;
  }
}

// While recoiling, the press comes back once the depth exceeds reselectDepth_ and is dropped
// otherwise: with 0.03, a depth of 0.035 selects again. A first press has the same depth test,
// unless recoil assist is off, where being pressed is enough.
bool PokeInteractor::computeShouldSelect() {
  if (PokeInteractable* r = recoilInteractable_) {
    pressedInteractable_ = -normalDistance(*r, position_) > reselectDepth_ ? r : nullptr;
  }
  PokeInteractable* p = pressedInteractable_;
  if (!p) return false;
  if (recoilInteractable_) return true;
  if (!p->recoilAssist().enabled) return true;
  return -normalDistance(*p, position_) > reselectDepth_;
}

void PokeInteractor::selectedInteractableSet(PokeInteractable* i) {
  if (i && cachedBackingHit(i).found) {
    KYX::Pose frame = frameOf(*i);
    KYX::Vector3 local = toLocal(frame, contactPoint_);
    // These anchors begin at one point, so pinning and easing start without a jump.
    anchorLocalPoint_ = localContactPoint_ = pinOrigin_ = lastLocalSurfacePoint_ = local;
    normalMoveLocalPoint_ = toLocal(frame, cachedBackingHit(i).hit.point);
    // Copied, so each interactor runs its own timing from the shared settings.
    dragEaseTimer_ = i->dragThresholds().easeTimer;
    pinEaseTimer_ = i->positionPinning().pinningTimer;
    maxPinTravel_ = 0;
    speedOffset_ = 0;
    recoiling_ = false;
    dragging_ = false;
    setContact(true);
  }
  PointerInteractor::selectedInteractableSet(i);
}

void PokeInteractor::doDisable() {
  pressedInteractable_ = nullptr;
  setContact(false);
}

void PokeInteractor::doPostprocess() {
  PointerInteractor::doPostprocess();
  // Stored inverted, as carriedPreviousPosition needs world to local; without this the surface's
  // own movement would be lost.
  for (PokeInteractable* i : candidateSnapshot()) previousSurfaceFrames_[i] = frameOf(*i).inverse();
  lastPostprocessTime_ = now();
}

KYX::Pose PokeInteractor::pointerPose() {
  PokeInteractable* hover = hovered();
  if (!hover) return {};
  surface::SurfaceHit hit;
  if (!hover->closestBackingSurfacePoint(contactPoint_, hit)) return {};
  return {lookRotationWithDefaultUp(hit.normal), contactPoint_};
}

void PokeInteractor::interactableUntracked(PokeInteractable* i) {
  // A later interactable at the same address must start afresh.
  previousSurfaceFrames_.erase(i);
  surfaceHits_.erase(i);
  backingHits_.erase(i);
  if (previousCandidate_ == i) previousCandidate_ = nullptr;
  // A hovered interactable is let go of through the unset handler when it goes;
  // one pressed without being hovered is dropped here.
  if (hovered() != i && (pressedInteractable_ == i || recoilInteractable_ == i)) {
    if (pressedInteractable_ == i) pressedInteractable_ = nullptr;
    if (recoilInteractable_ == i) recoilInteractable_ = nullptr;
    setContact(false);
  }
}

}  // namespace tacx::interaction
