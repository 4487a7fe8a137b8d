// libTacxKit: a host's scene, left as a frame leaves it. The library has no start-up of
// its own: start connects the log callback and makes a poke button with a fingertip;
// each state adds what its host made; stop destroys all of it, newest first, and
// disconnects the callback. The telemetry worker, started by the first recorded use,
// runs until the process ends: nothing stops it.
#include <cstdint>
#include <string>

#include "library_driver.h"
#include "tacx_kit.h"

namespace lifecycle {
namespace {

#define TACX(library, name) exportOf<decltype(&::name)>(library, #name)

constexpr std::int32_t kSelect = 2;
constexpr tacx_Pose kIdentity{0, 0, 0, 1, 0, 0, 0};
constexpr int kCapacity = 64;

// What the host made, each with the export that destroys it. Trivially destructible,
// like everything the host keeps.
struct Made {
  const char* destroy;
  std::int32_t handle;
};

struct Objects {
  Made made[kCapacity];
  int count = 0;
  std::int32_t button = -1;
  std::int32_t finger = -1;
};

Objects& objects() {
  static Objects all;
  return all;
}

std::int32_t keep(const char* destroy, std::int32_t handle) {
  require(handle >= 0, std::string("an object destroyed by ") + destroy + " was not created");
  Objects& all = objects();
  require(all.count < kCapacity, "too many objects");
  all.made[all.count++] = {destroy, handle};
  return handle;
}

void start(const platform::DynamicLibrary& library) {
  const auto messages = hostCallback<std::int32_t (*)()>("interaction_log_messages");
  const std::int32_t before = messages();
  TACX(library, tacx_SetNativeLogCallback)(hostCallback<tacx_NativeLogCallback>("interaction_log"));
  require(messages() == before + 1, "the log callback was not called");
  const tacx_ClipBox box{0, 0, 0, 0.1f, 0.1f, 0.02f};
  Objects& all = objects();
  const std::int32_t surface =
      keep("tacx_SurfacePatch_Destroy", TACX(library, tacx_ClippedPlaneSurface_Create)(&kIdentity, &box, 1));
  all.button = keep("tacx_Interactable_Destroy", TACX(library, tacx_PokeInteractable_Create)(surface));
  all.finger = keep("tacx_Interactor_Destroy", TACX(library, tacx_PokeInteractor_Create)());
}

// One frame of the fingertip at depth; answers the interactor's state.
std::int32_t pokeFrame(const platform::DynamicLibrary& library, float depth) {
  std::int32_t state = -1;
  const std::int32_t finger = objects().finger;
  require(TACX(library, tacx_PokeInteractor_SetPointTransform)(finger, tacx_Pose{0, 0, 0, 1, 0.01f, 0.0f, depth}) ==
                  0 &&
              TACX(library, tacx_Interactor_Update)(finger) == 0 &&
              TACX(library, tacx_Interactor_GetState)(finger, &state) == 0,
          "the fingertip did not update");
  return state;
}

void enterPokePressed(const platform::DynamicLibrary& library) {
  bool pressed = false;
  for (float depth : {-0.10f, -0.02f, 0.0f, 0.01f, -0.10f}) pressed |= pokeFrame(library, depth) == kSelect;
  require(pressed, "the button was never pressed");
}

// The host's frames go on: the fingertip moves in and out.
void pokeFrames(const platform::DynamicLibrary& library) {
  for (float depth : {-0.10f, -0.02f, 0.0f, 0.01f}) pokeFrame(library, depth);
}

// A ray held selecting an interactable on a plane, beside a box surface and a
// proximity field.
void enterRaySelected(const platform::DynamicLibrary& library) {
  const tacx_Pose facing{0, 0, 0, 1, 0, 0, 0.5f};
  const tacx_PlaneSize size{1, 1};
  const tacx_Vector3 centre{0, 2, 1}, extent{0.5f, 0.5f, 0.5f};
  const std::int32_t plane =
      keep("tacx_PointableSurface_Destroy", TACX(library, tacx_PointablePlane_Create)(&facing, &size));
  keep("tacx_PointableSurface_Destroy", TACX(library, tacx_PointableAxisAlignedBox_Create)(&centre, &extent));
  keep("tacx_ProximityField_Destroy", TACX(library, tacx_BoxProximityField_Create)(&kIdentity, &extent));
  const std::int32_t target = keep("tacx_Interactable_Destroy", TACX(library, tacx_RayInteractable_Create)(plane));
  const std::int32_t ray = keep("tacx_Interactor_Destroy", TACX(library, tacx_RayInteractor_Create)());
  const std::int32_t selector = keep("tacx_Selector_Destroy", TACX(library, tacx_Selector_Create)());
  std::int32_t state = -1;
  require(TACX(library, tacx_Interactor_SetSelector)(ray, selector) == 0 &&
              TACX(library, tacx_Interactor_Update)(ray) == 0 && TACX(library, tacx_Selector_Select)(selector) == 0 &&
              TACX(library, tacx_Interactor_Update)(ray) == 0 &&
              TACX(library, tacx_Interactable_GetState)(target, &state) == 0 && state == kSelect,
          "the ray did not select");
}

// A tracked hand filtered and synthesised under a poke limiter, the poke button's
// visual, both grab APIs and direction detection, each updated once. The filter
// records the first use, so the telemetry worker runs.
void enterHandVisuals(const platform::DynamicLibrary& library) {
  constexpr std::int32_t kExternal = 2, kOneEuro = 1, kSynthetic = 2;
  tacx_HandData hand{};
  for (auto& rotation : hand.jointRotations) rotation[3] = 1;
  hand.rootPose = kIdentity;
  const std::int32_t source = keep("tacx_DataSource_Destroy", TACX(library, tacx_DataSource_Create)(kExternal));
  const std::int32_t filter =
      keep("tacx_DataSource_Destroy", TACX(library, tacx_DataModifier_Create)(kOneEuro, source));
  const std::int32_t synthetic =
      keep("tacx_DataSource_Destroy", TACX(library, tacx_DataModifier_Create)(kSynthetic, filter));
  const std::int32_t limiter = keep("tacx_HandPokeLimiterVisual_Destroy",
                                    TACX(library, tacx_HandPokeLimiterVisual_Create)(source, objects().finger, synthetic));
  const std::int32_t button = keep("tacx_PokeButtonVisual_Destroy",
                                   TACX(library, tacx_PokeButtonVisual_Create)(objects().button, &kIdentity, 0.02f));
  const std::int32_t pinch = keep("tacx_FingerPinchGrabAPI_Destroy", TACX(library, tacx_FingerPinchGrabAPI_Create)());
  const std::int32_t palm = keep("tacx_FingerPalmGrabAPI_Destroy", TACX(library, tacx_FingerPalmGrabAPI_Create)());
  const tacx_Vector3 reference{0, 0, 1};
  const std::int32_t quantizer = keep("tacx_DirectionQuantizer_Destroy",
                                      TACX(library, tacx_DirectionQuantizer_Create)(&reference, 30.0f, 90.0f));
  const std::int32_t recognizer =
      keep("tacx_DirectionRecognizer_Destroy", TACX(library, tacx_DirectionRecognizer_Create)());
  tacx_Vector3 joints[24] = {};
  tacx_HandJointPoses poses{};
  for (auto& pose : poses.jointPoses) pose = kIdentity;
  poses.rootPose = kIdentity;
  const tacx_DirectionRequirement wanted[] = {{0, 1}};
  const tacx_DirectionRequirements requirements{1, wanted};
  require(TACX(library, tacx_ExternalHandSource_SetData)(source, &hand) == 0 &&
              TACX(library, tacx_DataSource_Update)(synthetic) == 0 &&
              TACX(library, tacx_HandPokeLimiterVisual_Update)(limiter) == 0 &&
              TACX(library, tacx_PokeButtonVisual_UpdateBasePose)(button, &kIdentity, 0.02f) == 0 &&
              TACX(library, tacx_FingerPinchGrabAPI_UpdateHandData)(pinch, joints) == 0 &&
              TACX(library, tacx_FingerPalmGrabAPI_UpdateHandData)(palm, &poses) == 0 &&
              TACX(library, tacx_DirectionQuantizer_Update)(quantizer, &reference) == 0 &&
              TACX(library, tacx_DirectionRecognizer_Update)(recognizer, quantizer, &requirements) == 0,
          "the hand's objects did not update");
}

// Every feature use recorded: the worker starts and makes its first report pass while
// the host records more.
constexpr std::uint64_t kComponents[] = {0x52617949746F7220, 0x506F6B6549746F72, 0x4772616249746F72,
                                         0x4847726162497472, 0x506F6B654C696D74, 0x48506F7365446574,
                                         0x5365717565446574, 0x4469737447726162, 0x546F756368477262,
                                         0x4847726162557365, 0x536E617049746F72, 0x4C6F636F6D6F7469};

void enterTelemetryWorker(const platform::DynamicLibrary& library) {
  for (std::uint64_t component : kComponents)
    require(TACX(library, tacx_NativeComponent_Activate)(component) == 0, "a use was not recorded");
  require(TACX(library, tacx_Telemetry_SendTestData)() == 0, "the test data was not recorded");
}

// The host keeps using features and poking.
void recordUses(const platform::DynamicLibrary& library) {
  enterTelemetryWorker(library);
  pokeFrames(library);
}

void stop(const platform::DynamicLibrary& library) {
  Objects& all = objects();
  for (; all.count > 0; --all.count) {
    const Made& made = all.made[all.count - 1];
    require(exportOf<std::int32_t (*)(std::int32_t)>(library, made.destroy)(made.handle) == 0,
            std::string(made.destroy) + " failed");
  }
  TACX(library, tacx_SetNativeLogCallback)(nullptr);
}

constexpr LibraryState kStates[]{{"poke_pressed", true, enterPokePressed, pokeFrames},
                                 {"ray_selected", true, enterRaySelected},
                                 {"hand_visuals", true, enterHandVisuals},
                                 {"telemetry_worker", false, enterTelemetryWorker, recordUses}};

}  // namespace

extern const LibraryDriver kInteractionDriver{"interaction", nullptr, start, kStates, stop};

}  // namespace lifecycle
