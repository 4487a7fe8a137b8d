// libTacxKit: a poke button on a clipped plane and a fingertip that presses it; the
// library has no start-up of its own, so start makes the objects and stop destroys them.
#include <cstdint>

#include "library_driver.h"
#include "tacx_kit.h"

namespace lifecycle {
namespace {

struct Objects {
  std::int32_t surface = -1;
  std::int32_t button = -1;
  std::int32_t finger = -1;
};

Objects& objects() {
  static Objects made;
  return made;
}

void start(const platform::DynamicLibrary& library) {
  const tacx_Pose plane{0, 0, 0, 1, 0, 0, 0};
  const tacx_ClipBox box{0, 0, 0, 0.1f, 0.1f, 0.02f};
  Objects& made = objects();
  made.surface = exportOf<decltype(&tacx_ClippedPlaneSurface_Create)>(library, "tacx_ClippedPlaneSurface_Create")(
      &plane, &box, 1);
  made.button = exportOf<decltype(&tacx_PokeInteractable_Create)>(library, "tacx_PokeInteractable_Create")(made.surface);
  made.finger = exportOf<decltype(&tacx_PokeInteractor_Create)>(library, "tacx_PokeInteractor_Create")();
  require(made.surface >= 0 && made.button >= 0 && made.finger >= 0, "objects not created");
}

void enterPokePressed(const platform::DynamicLibrary& library) {
  const auto move =
      exportOf<decltype(&tacx_PokeInteractor_SetPointTransform)>(library, "tacx_PokeInteractor_SetPointTransform");
  const auto update = exportOf<decltype(&tacx_Interactor_Update)>(library, "tacx_Interactor_Update");
  const auto state = exportOf<decltype(&tacx_Interactor_GetState)>(library, "tacx_Interactor_GetState");
  constexpr std::int32_t kSelect = 2;
  bool pressed = false;
  for (float depth : {-0.10f, -0.02f, 0.0f, 0.01f, -0.10f}) {
    std::int32_t now = -1;
    require(move(objects().finger, tacx_Pose{0, 0, 0, 1, 0.01f, 0.0f, depth}) == 0 &&
                update(objects().finger) == 0 && state(objects().finger, &now) == 0,
            "the fingertip did not update");
    pressed |= now == kSelect;
  }
  require(pressed, "the button was never pressed");
}

void stop(const platform::DynamicLibrary& library) {
  const Objects& made = objects();
  require(exportOf<decltype(&tacx_Interactor_Destroy)>(library, "tacx_Interactor_Destroy")(made.finger) == 0 &&
              exportOf<decltype(&tacx_Interactable_Destroy)>(library, "tacx_Interactable_Destroy")(made.button) == 0 &&
              exportOf<decltype(&tacx_SurfacePatch_Destroy)>(library, "tacx_SurfacePatch_Destroy")(
                  made.surface) == 0,
          "objects not destroyed");
}

constexpr LibraryState kStates[]{{"poke_pressed", true, enterPokePressed}};

}  // namespace

extern const LibraryDriver kInteractionDriver{"interaction", nullptr, start, kStates, stop};

}  // namespace lifecycle
