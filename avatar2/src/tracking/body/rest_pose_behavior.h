#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "kyxAvatar2/kyxAvatar2_Body.h"
#include "platform/clock.h"
#include "core/events/deferred_event_queue.h"
#include "core/events/event_registry.h"
#include "core/strategy.h"

namespace tracking {

enum class RestPoseInputSource : std::int32_t { None = 0, Controller = 1, HandTracking = 2 };

// Keeps the body tracker supplied with believable head and hand inputs: an untracked
// headset gets an estimated pose, and each hand without tracking glides to a rest pose
// beside the body and back once tracking returns. Not locked; one frame step at a time.
class RestPoseBehavior {
 public:
  using Algorithm = statemachine::DefaultTransitionAlgorithm<statemachine::CallbackStateStrategy,
                                                             statemachine::AlwaysAllowTransitionStrategy, 1>;
  using Machine = statemachine::StateMachine<statemachine::CallbackStateStrategy,
                                             statemachine::AlwaysAllowTransitionStrategy, Algorithm>;
  using Instance = statemachine::StateMachineInstance<statemachine::CallbackStateStrategy,
                                                      statemachine::AlwaysAllowTransitionStrategy, Algorithm>;
  static constexpr std::size_t kBones = kyxAvatar2HandBoneCount;
  using Bones = std::array<glm::quat, kBones>;

  struct HandState {
    glm::vec3 outputPosition{0.0f};
    glm::quat outputRotation{1, 0, 0, 0};
    Bones outputBoneRotations{};
    glm::vec3 targetPosition{0.0f};
    glm::quat targetRotation{1, 0, 0, 0};
    Bones targetBoneRotations{};
    glm::vec3 inputPosition{0.0f};
    glm::quat inputRotation{1, 0, 0, 0};
    Bones inputBoneRotations{};
    RestPoseInputSource inputSource = RestPoseInputSource::None;
    RestPoseInputSource outputSource = RestPoseInputSource::None;
    bool hasInput = false;
    float timeInState = 0.0f;
    float timeWithoutInput = 0.0f;
  };

  // Times come from clock; both hands start in "Rest".
  explicit RestPoseBehavior(platform::Clock& clock = platform::monotonicClock());
  ~RestPoseBehavior();
  RestPoseBehavior(const RestPoseBehavior&) = delete;
  RestPoseBehavior& operator=(const RestPoseBehavior&) = delete;

  void getSettings(kyxAvatar2RestBehaviorSettings& out) const;
  void setSettings(const kyxAvatar2RestBehaviorSettings& settings);
  // One frame step; both records are read and rewritten in place.
  void update(kyxAvatar2InputTrackingState& input, kyxAvatar2HandTrackingState& hands);

  // The name of the side's current state ("Active", "ActiveToRest", "Rest", "RestToActive").
  const char* stateName(int side) const;
  const HandState& hand(int side) const { return hands_[static_cast<std::size_t>(side)]; }

  // The yaw-only rotation facing the head's horizontal heading.
  static glm::quat level(const glm::quat& head);

 private:
  struct Settings {
    glm::vec3 defaultHeadPosition{0.0f, 1.25f, 0.0f};
    glm::quat defaultHeadRotation{1, 0, 0, 0};
    bool estimateHeadRotation = true;
    bool estimateHeadPosition = true;
    std::array<glm::vec3, 2> restPosController{};
    std::array<glm::quat, 2> restRotController{};
    std::array<glm::vec3, 2> restPosHandTracking{};
    std::array<glm::quat, 2> restRotHandTracking{};
    std::array<Bones, 2> restBones{};
  };
  static Settings defaultSettings();

  void deriveRestOffsets();
  void buildMachine(int side);
  void sendEvent(statemachine::IStateMachineInstance& instance, events::EventId id);
  void readInput(int side);
  void writeOutput(int side);
  void restPose(int side, glm::vec3& position, glm::quat& rotation, Bones& bones) const;
  void moveTowardsTarget(HandState& hand, float dt) const;
  bool isAtTarget(const HandState& hand) const;
  bool headTrackedWithInput(const HandState& hand) const { return headTracked_ && hand.hasInput; }

  void onActive(int side, float dt);
  void onActiveToRest(int side, float dt);
  void onRest(int side, float dt);
  void onRestToActive(int side, float dt);

  platform::Clock& clock_;
  Settings settings_;
  std::array<glm::vec3, 2> controllerRestOffset_{};
  std::array<glm::vec3, 2> handTrackingRestOffset_{};
  bool headTracked_ = false;
  bool headEverTracked_ = false;
  glm::vec3 lastHeadPosition_{0.0f};
  glm::quat lastHeadRotation_{1, 0, 0, 0};
  glm::vec3 headPosition_{0.0f};
  glm::quat headRotation_{1, 0, 0, 0};
  glm::quat levelHeadRotation_{1, 0, 0, 0};
  std::array<HandState, 2> hands_{};
  std::shared_ptr<StringTable> names_;
  events::EventRegistry registry_;
  events::EventId transitionToNext_ = 0;
  events::EventId backToActive_ = 0;
  events::EventId streightIntoRest_ = 0;
  events::DeferredEventQueue queue_;
  std::array<std::shared_ptr<Machine>, 2> machines_;
  std::array<std::shared_ptr<Instance>, 2> instances_;
  std::int64_t lastUpdateTime_ = 0;
  kyxAvatar2InputTrackingState* input_ = nullptr;
  kyxAvatar2HandTrackingState* handRecord_ = nullptr;
};

}  // namespace tracking
