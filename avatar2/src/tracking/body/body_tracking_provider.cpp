/*
 * Drives the body tracking library from host input and turns its answers into the host's records.
 * Each updateTrackingState call reads the host callbacks, feeds the library, fetches a pose into
 * currentPose_ and fills the state; fillTrackingPose later hands out that same pose in the joint
 * order that getSkeleton worked out. In sync mode the library is called directly. In async mode a
 * task computes into the back pose while callers read the front pose, and inputs and offsets wait
 * as pending records, because the context must not be changed while the task uses it.
 */
#include "tracking/body/body_tracking_provider.h"

#include <chrono>
#include <cstddef>
#include <cmath>
#include <cstring>

#include "core/math/client_space.h"
#include "core/profiling/named_scope.h"
#include "core/profiling/source_log.h"
#include "tracking/body/external_item.h"
#include "tracking/body_joint_order.h"
#include "core/tasks/task.h"
#include "core/tasks/task_system.h"

namespace tracking {
namespace {

constexpr const char* kSource = "BodyContext";
constexpr std::int32_t kRealtimePriority = 3;
// Failures in a row that are tolerated: the count is raised before it is compared, so the 31st
// triggers the restart.
constexpr std::int32_t kMaxPoseFailures = 30;
constexpr kyxAvatar2Transform kIdentity{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};
constexpr std::size_t kBodyJoints = kyxBodyPoseV3JointCount;

using Scope = avatarSystem::profiling::NamedScope;

// These records are copied as raw bytes or handed over with a size, so a change in their layout
// has to stop the build.
static_assert(sizeof(kyxAvatar2InputTrackingState) == 128);
static_assert(sizeof(kyxAvatar2InputControlState) == 52);
static_assert(offsetof(kyxAvatar2TrackingInputState, controllerInactive) == sizeof(kyxAvatar2InputControlState));
static_assert(sizeof(kyxAvatar2InputTrackingClampSettings) == 16);
static_assert(sizeof(kyxAvatar2HandTrackingState) == 636);
static_assert(sizeof(kyxBodyTransform) == sizeof(kyxAvatar2Transform));
static_assert(sizeof(kyxBodyPoseV3) == 3104 && sizeof(kyxBodySkeletonV3) == 3368);

// Copies bytes, not fields. This holds only while both transforms have the same size, asserted
// above, and the same field order.
kyxBodyTransform bodyTransform(const kyxAvatar2Transform& t) {
  kyxBodyTransform out;
  std::memcpy(&out, &t, sizeof out);
  return out;
}
kyxAvatar2Transform hostTransform(const kyxBodyTransform& t) {
  kyxAvatar2Transform out;
  std::memcpy(&out, &t, sizeof out);
  return out;
}

// Puts one side into its neutral state: identity wrist and bones, not tracked, unit scale. The
// scale must not be left at 0, because handInput averages both sides.
void resetHand(kyxAvatar2HandTrackingState& state, std::size_t side) {
  state.wristTransforms[side] = kIdentity;
  for (auto& bone : state.boneRotations[side]) bone = {0, 0, 0, 1};
  state.isTracked[side] = 0;
  state.isHighConfidence[side] = 0;
  state.handScales[side] = 1.0f;
}
void resetHands(kyxAvatar2HandTrackingState& state) {
  resetHand(state, 0);
  resetHand(state, 1);
}

// A value outside 0.5 to 2 is replaced, not clamped: 0.5 and 2 are kept, while 2.5, 0 and NaN all
// become 1.
float correctedScale(float scale) { return std::isfinite(scale) && scale >= 0.5f && scale <= 2.0f ? scale : 1.0f; }

const kyxBodySkeletonJoint& jointOf(const kyxBodySkeletonV3& skeleton, std::size_t i) { return skeleton.joints[i]; }

// A skeleton the library answered with must fit its own record before it is read.
bool fitsItsRecord(const kyxBodySkeletonV3& skeleton) {
  // The count has to be checked before the loop, which would otherwise read past the joints array.
  if (skeleton.jointCount > kBodyJoints) return false;
  for (std::size_t i = 0; i < skeleton.jointCount; ++i) {
    // A parent must be below the count: with 3 joints, 2 passes and 3 is refused. Negative values
    // pass, since getSkeleton turns them into -1 for a joint without a parent.
    if (jointOf(skeleton, i).parent >= static_cast<std::int32_t>(skeleton.jointCount)) return false;
  }
  return true;
}

template <class Work>
bool guarded(Work&& work) {
  // The host enters through plain function pointers, so no exception may leave the callbacks. A
  // throw is logged and becomes false, the same answer as for no data.
  try {
    return work();
  } catch (...) {
    KYX_LOG_AS(logger::Level::Error, kSource, "Error %s", providerErrorName(errorFromCurrentException()));
    return false;
  }
}

// The context is a handle, so it is looked up on each call; an unresolved handle and an item
// without a provider both give null.
BodyTrackingProvider* providerOf(void* context) {
  auto* item = ExternalItem<BodyTrackingProvider>::fromHandle(context);
  return item != nullptr ? item->provider.get() : nullptr;
}

}  // namespace

BodyTrackingProvider::BodyTrackingProvider(std::int32_t flags, avatar::tasks::ITaskSystem& tasks)
    : runAsync_((flags & kyxAvatar2BodyProviderCreateFlag_RunAsync) != 0),
      tasks_(tasks),
      onTrackingLost_("OnTrackingLost", events::kVoidPayload),
      onTrackingFound_("OnTrackingFound", events::kVoidPayload),
      onBeginHandTracking_("OnBeginHandTracking", events::kVoidPayload),
      onBeginControllerTracking_("OnBeginControllerTracking", events::kVoidPayload) {
  resetHands(data_.handTrackingState);
  requireBodyCall(body_shim::InitBodyOptions(&options_), "kyxBodyOptions_Init(&bodyOptions_)", kSource);
  options_.lipSyncType = 0;
  options_.bodyTrackingType = 1;
  options_.coordinateSystem = 3;
  options_.autoCalibration = true;
  requireBodyCall(body_shim::CreateContext(&context_, &options_), "kyxBody_CreateContext(&context_, &bodyOptions_)",
                  kSource);
  if ((flags & kyxAvatar2BodyProviderCreateFlag_EnableHipLock) != 0) {
    const kyxBodyStatus locked = body_shim::EnableHipLock(context_);
    // A constructor that throws does not get its destructor run, so the context is released by
    // hand before the failure is reported.
    if (locked != 0) body_shim::DestroyContext(context_);
    requireBodyCall(locked, "kyxBody_EnableHipLock(context_)", kSource);
  }
  // The first skeleton and pose are fetched on the calling thread. The back pose needs a copy as
  // well, because the first getPose publishes it before any task has run.
  if (runAsync_) {
    frontSkeletonStatus_ = skeletonCall_(kSource, context_, &frontSkeleton_);
    frontPoseStatus_ = poseCall_(kSource, context_, &frontPose_);
    backPose_ = frontPose_;
    backPoseStatus_ = frontPoseStatus_;
  }
}

BodyTrackingProvider::~BodyTrackingProvider() {
  // The registration points at data_ and goes first. The task must then finish before the context
  // is destroyed, since it works on both this object and that context.
  if (paired_) unregisterBodyProviderData(*paired_);
  waitForPoseTask();
  body_shim::DestroyContext(context_);
}

void BodyTrackingProvider::waitForPoseTask() {
  // No task has been submitted in sync mode or before the first async getPose, and waiting on an
  // invalid future is undefined.
  if (poseTask_.valid()) poseTask_.wait();
}

void BodyTrackingProvider::setHandTrackingContext(const kyxAvatar2HandTrackingDataContext& context) {
  handContext_ = context;
  // Data from the previous source is dropped and the count restarts, so the new source goes
  // through the discarded reports too.
  resetHands(data_.handTrackingState);
  handReports_ = 0;
}

void BodyTrackingProvider::initializeDataContext(kyxAvatar2TrackingDataContext& record, void* handle) {
  record.context = handle;
  record.trackingStateCallback = &BodyTrackingProvider::trackingStateCallback;
  record.skeletonCallback = &BodyTrackingProvider::skeletonCallback;
  record.poseCallback = &BodyTrackingProvider::poseCallback;
  // At most one record is paired at a time, so an earlier pairing is undone first. paired_ keeps a
  // copy, which lets the destructor unregister without the host's record.
  if (paired_) unregisterBodyProviderData(*paired_);
  registerBodyProviderData(record, &data_);
  paired_ = record;
}

bool BodyTrackingProvider::updateTrackingState(kyxAvatar2TrackingState& state) {
  if (!feedInput()) {
    // Logged for the first failure in a row only, so that a lasting fault does not fill the log
    // every frame.
    if (feedFailures_ == 0) KYX_LOG_AS(logger::Level::Info, kSource, "BodyTrackingProvider failed to feedInput");
    ++feedFailures_;
    return false;
  }
  feedFailures_ = 0;
  if (getPose(currentPose_) != 0) {
    // poseFailures_ is shared with the invalid-pose branch below, which raises it without
    // restarting. After 30 invalid poses, a single getPose error is enough for a restart.
    if (++poseFailures_ > kMaxPoseFailures) {
      KYX_LOG_AS(logger::Level::Info, kSource, "BodyTrackingProvider restarting tracking due to getPose error");
      poseFailures_ = 0;
      restartTracking();
    }
    return false;
  }
  const kyxAvatar2HandTrackingState& hands = data_.handTrackingState;
  const bool handTracked = hands.isTracked[0] || hands.isTracked[1];
  if (!currentPose_.poseValid) {
    // With no active controller and no tracked hand, an invalid pose is expected, so it is neither
    // logged nor counted.
    if (!trackingState_.controllerActive[0] && !trackingState_.controllerActive[1] && !handTracked) return false;
    if (poseFailures_ == 0) KYX_LOG_AS(logger::Level::Info, kSource, "BodyTrackingProvider getPose reported tracking failure");
    ++poseFailures_;
    return false;
  }
  poseFailures_ = 0;
  state.skeletonVersion = static_cast<std::uint32_t>(currentPose_.trackerState);
  state.jointCount = static_cast<std::int32_t>(kBodyJoints);
  // Lays the input record over the start of the state, so it has to come before the lines that
  // adjust controllerActive and the scales. Those change only the host's state; trackingState_
  // keeps what was read.
  std::memcpy(&state, &trackingState_, sizeof trackingState_);
  // Fills state.input up to controllerInactive, which starts where the control state ends and is
  // set in the last loop.
  std::memcpy(&state.input, &controlState_, sizeof controlState_);
  const std::int32_t armSources[2] = {currentPose_.leftHandState, currentPose_.rightHandState};
  for (int side = 0; side < 2; ++side) sendModeEvents(side, hands.isTracked[side] ? 2 : armSources[side]);
  // A controller counts as active only if the host says so and the library reports 1 as the source
  // for that arm.
  for (int side = 0; side < 2; ++side) state.controllerActive[side] = state.controllerActive[side] && armSources[side] == 1;
  // One tracked hand switches both controllers off, even if the other side still holds one.
  if (handTracked) {
    state.controllerActive[0] = state.controllerActive[1] = 0;
    state.handScales[0] = hands.handScales[0];
    state.handScales[1] = hands.handScales[1];
  }
  for (int side = 0; side < 2; ++side) {
    state.handScales[side] = correctedScale(state.handScales[side]);
    state.input.controllerInactive[side] = state.controllerActive[side] ? 0 : 1;
  }
  return true;
}

void BodyTrackingProvider::sendModeEvents(int side, std::int32_t mode) {
  std::int32_t& stored = modes_[static_cast<std::size_t>(side)];
  // Events mark changes of mode for one side, where 0 is lost, 1 controller and 2 hand. Going from
  // 0 to 2 sends found and then begin hand tracking; 2 to 1 sends only begin controller tracking;
  // 1 to 0 sends only lost. Each side reports for itself, so two hands appearing together send the
  // pair twice.
  if (mode == stored) return;
  if (stored == 0) onTrackingFound_.sendEmpty();
  if (mode == 0) onTrackingLost_.sendEmpty();
  if (mode == 1) onBeginControllerTracking_.sendEmpty();
  if (mode == 2) onBeginHandTracking_.sendEmpty();
  stored = mode;
}

void BodyTrackingProvider::readHostInputs() {
  // The callback fills a local record that is kept only if it answers true, so a failed call
  // leaves the last good input in place.
  kyxAvatar2InputControlState control{};
  if (controlContext_.inputControlCallback != nullptr &&
      controlContext_.inputControlCallback(&control, controlContext_.context))
    controlState_ = control;
  kyxAvatar2InputTrackingState tracking{};
  if (trackingContext_.inputTrackingCallback != nullptr &&
      trackingContext_.inputTrackingCallback(&tracking, trackingContext_.context)) {
    trackingState_ = tracking;
    for (kyxAvatar2Transform* t : {&trackingState_.headsetTransform, &trackingState_.controllerTransforms[0],
                                   &trackingState_.controllerTransforms[1]}) {
      // Scale is forced to 1 whatever the host sent, and conversion follows, so the later steps
      // all work in one coordinate space.
      t->scale = {1.0f, 1.0f, 1.0f};
      if (math::client_space::isConversionNeeded()) math::client_space::convertTransformIfNeeded(*t);
    }
  }
}

void BodyTrackingProvider::clampControllers() {
  if (!trackingState_.headsetActive || (!clamp_.clampEnabled && !clamp_.untrackEnabled)) return;
  const kyxAvatar2Vector3f& head = trackingState_.headsetTransform.position;
  for (int side = 0; side < 2; ++side) {
    if (!trackingState_.controllerActive[side]) continue;
    kyxAvatar2Vector3f& c = trackingState_.controllerTransforms[side].position;
    const float dx = c.x - head.x, dy = c.y - head.y, dz = c.z - head.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A controller practically at the head is left alone; this also keeps the division below away
    // from zero.
    if (d < 0.001f) continue;
    if (clamp_.clampEnabled) {
      const float kept = std::min(d, clamp_.clampDistance) / d;
      c = {head.x + dx * kept, head.y + dy * kept, head.z + dz * kept};
    }
    // Uses the distance measured before clamping. With clampDistance 1, untrackDistance 1.5 and a
    // controller 2 away, the factor is 0.5, the controller is moved to distance 1 and is still
    // marked inactive.
    if (clamp_.untrackEnabled && d >= clamp_.untrackDistance) trackingState_.controllerActive[side] = 0;
  }
}

// The first three reports of a run are discarded while hand tracking settles.
void BodyTrackingProvider::readHandReports() {
  kyxAvatar2HandTrackingState& hands = data_.handTrackingState;
  // The callback starts from the current data, so fields it leaves alone keep their last value.
  kyxAvatar2HandTrackingState report = hands;
  if (handContext_.handTrackingCallback != nullptr && handContext_.handTrackingCallback(&report, handContext_.context)) {
    hands = report;
    if (handReports_ < 3) {
      ++handReports_;
      resetHands(hands);
      return;
    }
    // An untracked side is set to neutral, so that a stale wrist or scale does not reach the
    // library.
    for (std::size_t side = 0; side < 2; ++side)
      if (!hands.isTracked[side]) resetHand(hands, side);
    return;
  }
  // A failed callback ends the run: the data is cleared, and three more reports must pass before
  // the hands are used again.
  if (handReports_ != 0) {
    handReports_ = 0;
    resetHands(hands);
  }
}

kyxBodyThreePointInput BodyTrackingProvider::threePointInput() const {
  kyxBodyThreePointInput input{};
  const kyxAvatar2InputTrackingState& t = trackingState_;
  const kyxAvatar2Vector3f& p = t.headsetTransform.position;
  // A headset exactly at the origin is taken as having no pose yet, so all three coordinates at 0
  // make the head invalid even when it is active.
  input.headValid = t.headsetActive && (p.x != 0.0f || p.y != 0.0f || p.z != 0.0f);
  input.head = bodyTransform(t.headsetActive ? t.headsetTransform : kIdentity);
  const kyxAvatar2ControllerInputState* controls[2] = {&controlState_.left, &controlState_.right};
  kyxBodyTransform* transforms[2] = {&input.leftController, &input.rightController};
  kyxBodyControllerState* states[2] = {&input.leftState, &input.rightState};
  for (int side = 0; side < 2; ++side) {
    const bool active = t.controllerActive[side] != 0;
    *transforms[side] = bodyTransform(active ? t.controllerTransforms[side] : kIdentity);
    states[side]->active = active;
    states[side]->analog0 = controls[side]->inputValues[0];
    states[side]->analog1 = controls[side]->inputValues[1];
    // Bits 6 and 7 of the buttons become the two flags: 0x40 sets only flag0, 0xC0 sets both.
    states[side]->flag0 = (controls[side]->buttonBits >> 6) & 1u;
    states[side]->flag1 = (controls[side]->buttonBits >> 7) & 1u;
  }
  return input;
}

kyxBodyHandTrackingInput BodyTrackingProvider::handInput(const kyxBodyThreePointInput& threePoint) const {
  const kyxAvatar2HandTrackingState& hands = data_.handTrackingState;
  kyxBodyHandTrackingInput input{};
  input.head = threePoint.head;
  input.headValid = threePoint.headValid;
  input.leftWrist = bodyTransform(hands.wristTransforms[0]);
  input.rightWrist = bodyTransform(hands.wristTransforms[1]);
  float(*joints[2])[4] = {input.leftJoints, input.rightJoints};
  for (std::size_t side = 0; side < 2; ++side) {
    for (std::size_t i = 0; i < kyxBodyHandJointCount; ++i) {
      const kyxAvatar2Quatf& q = hands.boneRotations[side][i];
      // Negating x and z gives the same rotation with its axis turned half a turn about y: (0.5,
      // 0.5, 0.5, 0.5) becomes (-0.5, 0.5, -0.5, 0.5).
      joints[side][i][0] = -q.x;
      joints[side][i][1] = q.y;
      joints[side][i][2] = -q.z;
      joints[side][i][3] = q.w;
    }
  }
  input.leftHandPresent = hands.isTracked[0];
  input.rightHandPresent = hands.isTracked[1];
  input.leftJointsPresent = hands.isHighConfidence[0];
  input.rightJointsPresent = hands.isHighConfidence[1];
  // The library takes one scale for both hands, so the mean is sent: 0.9 and 1.1 give 1.0.
  input.handScale = (hands.handScales[0] + hands.handScales[1]) / 2.0f;
  return input;
}

bool BodyTrackingProvider::feedInput() {
  readHostInputs();
  // Clamping needs the head and controllers just read, and the rest behaviour needs both the
  // clamped controllers and the new hand data, so the order matters. The library record is built
  // last, from the adjusted values.
  clampControllers();
  readHandReports();
  if (restEnabled_) rest_.update(trackingState_, data_.handTrackingState);
  threePoint_.record = threePointInput();
  // In async mode the record is only marked here, and applyPending feeds it once the pose task is
  // done.
  threePoint_.pending = true;
  if (!runAsync_)
    threePoint_.status =
        feed_(kSource, context_, kyxBodyInputKind_ThreePoint, &threePoint_.record, sizeof threePoint_.record);
  if (threePoint_.status != 0) return false;
  const kyxAvatar2HandTrackingState& hands = data_.handTrackingState;
  // Skipped only when no hand is present now and the last record had none either. When a tracked
  // hand disappears, one more record goes out to tell the library; the call after that is skipped.
  if (!hands.isTracked[0] && !hands.isTracked[1] && !hand_.record.leftHandPresent && !hand_.record.rightHandPresent)
    return true;
  hand_.record = handInput(threePoint_.record);
  hand_.pending = true;
  if (!runAsync_)
    hand_.status = feed_(kSource, context_, kyxBodyInputKind_HandTracking, &hand_.record, sizeof hand_.record);
  return hand_.status == 0;
}

// Called by getPose only when no pose task is running, since each of these calls changes the
// context. The pending marks are cleared before the call, so a refused record is not sent again.
void BodyTrackingProvider::applyPending() {
  if (threePoint_.pending) {
    threePoint_.pending = false;
    threePoint_.status =
        feed_(kSource, context_, kyxBodyInputKind_ThreePoint, &threePoint_.record, sizeof threePoint_.record);
  }
  if (hand_.pending) {
    hand_.pending = false;
    hand_.status = feed_(kSource, context_, kyxBodyInputKind_HandTracking, &hand_.record, sizeof hand_.record);
  }
  for (std::size_t kind = 0; kind < offsets_.size(); ++kind) {
    if (!offsets_[kind].pending) continue;
    offsets_[kind].pending = false;
    offsets_[kind].status = offsetCall_(kSource, context_, static_cast<std::int32_t>(kind), &offsets_[kind].record);
  }
}

kyxBodyStatus BodyTrackingProvider::getPose(kyxBodyPoseV3& out) {
  if (!runAsync_) return poseCall_(kSource, context_, &out);
  // A zero timeout polls without blocking. While the task still runs, the caller gets the last
  // published pose again and nothing touches the context.
  if (poseTask_.valid() && poseTask_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    out = frontPose_;
    return frontPoseStatus_;
  }
  frontSkeletonStatus_ = skeletonCall_(kSource, context_, &frontSkeleton_);
  applyPending();
  // The finished pose is published before the next task starts, as that task overwrites the back
  // pose. Inputs applied just above therefore show up only in the pose published by a later call.
  frontPose_ = backPose_;
  frontPoseStatus_ = backPoseStatus_;
  // The task captures this and writes only the back pose and its status. The destructor and
  // restartTracking wait for it for that reason.
  poseTask_ = tasks_.getExecutor().submit(kRealtimePriority, [this]() -> std::int32_t {
    const Scope scope("tracking::bodyPoseTask", __FILE__, __LINE__);
    backPoseStatus_ = poseCall_(kSource, context_, &backPose_);
    return avatar::tasks::kTaskComplete;
  });
  out = frontPose_;
  return frontPoseStatus_;
}

bool BodyTrackingProvider::getSkeleton(kyxAvatar2TrackingSkeleton& skeleton) {
  const Scope scope("tracking::getSkeleton", __FILE__, __LINE__);
  kyxBodyStatus status = 0;
  if (runAsync_) {
    // Async mode reads the copy getPose took between tasks, so the context is left alone while a
    // task may be using it.
    skeletonBuffer_ = frontSkeleton_;
    status = frontSkeletonStatus_;
  } else {
    status = skeletonCall_(kSource, context_, &skeletonBuffer_);
  }
  if (status != 0) return false;
  const bool fits = fitsItsRecord(skeletonBuffer_);
  // Warns once when a refusal begins; the flag is cleared by the next skeleton that fits.
  if (!fits && !skeletonRefused_)
    KYX_LOG_AS(logger::Level::Warn, kSource, "Body skeleton refused: %llu joints or a parent outside them",
               static_cast<unsigned long long>(skeletonBuffer_.jointCount));
  skeletonRefused_ = !fits;
  if (!fits) return false;
  const auto count = static_cast<std::int32_t>(skeletonBuffer_.jointCount);
  // Stored before the host's record is checked, so fillTrackingPose has an order to work with even
  // if the checks below turn that record down.
  jointOrder_ = buildBodyJointRemap(count, [this](std::int32_t i) { return skeletonBuffer_.joints[i].parent; });
  if (skeleton.jointCount != static_cast<std::uint32_t>(count) || skeleton.restPose.jointCount < skeleton.jointCount ||
      (count > 0 && (skeleton.joints == nullptr || skeleton.restPose.transforms == nullptr)))
    return false;
  skeleton.forwardDirection[0] = 0.0f;
  skeleton.forwardDirection[1] = 0.0f;
  skeleton.forwardDirection[2] = -1.0f;
  skeleton.restPose.state = 1;
  for (std::int32_t i = 0; i < count; ++i) {
    const kyxBodySkeletonJoint& joint = skeletonBuffer_.joints[i];
    // Joints move to their host slot, and parents have to be translated the same way. With an
    // order of 0, 2, 1, library joint 1 with parent 2 lands in slot 2 with parentIndex 1.
    const std::int32_t at = jointOrder_[static_cast<std::size_t>(i)];
    skeleton.joints[at].jointType = remapBodyJointIndex(joint.index);
    skeleton.joints[at].parentIndex =
        static_cast<std::int16_t>(joint.parent < 0 ? -1 : jointOrder_[static_cast<std::size_t>(joint.parent)]);
    skeleton.restPose.transforms[at] = hostTransform(joint.transform);
  }
  return true;
}

bool BodyTrackingProvider::fillTrackingPose(kyxAvatar2TrackingPose& pose) {
  // The order comes from getSkeleton and is empty until one has been accepted, so a pose with
  // joints is refused before then. The transforms come from the last updateTrackingState, so the
  // host calls that first.
  if (jointOrder_.size() != pose.jointCount || (pose.jointCount > 0 && pose.transforms == nullptr)) return false;
  pose.state = 1;
  for (std::size_t i = 0; i < jointOrder_.size(); ++i)
    pose.transforms[jointOrder_[i]] = hostTransform(currentPose_.joints[i].transform);
  pose.scales[0] = correctedScale(pose.scales[0]);
  pose.scales[1] = correctedScale(pose.scales[1]);
  return true;
}

kyxBodyStatus BodyTrackingProvider::restartTracking() {
  const Scope scope("tracking::restartTracking", __FILE__, __LINE__);
  // The restart acts on the same context as the pose task, so it must not overlap with one.
  // updateTrackingState can arrive here just after getPose has submitted a task.
  if (runAsync_) waitForPoseTask();
  return restart_(kSource, context_);
}

void BodyTrackingProvider::setOffset(std::int32_t kind, const kyxAvatar2Transform& offset) {
  const Scope scope("tracking::setOffset", __FILE__, __LINE__);
  if (!runAsync_) {
    const kyxBodyTransform record = bodyTransform(offset);
    offsetCall_(kSource, context_, kind, &record);
    return;
  }
  // In async mode kind picks a slot in offsets_, so it has to be in range. Each kind has one slot:
  // a second offset set before the next applyPending replaces the first.
  if (kind < 0 || kind >= static_cast<std::int32_t>(offsets_.size())) return;
  offsets_[static_cast<std::size_t>(kind)].record = bodyTransform(offset);
  offsets_[static_cast<std::size_t>(kind)].pending = true;
}

// The static callbacks are what the host's record points to. They answer false for a dead handle,
// a null record or a thrown error, and otherwise pass on the provider's own answer.
bool BodyTrackingProvider::trackingStateCallback(kyxAvatar2TrackingState* state, void* context) {
  return guarded([&] {
    BodyTrackingProvider* provider = providerOf(context);
    return provider != nullptr && state != nullptr && provider->updateTrackingState(*state);
  });
}

bool BodyTrackingProvider::skeletonCallback(kyxAvatar2TrackingSkeleton* skeleton, void* context) {
  return guarded([&] {
    BodyTrackingProvider* provider = providerOf(context);
    return provider != nullptr && skeleton != nullptr && provider->getSkeleton(*skeleton);
  });
}

bool BodyTrackingProvider::poseCallback(kyxAvatar2TrackingPose* pose, void* context) {
  return guarded([&] {
    BodyTrackingProvider* provider = providerOf(context);
    return provider != nullptr && pose != nullptr && provider->fillTrackingPose(*pose);
  });
}

}  // namespace tracking
