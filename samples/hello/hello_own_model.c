/* A model of the user's own: a .glb file loaded by its file:// URI.
 *
 *   hello_own_model PATH.glb
 *
 * Starts the runtime in its own axes with an entity that has the default animation
 * packages (the skeleton and clips a model on the default skeleton animates with, else
 * its load warns "Could not find node Root_jnt to re-root ...") and loads the file into it
 * with kyxAvatar2Entity_LoadUri ("file://" and the absolute path, as it stands). The
 * load runs on the runtime's workers; the program follows it through its load request,
 * read after the load call and after every update until it ends (an ended request is
 * dropped at the next update, and a read after that logs an error), and prints each
 * state it passes. A loaded model waits in
 * ClientLoad until the host has uploaded it and handed it back, as every frame of
 * hello_runtime.h does; the request then ends in Success and the model renders. Fails
 * unless the load ends in Success with a primitive drawn. */
#define _XOPEN_SOURCE 700 /* nanosleep, realpath */
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>

#include "hello_runtime.h"

static const char* state_name(int32_t state) {
  static const char* const names[] = {"None",       "PendingSpecification", "CdnLoad", "LoadFromUri",
                                      "LoadFromMemory", "ParseAsset",       "ClientLoad", "Success",
                                      "Failed",     "Cancelled"};
  return state >= 0 && state < (int32_t)(sizeof names / sizeof names[0]) ? names[state] : "?";
}

static int has_ended(int32_t state) {
  return state == kyxAvatar2LoadRequestState_Success || state == kyxAvatar2LoadRequestState_Failed ||
         state == kyxAvatar2LoadRequestState_Cancelled;
}

/* Reads the request and prints its state when it changed; 0 once it has ended (or is unknown). */
static int follow(kyxAvatar2RequestId request, kyxAvatar2LoadRequestInfo* last) {
  kyxAvatar2LoadRequestInfo info;
  if (kyxAvatar2Asset_GetLoadRequestInfo(request, &info) != kyxAvatar2Result_Success) return 0;
  if (info.state != last->state) printf("load request %d: %s\n", (int)request, state_name(info.state));
  *last = info;
  return !has_ended(info.state);
}

int main(int argc, char** argv) {
  char path[PATH_MAX];
  if (argc != 2 || realpath(argv[1], path) == NULL) {
    printf("FAIL: give the path of a .glb file that exists\n");
    return 1;
  }
  char uri[PATH_MAX + 8];
  snprintf(uri, sizeof uri, "file://%s", path);

  const kyxAvatar2EntityId entity = hello_start(kyxAvatar2EntityFeature_DefaultAnimationPackages);
  const kyxAvatar2EntityLoadSettings settings = kyxAvatar2Entity_DefaultLoadSettings();
  kyxAvatar2RequestId request = 0;
  if (entity == 0 || kyxAvatar2Entity_LoadUri(entity, uri, &settings, &request) != kyxAvatar2Result_Success) {
    printf("FAIL: the runtime did not start, or it refused to load %s\n", uri);
    return 1;
  }
  printf("loading %s\n", uri);

  /* Frames until the request has ended. */
  kyxAvatar2LoadRequestInfo last;
  memset(&last, 0, sizeof last);
  int frame = 0, running = follow(request, &last);
  for (; running && frame < kMaxLoadFrames; ++frame) running = hello_run_frame() && follow(request, &last);

  kyxAvatar2RenderState state;
  const uint32_t drawn =
      kyxAvatar2Render_QueryRenderState(entity, &state) == kyxAvatar2Result_Success ? state.primitiveCount : 0;
  const int loaded = last.state == kyxAvatar2LoadRequestState_Success && drawn > 0;
  if (loaded)
    printf("PASS: the model loaded in %d frames and renders, %u primitives drawn\n", frame, drawn);
  else if (has_ended(last.state))
    printf("FAIL: the load ended %s (failure reason %d), %u primitives drawn\n", state_name(last.state),
           (int)last.failureReason, drawn);
  else
    printf("FAIL: the load did not end within %d frames\n", kMaxLoadFrames);

  kyxAvatar2Entity_Destroy(entity);
  kyxAvatar2_Shutdown();
  return loaded ? 0 : 1;
}
