/* Drives the avatar runtime's downloads: loads the default avatar over plain http from
   the loopback web server that scripts/demo starts (its address in KYX_DEMO_AVATAR_URL),
   prints the network statistics and where the load came from, unloads it, and loads it
   again into a new entity, which the disk cache serves. Skipped without the server. */
#define _POSIX_C_SOURCE 199309L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "avatar2_host.h"
#include "host.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"

typedef kyxAvatar2Result (*kyxAvatar2Asset_GetLoadRequestInfo_fn)(kyxAvatar2RequestId, kyxAvatar2LoadRequestInfo*);
typedef kyxAvatar2Result (*kyxAvatar2Entity_UnloadUri_fn)(kyxAvatar2EntityId, const char*);
typedef kyxAvatar2Result (*kyxAvatar2_QueryNetworkStats_fn)(kyxAvatar2NetworkStats*, uint32_t, uint32_t*);

enum { kMaxFrames = 2000, kClientLoad = 6 };

/* Prints only where each asset came from and what the cache saved. */
static void print_source_lines(int32_t level, const char* message, void* user_data) {
  (void)level;
  (void)user_data;
  if (strstr(message, "Asset loaded from") || strstr(message, "saved asset to cache"))
    printf("avatar2 downloads:   log: %s\n", message);
}

typedef struct download_exports {
  kyxAvatar2_Update_fn update;
  kyxAvatar2_RunTask_fn runTask;
  kyxAvatar2Entity_Create_fn create;
  kyxAvatar2Entity_LoadUri_fn loadUri;
  kyxAvatar2Entity_DefaultLoadSettings_fn defaultSettings;
  kyxAvatar2Asset_GetLoadRequestInfo_fn requestInfo;
} download_exports;

/* Runs n frames of 2 ms (and, without workers, the tasks). */
static void run_frames(const download_exports* api, int n) {
  const struct timespec pause = {0, 2000000};
  for (int frame = 0; frame < n; ++frame) {
    nanosleep(&pause, NULL);
    for (kyxAvatar2Result ran = api->runTask(); ran == kyxAvatar2Result_Success || ran == kyxAvatar2Result_Pending;
         ran = api->runTask()) {
    }
    api->update(1.0f / 60.0f);
  }
}

/* Loads url into a new entity and runs frames until the model is fetched and parsed;
   the entity's id, or 0 on a failure. */
static kyxAvatar2EntityId load_once(const download_exports* api, const char* url) {
  kyxAvatar2EntityCreateInfo create;
  memset(&create, 0, sizeof create);
  kyxAvatar2EntityId entity = 0;
  kyxAvatar2RequestId request = 0;
  const kyxAvatar2EntityLoadSettings settings = api->defaultSettings();
  if (api->create(&create, &entity) != kyxAvatar2Result_Success ||
      api->loadUri(entity, url, &settings, &request) != kyxAvatar2Result_Success)
    return 0;
  kyxAvatar2LoadRequestInfo state;
  memset(&state, 0, sizeof state);
  for (int frame = 0; frame < kMaxFrames && state.state < kClientLoad; ++frame) {
    run_frames(api, 1);
    api->requestInfo(request, &state);
  }
  printf("avatar2 downloads:   request %d ended in state %d, response code %lld\n", request, state.state,
         (long long)state.httpResponseCode);
  return state.state == kClientLoad ? entity : 0;
}

int run_avatar2_downloads(void* library_handle) {
  if (avatar2_host_begin(library_handle)) return 1;
  const char* url = getenv("KYX_DEMO_AVATAR_URL");
  if (url == NULL) {
    printf("avatar2 downloads: skipped (no loopback web server)\n");
    return 0;
  }
  HOST_LOOKUP(kyxAvatar2_Initialize);
  HOST_LOOKUP(kyxAvatar2_Update);
  HOST_LOOKUP(kyxAvatar2_Shutdown);
  HOST_LOOKUP(kyxAvatar2_RunTask);
  HOST_LOOKUP(kyxAvatar2Entity_Create);
  HOST_LOOKUP(kyxAvatar2Entity_Destroy);
  HOST_LOOKUP(kyxAvatar2Entity_LoadUri);
  HOST_LOOKUP(kyxAvatar2Entity_DefaultLoadSettings);
  HOST_LOOKUP(kyxAvatar2Entity_UnloadUri);
  HOST_LOOKUP(kyxAvatar2Asset_GetLoadRequestInfo);
  HOST_LOOKUP(kyxAvatar2_QueryNetworkStats);
  const download_exports api = {kyxAvatar2_Update_, kyxAvatar2_RunTask_, kyxAvatar2Entity_Create_,
                                kyxAvatar2Entity_LoadUri_, kyxAvatar2Entity_DefaultLoadSettings_,
                                kyxAvatar2Asset_GetLoadRequestInfo_};

  kyxAvatar2InitializeInfo info = avatar2_host_start_up_record();
  info.logCallback = print_source_lines;
  info.logLevel = 4;
  if (kyxAvatar2_Initialize_(&info) != kyxAvatar2Result_Success) {
    printf("avatar2 downloads: start-up failed\n");
    return 1;
  }
  printf("avatar2 downloads: loading %s\n", url);
  int failed = 0;
  const kyxAvatar2EntityId first = load_once(&api, url);
  kyxAvatar2NetworkStats network;
  uint32_t size = 0;
  if (first == 0 || kyxAvatar2_QueryNetworkStats_(&network, sizeof network, &size) != kyxAvatar2Result_Success) {
    failed = 1;
  } else {
    printf("avatar2 downloads:   network: %llu bytes downloaded, %llu outstanding, %llu active\n",
           (unsigned long long)network.downloadedBytes, (unsigned long long)network.outstandingRequests,
           (unsigned long long)network.activeRequests);
    /* Unloaded and destroyed, the model leaves the runtime at the next frames' sweep; the
       disk cache keeps it. */
    kyxAvatar2Entity_UnloadUri_(first, url);
    kyxAvatar2Entity_Destroy_(first);
    run_frames(&api, 5);
    printf("avatar2 downloads: loading it again into a new entity\n");
    const kyxAvatar2EntityId second = load_once(&api, url);
    if (second == 0) failed = 1;
    else kyxAvatar2Entity_Destroy_(second);
  }
  kyxAvatar2_Shutdown_();
  if (failed) printf("avatar2 downloads: the download failed\n");
  return failed;
}
