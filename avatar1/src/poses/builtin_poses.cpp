#include "poses/builtin_poses.h"

#include <memory>

#include "assets/avatar_asset.h"
#include "platform/no_destructor.h"
#include "tasks/task_thread.h"

namespace kyxavatar {
namespace {

constexpr const char* kPoses = "Builtins/Poses/";

constexpr std::array<const char*, 8> kDirections = {"e", "n", "ne", "nw", "s", "se", "sw", "w"};
constexpr std::array<const char*, 8> kDirectionsUpper = {"E", "N", "NE", "NW", "S", "SE", "SW", "W"};

std::string sideLetter(int side) { return side == 0 ? "l" : "r"; }

std::string palmetController(int side, std::size_t index) {
  static constexpr std::array<const char*, 6> kLeft = {"default", "button01", "button02", "button03",
                                                       "hand_trigger", "index_trigger"};
  static constexpr std::array<const char*, 6> kRight = {"default", "button01", "button02", "button03",
                                                        "grip_trigger", "index_trigger"};
  const std::string stem = index < 6 ? (side == 0 ? kLeft : kRight)[index] : std::string("joy_") + kDirections[index - 6];
  return std::string(kPoses) + "controller_" + sideLetter(side) + "_" + stem + ".pose";
}

std::string carrowController(int side, std::size_t index) {
  static constexpr std::array<const char*, 6> kStems = {"neutral", "button01", "button02", "button03",
                                                        "grip_pull", "trigger_pull"};
  const std::string stem = index < 6 ? kStems[index] : std::string("joy_") + kDirectionsUpper[index - 6];
  const std::string folder = side == 0 ? "Carrow/Left/" : "Carrow/Right/";
  return std::string(kPoses) + folder + sideLetter(side) + "_controller_" + stem + "_anim.pose";
}

std::string hand(int side, std::size_t index) {
  static constexpr std::array<const char*, 6> kBasic = {"open", "grip", "hold_blob", "hold_generic", "pinch",
                                                        "cap_palmet"};
  static constexpr std::array<const char*, 22> kController = {
      "button01_button02_press", "button01_button02_rest", "button01_press", "button01_rest", "button02_press",
      "button02_rest", "button03_press", "default", "grip_pull", "grip_rest", "joy_center", "joy_E", "joy_N",
      "joy_NE", "joy_NW", "joy_S", "joy_SE", "joy_SW", "joy_W", "thumb_rest", "trigger_pull", "trigger_rest"};
  static constexpr std::array<const char*, 7> kPad = {"default", "trigger", "dpad", "dpad_up", "dpad_down",
                                                      "dpad_left", "dpad_right"};
  static constexpr std::array<const char*, 24> kCarrow = {
      "button01_button02_press", "button01_button02_rest", "button01_press", "button01_rest", "button02_press",
      "button02_rest", "button03_press", "default", "grip_pull", "grip_rest", "joy_center", "joy_E", "joy_N",
      "joy_NE", "joy_NW", "joy_S", "joy_SE", "joy_SW", "joy_W", "point", "thumb_up", "thumb_rest", "trigger_pull",
      "trigger_rest"};
  const std::string prefix = "hand_" + sideLetter(side) + "_";
  std::string name;
  if (index < 6)
    name = prefix + kBasic[index];
  else if (index < 28)
    name = prefix + "controller_" + kController[index - 6];
  else if (index < 35)
    name = "Brisal/" + prefix + "brisal_" + kPad[index - 28];
  else if (index < 42)
    name = "Ostrel/" + prefix + "ostrel_" + kPad[index - 35];
  else
    name = std::string(side == 0 ? "Carrow/Left/" : "Carrow/Right/") + sideLetter(side) + "_hand_controller_" +
           kCarrow[index - 42] + "_anim";
  return std::string(kPoses) + name + ".pose";
}

// Keeps the pose in its slot for the rest of the process; a pose loaded again by a later
// start replaces the earlier one, which is then released.
class StaticPoseAssetHandler final : public ITaskResultHandler {
 public:
  explicit StaticPoseAssetHandler(AvatarPoseAsset** slot) : slot_(slot) {}
  void OnTaskComplete(AvatarRefCount* result) override {
    auto* pose = static_cast<AvatarPoseAsset*>(result);
    if (pose != nullptr) pose->retain();
    resetReference(*slot_);
    *slot_ = pose;
  }

 private:
  AvatarPoseAsset** slot_;
};

}  // namespace

BuiltinPoses& BuiltinPoseSlots() {
  static platform::NoDestructor<BuiltinPoses> poses;
  return *poses;
}

std::vector<BuiltinPoseLoad> BuiltinPoseLoads() {
  BuiltinPoses& slots = BuiltinPoseSlots();
  std::vector<BuiltinPoseLoad> loads;
  loads.reserve(kBuiltinPoseCount);
  loads.push_back({std::string(kPoses) + "body_neutral.pose", &slots.bodyNeutral});
  for (std::size_t i = 0; i < kControllerPoseCount; ++i)
    for (int side = 0; side < 2; ++side) loads.push_back({palmetController(side, i), &slots.palmetController[side][i]});
  for (std::size_t i = 0; i < kHandPoseCount; ++i)
    for (int side = 0; side < 2; ++side) loads.push_back({hand(side, i), &slots.hand[side][i]});
  for (std::size_t i = 0; i < kControllerPoseCount; ++i)
    for (int side = 0; side < 2; ++side) loads.push_back({carrowController(side, i), &slots.carrowController[side][i]});
  return loads;
}

void QueueBuiltinPoseLoads() {
  for (BuiltinPoseLoad& load : BuiltinPoseLoads())
    EnqueueLoadAssetByPathTask(std::move(load.path), std::make_unique<StaticPoseAssetHandler>(load.slot));
}

}  // namespace kyxavatar
