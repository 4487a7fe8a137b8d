/* Streams the pose of the animating default avatar from this process to another: the
   host starts its own program again as the receiver, joined by two pipes, takes a
   snapshot of all four levels of detail every few frames and sends the bytes over. The
   receiver plays them back on a default avatar of its own and answers with its playback
   state and its avatar's joints; the host prints the state and how far the two avatars'
   joints lie apart. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "avatar2_host.h"
#include "host.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_Streaming.h"

typedef kyxAvatar2Result (*kyxAvatar2Entity_GetPose_fn)(kyxAvatar2EntityId, kyxAvatar2Pose*, uint32_t*);
typedef kyxAvatar2Result (*kyxAvatar2Asset_ResourceReadyToRender_fn)(kyxAvatar2ResourceId);
typedef kyxAvatar2Result (*kyxAvatar2Streaming_RecordSnapshot_fn)(kyxAvatar2EntityId);
typedef kyxAvatar2Result (*kyxAvatar2Streaming_GetRecordingSize_fn)(kyxAvatar2EntityId, uint32_t, uint64_t*);
typedef kyxAvatar2Result (*kyxAvatar2Streaming_SerializeRecording_fn)(kyxAvatar2EntityId, uint32_t, uint8_t*,
                                                                      uint64_t*);
typedef kyxAvatar2Result (*kyxAvatar2Streaming_PlaybackStart_fn)(kyxAvatar2EntityId);
typedef kyxAvatar2Result (*kyxAvatar2Streaming_DeserializeRecording_fn)(kyxAvatar2EntityId, const uint8_t*, uint64_t);
typedef kyxAvatar2Result (*kyxAvatar2Streaming_GetPlaybackState_fn)(kyxAvatar2EntityId,
                                                                    kyxAvatar2StreamingPlaybackState*);

enum { kMaxJoints = 128, kMaxBytes = 1 << 16, kMaxPending = 32, kFrames = 90, kEvery = 3, kPrintEvery = 15 };
static const char kReceiverFlag[] = "--avatar2-streaming-receiver";
static const float kFrameSeconds = 1.0f / 60.0f;

/* What the receiver answers after each frame. */
typedef struct receiver_reply {
  int32_t fed;   /* -1 when nothing was fed */
  int32_t shown; /* the playback state's result */
  kyxAvatar2StreamingPlaybackState state;
  uint32_t jointCount;
  kyxAvatar2Vector3f joints[kMaxJoints];
} receiver_reply;

typedef struct pending_resources {
  int count;
  kyxAvatar2ResourceId ids[kMaxPending];
} pending_resources;

/* The exports both halves use. */
typedef struct stream_exports {
  kyxAvatar2_Initialize_fn initialize;
  kyxAvatar2_Update_fn update;
  kyxAvatar2_Shutdown_fn shutdown;
  kyxAvatar2_RunTask_fn runTask;
  kyxAvatar2Entity_Create_fn create;
  kyxAvatar2Entity_Destroy_fn destroy;
  kyxAvatar2Entity_GetPose_fn getPose;
  kyxAvatar2Asset_ResourceReadyToRender_fn readyToRender;
  kyxAvatar2Streaming_RecordSnapshot_fn snapshot;
  kyxAvatar2Streaming_GetRecordingSize_fn size;
  kyxAvatar2Streaming_SerializeRecording_fn serialize;
  kyxAvatar2Streaming_PlaybackStart_fn playbackStart;
  kyxAvatar2Streaming_DeserializeRecording_fn feed;
  kyxAvatar2Streaming_GetPlaybackState_fn playbackState;
  pending_resources pending;
} stream_exports;

static void remember_loaded(const kyxAvatar2ResourceNotice* notice, void* context) {
  pending_resources* pending = (pending_resources*)context;
  if (notice->status != 1 || pending->count >= kMaxPending) return;
  pending->ids[pending->count++] = notice->resourceId;
}

