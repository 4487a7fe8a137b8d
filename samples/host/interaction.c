/* Drives TacxKit: a fingertip pokes a button on a clipped plane. */
#include <stdio.h>
#include <string.h>

#include "../../interaction/include/tacx_kit.h"
#include "host.h"

/* Object and function pointers are converted through their bytes, as POSIX allows. */
#define LOOKUP(name)                                        \
  name##_fn name;                                           \
  do {                                                      \
    void* address = host_symbol(library_handle, #name);     \
    memcpy(&name, &address, sizeof name);                   \
  } while (0)

/* A scripted fingertip moves along z into a button and out again while the states of both sides
   are read back every frame. Objects are known by integer handles: the surface goes into the
   interactable and the interactable into the visual, while the interactor is made on its own. The
   run succeeds only if the interactor reached the Select state at least once. */
typedef int32_t (*tacx_ClippedPlaneSurface_Create_fn)(const tacx_Pose*, const tacx_ClipBox*, int32_t);
typedef int32_t (*tacx_PokeInteractable_Create_fn)(int32_t);
typedef int32_t (*tacx_PokeInteractor_Create_fn)(void);
typedef int32_t (*tacx_PokeInteractor_SetPointTransform_fn)(int32_t, tacx_Pose);
typedef int32_t (*tacx_PokeButtonVisual_Create_fn)(int32_t, const tacx_Pose*, float);
typedef int32_t (*tacx_PokeButtonVisual_GetCurrentExtent_fn)(int32_t, float*);
typedef int32_t (*tacx_Interactor_Update_fn)(int32_t);
typedef int32_t (*tacx_Interactor_GetState_fn)(int32_t, int32_t*);
typedef int32_t (*tacx_Interactor_GetInteractable_fn)(int32_t);
typedef int32_t (*tacx_Interactable_GetState_fn)(int32_t, int32_t*);
typedef int32_t (*tacx_Common_GetVersion_fn)(const char**);

static const char* state_name(int32_t state) {
  static const char* names[] = {"Normal", "Hover", "Select", "Disabled"};
  /* The range is tested before the table is read, so -1, the value the states start with, gives
     "?". */
  return state >= 0 && state < 4 ? names[state] : "?";
}

int run_interaction(void* library_handle) {
  /* The local pointers take the exports' own names and hide any declarations of them, so the calls
     below go through the loaded library. */
  LOOKUP(tacx_Common_GetVersion);
  LOOKUP(tacx_ClippedPlaneSurface_Create);
  LOOKUP(tacx_PokeInteractable_Create);
  LOOKUP(tacx_PokeInteractor_Create);
  LOOKUP(tacx_PokeInteractor_SetPointTransform);
  LOOKUP(tacx_PokeButtonVisual_Create);
  LOOKUP(tacx_PokeButtonVisual_GetCurrentExtent);
  LOOKUP(tacx_Interactor_Update);
  LOOKUP(tacx_Interactor_GetState);
  LOOKUP(tacx_Interactor_GetInteractable);
  LOOKUP(tacx_Interactable_GetState);
  if (!tacx_Common_GetVersion || !tacx_ClippedPlaneSurface_Create || !tacx_PokeInteractable_Create ||
      !tacx_PokeInteractor_Create || !tacx_PokeInteractor_SetPointTransform || !tacx_PokeButtonVisual_Create ||
      !tacx_PokeButtonVisual_GetCurrentExtent || !tacx_Interactor_Update || !tacx_Interactor_GetState ||
      !tacx_Interactor_GetInteractable || !tacx_Interactable_GetState) {
    return 1;
  }

  const char* version = 0;
  tacx_Common_GetVersion(&version);
  printf("  TacxKit %s\n", version);

  /* A 10 cm square button facing the host's -z (towards the fingertip). */
  tacx_Pose plane = {0, 0, 0, 1, 0, 0, 0};
  tacx_ClipBox box = {0, 0, 0, 0.1f, 0.1f, 0.02f};
  /* The order matters, as the button needs the surface's handle and the visual needs the button's.
     A negative handle means failure, and all four are tested together afterwards. */
  int32_t patch = tacx_ClippedPlaneSurface_Create(&plane, &box, 1);
  int32_t button = tacx_PokeInteractable_Create(patch);
  int32_t finger = tacx_PokeInteractor_Create();
  int32_t visual = tacx_PokeButtonVisual_Create(button, &plane, 0.02f);
  if (patch < 0 || button < 0 || finger < 0 || visual < 0) {
    printf("  creating the button failed\n");
    return 1;
  }

  /* The fingertip approaches, presses 1 cm in and comes back out. */
  static const float path[] = {-0.10f, -0.04f, -0.02f, -0.008f, 0.0f, 0.01f, 0.01f, -0.002f, -0.03f, -0.10f};
  int pressed = 0;
  for (unsigned frame = 0; frame < sizeof path / sizeof path[0]; ++frame) {
    /* The pose is a quaternion with w fourth, then the position. At x 0.01 the tip is 1 cm off
       centre, well inside the 5 cm half-width, so only z decides the contact. */
    tacx_Pose tip = {0, 0, 0, 1, 0.01f, 0.0f, path[frame]};
    int32_t interactor_state = -1, interactable_state = -1;
    float extent = -1;
    /* The new position must be set before the update, and the update made before the states are
       read; otherwise a line would show the previous frame's states. The first failure ends the
       run. */
    if (tacx_PokeInteractor_SetPointTransform(finger, tip) != 0 || tacx_Interactor_Update(finger) != 0 ||
        tacx_Interactor_GetState(finger, &interactor_state) != 0 ||
        tacx_Interactable_GetState(button, &interactable_state) != 0 ||
        tacx_PokeButtonVisual_GetCurrentExtent(visual, &extent) != 0) {
      printf("  frame %u failed\n", frame);
      return 1;
    }
    /* State 2 is "Select" in state_name. The flag is never cleared, since the last frames draw the
       finger back and end the press. */
    if (interactor_state == 2) pressed = 1;
    printf("  frame %u: tip z %+.3f  interactor %-6s (hovers %d)  button %-6s  extent %.4f\n", frame, path[frame],
           state_name(interactor_state), tacx_Interactor_GetInteractable(finger), state_name(interactable_state),
           extent);
  }
  if (!pressed) printf("  the button was never pressed\n");
  return pressed ? 0 : 1;
}
