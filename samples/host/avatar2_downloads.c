/* Drives the avatar runtime's downloads: loads the default avatar over plain http from
   the loopback web server that scripts/demo starts (its address in KYX_DEMO_AVATAR_URL),
   prints the network statistics, unloads it, and loads it again into a new entity, which
   the disk cache serves: the bytes downloaded stay the same. Skipped without the server. */
#define _POSIX_C_SOURCE 199309L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "avatar2_behavior_avatar.h"
#include "avatar2_host.h"
#include "host.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"

typedef kyxAvatar2Result (*kyxAvatar2Entity_UnloadUri_fn)(kyxAvatar2EntityId, const char*);
typedef kyxAvatar2Result (*kyxAvatar2_QueryNetworkStats_fn)(kyxAvatar2NetworkStats*, uint32_t, uint32_t*);

enum { kMaxFrames = 2000 };

typedef struct download_exports {
  kyxAvatar2_Update_fn update;
  kyxAvatar2_RunTask_fn runTask;
  kyxAvatar2Entity_Create_fn create;
  kyxAvatar2Entity_LoadUri_fn loadUri;
  kyxAvatar2Entity_DefaultLoadSettings_fn defaultSettings;
  kyxAvatar2Asset_GetLoadRequestInfo_fn requestInfo;
  kyxAvatar2Asset_ResourceReadyToRender_fn readyToRender;
  pending_resources* pending;
} download_exports;

/* Runs n frames of 2 ms (and, without workers, the tasks); after each, the model that
   arrived is ready to render, as a host makes it once it has uploaded it. */
static void run_frames(const download_exports* api, int n) {
  const struct timespec pause = {0, 2000000};
  for (int frame = 0; frame < n; ++frame) {
    nanosleep(&pause, NULL);
    for (kyxAvatar2Result ran = api->runTask(); ran == kyxAvatar2Result_Success || ran == kyxAvatar2Result_Pending;
         ran = api->runTask()) {
    }
    api->update(1.0f / 60.0f);
    for (int i = 0; i < api->pending->count; ++i) api->readyToRender(api->pending->ids[i]);
    api->pending->count = 0;
  }
}

/* Loads url into a new entity and runs frames until the load request has ended (7
   Success, 8 Failed, 9 Cancelled); the entity's id, or 0 on a failure. */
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
  for (int frame = 0; frame < kMaxFrames && state.state < kyxAvatar2LoadRequestState_Success; ++frame) {
    run_frames(api, 1);
    api->requestInfo(request, &state);
  }
  if (state.state == kyxAvatar2LoadRequestState_Success) {
    printf("avatar2 downloads:   request %d ended in state 7, Success: the entity holds the model\n", request);
    return entity;
  }
  printf("avatar2 downloads:   request %d ended in state %d (8 Failed, 9 Cancelled, earlier still loading),"
         " failure reason %d, HTTP response code %lld\n",
         request, state.state, state.failureReason, (long long)state.httpResponseCode);
  return 0;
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
  HOST_LOOKUP(kyxAvatar2Asset_ResourceReadyToRender);
  static pending_resources pending;
  const download_exports api = {kyxAvatar2_Update_, kyxAvatar2_RunTask_, kyxAvatar2Entity_Create_,
                                kyxAvatar2Entity_LoadUri_, kyxAvatar2Entity_DefaultLoadSettings_,
                                kyxAvatar2Asset_GetLoadRequestInfo_, kyxAvatar2Asset_ResourceReadyToRender_, &pending};

  kyxAvatar2InitializeInfo info = avatar2_host_start_up_record();
  info.resourceCallback = avatar2_remember_loaded;
  info.resourceContext = &pending;
  if (kyxAvatar2_Initialize_(&info) != kyxAvatar2Result_Success) {
    printf("avatar2 downloads: start-up failed\n");
    return 1;
  }
  /* The server's port changes from run to run: the path says which file. */
  const char* authority = strstr(url, "://");
  const char* path = authority ? strchr(authority + 3, '/') : NULL;
  printf("avatar2 downloads: loading %s from the loopback web server over http\n", path ? path : url);
  int failed = 0;
  const kyxAvatar2EntityId first = load_once(&api, url);
  kyxAvatar2NetworkStats network;
  uint32_t size = 0;
  if (first == 0 || kyxAvatar2_QueryNetworkStats_(&network, sizeof network, &size) != kyxAvatar2Result_Success) {
    failed = 1;
  } else {
    const unsigned long long downloaded = (unsigned long long)network.downloadedBytes;
    printf("avatar2 downloads:   network: %llu bytes downloaded, %llu outstanding, %llu active\n", downloaded,
           (unsigned long long)network.outstandingRequests, (unsigned long long)network.activeRequests);
    /* Unloaded and destroyed, the model leaves the runtime at the next frames' sweep; the
       disk cache keeps it. */
    kyxAvatar2Entity_UnloadUri_(first, url);
    kyxAvatar2Entity_Destroy_(first);
    run_frames(&api, 5);
    printf("avatar2 downloads: loading it again into a new entity\n");
    const kyxAvatar2EntityId second = load_once(&api, url);
    failed = second == 0 || kyxAvatar2_QueryNetworkStats_(&network, sizeof network, &size) != kyxAvatar2Result_Success;
    if (!failed) {
      printf("avatar2 downloads:   network: %llu bytes downloaded%s\n", (unsigned long long)network.downloadedBytes,
             network.downloadedBytes == downloaded ? ", none more: the disk cache served the model" : "");
      kyxAvatar2Entity_Destroy_(second);
    }
  }
  kyxAvatar2_Shutdown_();
  if (failed) printf("avatar2 downloads: the download failed\n");
  return failed;
}