static int look_up(void* library_handle, stream_exports* api) {
  HOST_LOOKUP(kyxAvatar2_Initialize);
  HOST_LOOKUP(kyxAvatar2_Update);
  HOST_LOOKUP(kyxAvatar2_Shutdown);
  HOST_LOOKUP(kyxAvatar2_RunTask);
  HOST_LOOKUP(kyxAvatar2Entity_Create);
  HOST_LOOKUP(kyxAvatar2Entity_Destroy);
  HOST_LOOKUP(kyxAvatar2Entity_GetPose);
  HOST_LOOKUP(kyxAvatar2Asset_ResourceReadyToRender);
  HOST_LOOKUP(kyxAvatar2Streaming_RecordSnapshot);
  HOST_LOOKUP(kyxAvatar2Streaming_GetRecordingSize);
  HOST_LOOKUP(kyxAvatar2Streaming_SerializeRecording);
  HOST_LOOKUP(kyxAvatar2Streaming_PlaybackStart);
  HOST_LOOKUP(kyxAvatar2Streaming_DeserializeRecording);
  HOST_LOOKUP(kyxAvatar2Streaming_GetPlaybackState);
  const stream_exports found = {kyxAvatar2_Initialize_,
                                kyxAvatar2_Update_,
                                kyxAvatar2_Shutdown_,
                                kyxAvatar2_RunTask_,
                                kyxAvatar2Entity_Create_,
                                kyxAvatar2Entity_Destroy_,
                                kyxAvatar2Entity_GetPose_,
                                kyxAvatar2Asset_ResourceReadyToRender_,
                                kyxAvatar2Streaming_RecordSnapshot_,
                                kyxAvatar2Streaming_GetRecordingSize_,
                                kyxAvatar2Streaming_SerializeRecording_,
                                kyxAvatar2Streaming_PlaybackStart_,
                                kyxAvatar2Streaming_DeserializeRecording_,
                                kyxAvatar2Streaming_GetPlaybackState_,
                                {0, {0}}};
  *api = found;
  return api->initialize && api->update && api->shutdown && api->runTask && api->create && api->destroy && api->getPose &&
         api->readyToRender && api->snapshot && api->size && api->serialize && api->playbackStart && api->feed &&
         api->playbackState;
}

/* Starts the runtime and makes a default avatar with the given features. */
static kyxAvatar2EntityId start_avatar(stream_exports* api, uint32_t features) {
  kyxAvatar2InitializeInfo info = avatar2_host_start_up_record();
  info.resourceCallback = remember_loaded;
  info.resourceContext = &api->pending;
  if (api->initialize(&info) != kyxAvatar2Result_Success) return 0;
  kyxAvatar2EntityCreateInfo create;
  memset(&create, 0, sizeof create);
  create.features = features | kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_LoadDefaultModel |
                    kyxAvatar2EntityFeature_DefaultAnimationPackages;
  kyxAvatar2EntityId entity = 0;
  return api->create(&create, &entity) == kyxAvatar2Result_Success ? entity : 0;
}

static void run_frame(stream_exports* api) {
  for (kyxAvatar2Result ran = api->runTask(); ran == kyxAvatar2Result_Success || ran == kyxAvatar2Result_Pending;
       ran = api->runTask()) {
  }
  api->update(kFrameSeconds);
  for (int i = 0; i < api->pending.count; ++i) api->readyToRender(api->pending.ids[i]);
  api->pending.count = 0;
}

static uint32_t joint_positions(const stream_exports* api, kyxAvatar2EntityId entity, kyxAvatar2Vector3f* out) {
  kyxAvatar2Pose pose;
  memset(&pose, 0, sizeof pose);
  uint32_t version = 0;
  if (api->getPose(entity, &pose, &version) != kyxAvatar2Result_Success) return 0;
  const uint32_t count = pose.nodeCount < kMaxJoints ? pose.nodeCount : kMaxJoints;
  for (uint32_t i = 0; i < count; ++i) out[i] = pose.localTransforms[i].position;
  return count;
}

static int read_all(int fd, void* data, size_t size) {
  for (char* at = (char*)data; size > 0;) {
    const ssize_t got = read(fd, at, size);
    if (got <= 0) return 0;
    at += got;
    size -= (size_t)got;
  }
  return 1;
}

static int write_all(int fd, const void* data, size_t size) {
  for (const char* at = (const char*)data; size > 0;) {
    const ssize_t put = write(fd, at, size);
    if (put <= 0) return 0;
    at += put;
    size -= (size_t)put;
  }
  return 1;
}

/* The receiving half: argv[2] is the library. Requests come on standard input as a
   byte count and the bytes; replies go out on standard output. */
int avatar2_streaming_receiver(int argc, char** argv) {
  if (argc < 3) return 2;
  const int replies = dup(STDOUT_FILENO);
  dup2(STDERR_FILENO, STDOUT_FILENO);
  void* library_handle = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
  stream_exports api;
  if (!library_handle || !look_up(library_handle, &api)) return 1;
  const kyxAvatar2EntityId receiver = start_avatar(&api, 0);
  if (receiver == 0 || api.playbackStart(receiver) != kyxAvatar2Result_Success) return 1;
  static uint8_t bytes[kMaxBytes];
  uint32_t count = 0;
  while (read_all(STDIN_FILENO, &count, sizeof count) && count <= kMaxBytes && read_all(STDIN_FILENO, bytes, count)) {
    receiver_reply reply;
    memset(&reply, 0, sizeof reply);
    reply.fed = count > 0 ? (int32_t)api.feed(receiver, bytes, count) : -1;
    run_frame(&api);
    reply.shown = (int32_t)api.playbackState(receiver, &reply.state);
    reply.jointCount = joint_positions(&api, receiver, reply.joints);
    if (!write_all(replies, &reply, sizeof reply)) break;
  }
  api.destroy(receiver);
  api.shutdown();
  dlclose(library_handle);
  return 0;
}

