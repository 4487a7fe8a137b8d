// libkyxbody: one context with body tracking and lip sync, fed a standing user until
// it answers a pose; the context stays.
#include "kyx_body.h"
#include "library_driver.h"

namespace lifecycle {
namespace {

kyxBodyHandle& context() {
  static kyxBodyHandle handle = 0;
  return handle;
}

kyxBodyTransform at(float x, float y, float z) { return {{x, y, z}, {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}}; }

void start(const platform::DynamicLibrary& library) {
  const auto defaults = exportOf<decltype(&kyxBody_InitBodyOptions)>(library, "kyxBody_InitBodyOptions");
  const auto create = exportOf<decltype(&kyxBody_CreateContext)>(library, "kyxBody_CreateContext");
  kyxBodyOptions options{};
  defaults(&options);
  options.lipSyncType = 1;
  options.bodyTrackingType = 1;
  require(create(&context(), &options) == 0, "kyxBody_CreateContext failed");
}

void enterContextTracking(const platform::DynamicLibrary& library) {
  const auto feed = exportOf<decltype(&kyxBody_FeedInput)>(library, "kyxBody_FeedInput");
  const auto pose = exportOf<decltype(&kyxBody_GetPoseV3)>(library, "kyxBody_GetPoseV3");
  kyxBodyThreePointInput input{};
  input.head = at(0.0f, 1.62f, 0.0f);
  input.headValid = 1;
  input.leftController = at(-0.22f, 0.92f, -0.12f);
  input.rightController = at(0.22f, 0.92f, -0.12f);
  input.leftState.active = input.rightState.active = 1;
  kyxBodyPoseV3 answer;
  for (int frame = 0; frame < 30; ++frame) {
    require(feed(context(), kyxBodyInputKind_ThreePoint, &input, sizeof input) == 0, "kyxBody_FeedInput failed");
    require(pose(context(), &answer) == 0, "kyxBody_GetPoseV3 failed");
  }
}

void stop(const platform::DynamicLibrary& library) {
  require(exportOf<decltype(&kyxBody_DestroyContext)>(library, "kyxBody_DestroyContext")(context()) == 0,
          "kyxBody_DestroyContext failed");
}

constexpr LibraryState kStates[]{{"context_tracking", true, enterContextTracking}};

}  // namespace

extern const LibraryDriver kBodyDriver{"body", nullptr, start, kStates, stop};

}  // namespace lifecycle