/* The largest distance between joints of the same index. */
static float joint_distance(const kyxAvatar2Vector3f* a, uint32_t aCount, const kyxAvatar2Vector3f* b,
                            uint32_t bCount) {
  float largest = 0.0f;
  for (uint32_t i = 0; i < aCount && i < bCount; ++i) {
    const float dx = a[i].x - b[i].x, dy = a[i].y - b[i].y, dz = a[i].z - b[i].z;
    const float d = sqrtf(dx * dx + dy * dy + dz * dz);
    if (d > largest) largest = d;
  }
  return largest;
}

/* All four levels of the sender's last snapshot, one after the other. */
static uint32_t take_snapshot(const stream_exports* api, kyxAvatar2EntityId sender, uint8_t* bytes) {
  if (api->snapshot(sender) != kyxAvatar2Result_Success) return 0;
  uint64_t used = 0;
  for (uint32_t lod = 0; lod < 4; ++lod) {
    uint64_t size = 0;
    if (api->size(sender, lod, &size) != kyxAvatar2Result_Success || used + size > kMaxBytes) return 0;
    if (api->serialize(sender, lod, bytes + used, &size) != kyxAvatar2Result_Success) return 0;
    used += size;
  }
  return (uint32_t)used;
}

int run_avatar2_streaming(void* library_handle) {
  stream_exports api;
  if (!look_up(library_handle, &api)) return 1;
  Dl_info where;
  if (dladdr((const void*)api.initialize, &where) == 0 || where.dli_fname == NULL) return 1;
  int to_receiver[2], from_receiver[2];
  if (pipe(to_receiver) != 0 || pipe(from_receiver) != 0) return 1;
  const pid_t child = fork();
  if (child == 0) {
    dup2(to_receiver[0], STDIN_FILENO);
    dup2(from_receiver[1], STDOUT_FILENO);
    close(to_receiver[1]);
    close(from_receiver[0]);
    execl("/proc/self/exe", "host", kReceiverFlag, where.dli_fname, (char*)NULL);
    _exit(127);
  }
  close(to_receiver[0]);
  close(from_receiver[1]);

  int failures = 0;
  const kyxAvatar2EntityId sender = start_avatar(&api, kyxAvatar2EntityFeature_Animation);
  if (sender == 0) ++failures;
  static uint8_t bytes[kMaxBytes];
  static receiver_reply reply;
  static kyxAvatar2Vector3f joints[kMaxJoints];
  for (int frame = 0; sender != 0 && frame < kFrames; ++frame) {
    run_frame(&api);
    const uint32_t count = frame % kEvery == 0 ? take_snapshot(&api, sender, bytes) : 0;
    if (!write_all(to_receiver[1], &count, sizeof count) || !write_all(to_receiver[1], bytes, count) ||
        !read_all(from_receiver[0], &reply, sizeof reply)) {
      printf("  the receiver went away\n");
      ++failures;
      break;
    }
    if (frame % kPrintEvery != kPrintEvery - kEvery) continue;
    const uint32_t jointCount = joint_positions(&api, sender, joints);
    printf("    frame %2d: fed %d, %u frames queued, remote %lld us, playback %lld us, applied %u, "
           "joints %u/%u apart by %.4f\n",
           frame, (int)reply.fed, reply.state.frameCount, (long long)reply.state.remoteTimeUs,
           (long long)reply.state.playbackTimeUs, (unsigned)reply.state.lastUpdateApplied, jointCount,
           reply.jointCount, joint_distance(joints, jointCount, reply.joints, reply.jointCount));
  }
  close(to_receiver[1]);
  close(from_receiver[0]);
  int status = 0;
  waitpid(child, &status, 0);
  failures += avatar2_host_expect("the receiver ends", WIFEXITED(status) ? WEXITSTATUS(status) : 1, 0);
  if (sender != 0) failures += avatar2_host_expect("destroy the sender", api.destroy(sender), kyxAvatar2Result_Success);
  failures += avatar2_host_expect("shut down", api.shutdown(), kyxAvatar2Result_Success);
  return failures;
}
