/* Streams the pose of a runtime-rig avatar from this process to another: the host starts
   its own program again as the receiver, joined by two pipes. Both start the runtime with
   the runtime rig and load the default avatar into a runtime-rig entity. The sender plays
   "wave" on a clip layer, records its pose stream and sends the bytes of every frame
   over; the receiver plays them back on its own entity and answers with its playback
   state and its right wrist's animated (object-space) transform. The host prints the
   state, how far the sender's wrist travelled and how far apart the two wrists are. */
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
#include "kyxAvatar2/kyxAvatar2_Animation.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_Streaming.h"

/* Runs a sender and a receiver in lockstep over two pipes and measures how closely the received
   pose follows the sent one. Both halves fill the same export table, start their avatar through
   the same helper and advance it with the same frame function. For each frame the sender writes a
   byte count and that many bytes, then blocks until one fixed-size reply comes back, so the
   receiver must answer every request, even an empty one. The receiver's loop ends when the sender
   closes its end of the pipe, which is why the pipes are closed before the child is waited for. */
typedef kyxAvatar2Result (*kyxAvatar2Entity_GetPose_fn)(kyxAvatar2EntityId, kyxAvatar2Pose*, uint32_t*);
typedef kyxAvatar2Result (*kyxAvatar2Entity_GetNodeName_fn)(kyxAvatar2EntityId, int32_t, char*, uint32_t, uint32_t*);
typedef kyxAvatar2Result (*kyxAvatar2Asset_ResourceReadyToRender_fn)(kyxAvatar2ResourceId);
typedef kyxAvatar2Result (*kyxAvatar2Animation_ClipLayerCreate_fn)(kyxAvatar2EntityId, int32_t,
                                                                   kyxAvatar2AnimationLayerHandle*);
typedef kyxAvatar2Result (*kyxAvatar2Animation_ClipLayerSetClipByName_fn)(kyxAvatar2AnimationLayerHandle, const char*);
typedef kyxAvatar2Result (*kyxAvatar2Animation_SetLayerWeight_fn)(kyxAvatar2AnimationLayerHandle, float);
typedef kyxAvatar2Result (*kyxAvatar2Animation_DestroyLayer_fn)(kyxAvatar2AnimationLayerHandle);
typedef kyxAvatar2Result (*kyxAvatar2Streaming_RecordStart_fn)(kyxAvatar2EntityId);
typedef kyxAvatar2Result (*kyxAvatar2Streaming_RecordStop_fn)(kyxAvatar2EntityId);
typedef kyxAvatar2Result (*kyxAvatar2Streaming_GetRecordingSize_fn)(kyxAvatar2EntityId, uint32_t, uint64_t*);
typedef kyxAvatar2Result (*kyxAvatar2Streaming_SerializeRecording_fn)(kyxAvatar2EntityId, uint32_t, uint8_t*,
                                                                      uint64_t*);
typedef kyxAvatar2Result (*kyxAvatar2Streaming_PlaybackStart_fn)(kyxAvatar2EntityId);
typedef kyxAvatar2Result (*kyxAvatar2Streaming_DeserializeRecording_fn)(kyxAvatar2EntityId, const uint8_t*, uint64_t);
typedef kyxAvatar2Result (*kyxAvatar2Streaming_GetPlaybackState_fn)(kyxAvatar2EntityId,
                                                                    kyxAvatar2StreamingPlaybackState*);

/* kMaxBytes (65536) sizes the byte buffer in both halves, and both check against it. The 90 frames
   at a thirtieth of a second cover 3 seconds of animation, and printing every 15th gives 6
   progress lines. */
enum { kMaxBytes = 1 << 16, kMaxPending = 32, kMaxLoadFrames = 600, kFrames = 90, kPrintEvery = 15 };
/* Handed to the new process as its first argument, ahead of the library path. */
static const char kReceiverFlag[] = "--avatar2-streaming-receiver";
static const char kWrist[] = "RightHandWrist_jnt";
static const float kFrameSeconds = 1.0f / 30.0f;
/* The receiver's wrist shows the sender's within this distance (metres). */
static const float kWristTolerance = 0.01f;

/* What the receiver answers after each frame. */
typedef struct receiver_reply {
  /* Otherwise the result code of the feeding call, which the sender turns into a name for
     printing. */
  int32_t fed;   /* -1 when nothing was fed */
  int32_t shown; /* the playback state's result */
  kyxAvatar2StreamingPlaybackState state;
  /* When this is 0 the wrist below is all zeros and must not be compared. */
  int32_t hasWrist;
  kyxAvatar2Vector3f wrist;
} receiver_reply;

/* Filled by the resource callback and emptied at the end of each frame. */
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
  kyxAvatar2Entity_DefaultLoadSettings_fn defaultLoadSettings;
  kyxAvatar2Entity_LoadUri_fn loadUri;
  kyxAvatar2Entity_GetPose_fn getPose;
  kyxAvatar2Entity_GetNodeName_fn nodeName;
  kyxAvatar2Asset_ResourceReadyToRender_fn readyToRender;
  kyxAvatar2Animation_ClipLayerCreate_fn clipLayerCreate;
  kyxAvatar2Animation_ClipLayerSetClipByName_fn setClipByName;
  kyxAvatar2Animation_SetLayerWeight_fn setLayerWeight;
  kyxAvatar2Animation_DestroyLayer_fn destroyLayer;
  kyxAvatar2Streaming_RecordStart_fn recordStart;
  kyxAvatar2Streaming_RecordStop_fn recordStop;
  kyxAvatar2Streaming_GetRecordingSize_fn size;
  kyxAvatar2Streaming_SerializeRecording_fn serialize;
  kyxAvatar2Streaming_PlaybackStart_fn playbackStart;
  kyxAvatar2Streaming_DeserializeRecording_fn feed;
  kyxAvatar2Streaming_GetPlaybackState_fn playbackState;
  /* The runtime is given the address of this member as callback context, so the table has to stay
     in place from initialization until shutdown. */
  pending_resources pending;
} stream_exports;

/* A runtime-rig entity of the default avatar and its right wrist's index in the pose. */
typedef struct rig_avatar {
  kyxAvatar2EntityId entity;
  int32_t wrist; /* -1 until the wrist is in the pose */
} rig_avatar;

/* Resource callback that only queues the id; run_frame makes the ready-to-render call later.
   Notices with another status are ignored, and so are loaded ones once 32 ids are waiting for the
   current frame to finish. */
static void remember_loaded(const kyxAvatar2ResourceNotice* notice, void* context) {
  pending_resources* pending = (pending_resources*)context;
  if (notice->status != kyxAvatar2ResourceStatus_Loaded || pending->count >= kMaxPending) return;
  pending->ids[pending->count++] = notice->resourceId;
}

/* Gathers the exports into the table and returns 1 only when every pointer in it is set, so
   callers can use the entries without testing them again. */
static int look_up(void* library_handle, stream_exports* api) {
  HOST_LOOKUP(kyxAvatar2_Initialize);
  HOST_LOOKUP(kyxAvatar2_Update);
  HOST_LOOKUP(kyxAvatar2_Shutdown);
  HOST_LOOKUP(kyxAvatar2_RunTask);
  HOST_LOOKUP(kyxAvatar2Entity_Create);
  HOST_LOOKUP(kyxAvatar2Entity_Destroy);
  HOST_LOOKUP(kyxAvatar2Entity_DefaultLoadSettings);
  HOST_LOOKUP(kyxAvatar2Entity_LoadUri);
  HOST_LOOKUP(kyxAvatar2Entity_GetPose);
  HOST_LOOKUP(kyxAvatar2Entity_GetNodeName);
  HOST_LOOKUP(kyxAvatar2Asset_ResourceReadyToRender);
  HOST_LOOKUP(kyxAvatar2Animation_ClipLayerCreate);
  HOST_LOOKUP(kyxAvatar2Animation_ClipLayerSetClipByName);
  HOST_LOOKUP(kyxAvatar2Animation_SetLayerWeight);
  HOST_LOOKUP(kyxAvatar2Animation_DestroyLayer);
  HOST_LOOKUP(kyxAvatar2Streaming_RecordStart);
  HOST_LOOKUP(kyxAvatar2Streaming_RecordStop);
  HOST_LOOKUP(kyxAvatar2Streaming_GetRecordingSize);
  HOST_LOOKUP(kyxAvatar2Streaming_SerializeRecording);
  HOST_LOOKUP(kyxAvatar2Streaming_PlaybackStart);
  HOST_LOOKUP(kyxAvatar2Streaming_DeserializeRecording);
  HOST_LOOKUP(kyxAvatar2Streaming_GetPlaybackState);
  /* The initializer is positional, so its order must follow the struct's fields. The compiler
     would not notice a swap between recordStart, recordStop and playbackStart, which share one
     signature. The last entry starts the pending list out empty. */
  const stream_exports found = {kyxAvatar2_Initialize_,
                                kyxAvatar2_Update_,
                                kyxAvatar2_Shutdown_,
                                kyxAvatar2_RunTask_,
                                kyxAvatar2Entity_Create_,
                                kyxAvatar2Entity_Destroy_,
                                kyxAvatar2Entity_DefaultLoadSettings_,
                                kyxAvatar2Entity_LoadUri_,
                                kyxAvatar2Entity_GetPose_,
                                kyxAvatar2Entity_GetNodeName_,
                                kyxAvatar2Asset_ResourceReadyToRender_,
                                kyxAvatar2Animation_ClipLayerCreate_,
                                kyxAvatar2Animation_ClipLayerSetClipByName_,
                                kyxAvatar2Animation_SetLayerWeight_,
                                kyxAvatar2Animation_DestroyLayer_,
                                kyxAvatar2Streaming_RecordStart_,
                                kyxAvatar2Streaming_RecordStop_,
                                kyxAvatar2Streaming_GetRecordingSize_,
                                kyxAvatar2Streaming_SerializeRecording_,
                                kyxAvatar2Streaming_PlaybackStart_,
                                kyxAvatar2Streaming_DeserializeRecording_,
                                kyxAvatar2Streaming_GetPlaybackState_,
                                {0, {0}}};
  *api = found;
  return api->initialize && api->update && api->shutdown && api->runTask && api->create && api->destroy &&
         api->defaultLoadSettings && api->loadUri && api->getPose && api->nodeName && api->readyToRender &&
         api->clipLayerCreate && api->setClipByName && api->setLayerWeight && api->destroyLayer && api->recordStart &&
         api->recordStop && api->size && api->serialize && api->playbackStart && api->feed && api->playbackState;
}

/* Advances the runtime by one frame in three steps: run the queued tasks, update, then mark the
   newly loaded resources as ready to render. Loading depends on this being called repeatedly. */
static void run_frame(stream_exports* api) {
  /* Both success and pending mean that there may be more to do; any other result ends the
     draining. */
  for (kyxAvatar2Result ran = api->runTask(); ran == kyxAvatar2Result_Success || ran == kyxAvatar2Result_Pending;
       ran = api->runTask()) {
  }
  api->update(kFrameSeconds);
  for (int i = 0; i < api->pending.count; ++i) api->readyToRender(api->pending.ids[i]);
  /* Makes room for the next frame's notices and keeps the same ids from being marked again. */
  api->pending.count = 0;
}

/* The wrist's animated position as the last frame left it; 0 when the pose has none. */
static int wrist_position(const stream_exports* api, const rig_avatar* avatar, kyxAvatar2Vector3f* position) {
  kyxAvatar2Pose pose;
  /* Zeroing first means that a transform pointer the call does not fill in stays NULL and is
     caught by the test below. */
  memset(&pose, 0, sizeof pose);
  uint32_t version = 0;
  /* The negative check has to come first: an index of -1 cast to unsigned would be 4294967295. On
     any failure the caller's position is left as it was, which the sender relies on for its
     starting values. */
  if (avatar->wrist < 0 || api->getPose(avatar->entity, &pose, &version) != kyxAvatar2Result_Success ||
      pose.objectTransforms == NULL || (uint32_t)avatar->wrist >= pose.nodeCount)
    return 0;
  *position = pose.objectTransforms[avatar->wrist].position;
  return 1;
}

/* The index of the named node in the entity's pose, or -1. */
static int32_t find_node(const stream_exports* api, kyxAvatar2EntityId entity, const char* name) {
  kyxAvatar2Pose pose;
  memset(&pose, 0, sizeof pose);
  uint32_t version = 0;
  if (api->getPose(entity, &pose, &version) != kyxAvatar2Result_Success) return -1;
  /* The result is the position i within the pose arrays, not the node id, because wrist_position
     uses it to index the object transforms. */
  for (uint32_t i = 0; i < pose.nodeCount; ++i) {
    char found[64];
    uint32_t size = 0;
    /* One byte of the buffer is held back for the terminator, so at most 63 characters are
       requested. A node whose name cannot be read is skipped and the search goes on. */
    if (api->nodeName(entity, pose.nodeIds[i], found, sizeof found - 1, &size) != kyxAvatar2Result_Success) continue;
    /* The terminator goes right after the name, at index 18 for the wrist joint's name. A reported
       size of 64 or more is clamped to index 63, the last byte of the buffer. */
    found[size < sizeof found ? size : sizeof found - 1] = '\0';
    if (strcmp(found, name) == 0) return (int32_t)i;
  }
  return -1;
}

/* Starts the runtime with the runtime rig, makes a runtime-rig entity with the given
   features, loads the default avatar into it and runs frames until its wrist is in its
   pose. The entity is 0 when any of that failed. */
static rig_avatar start_avatar(stream_exports* api, uint32_t features) {
  /* Entity 0 and wrist -1 mean "no avatar", and callers test the entity. */
  rig_avatar avatar = {0, -1};
  kyxAvatar2InitializeInfo info = avatar2_host_start_up_record();
  /* The runtime-rig flag is set here for the runtime as a whole and again below as a feature of
     the entity. */
  info.flags = kyxAvatar2InitializeFlags_RuntimeRig;
  info.resourceCallback = remember_loaded;
  /* Must point into the caller's table and not at a local, since notices arrive during later
     frames. */
  info.resourceContext = &api->pending;
  if (api->initialize(&info) != kyxAvatar2Result_Success) return avatar;
  kyxAvatar2EntityCreateInfo create;
  memset(&create, 0, sizeof create);
  /* Skinning matrices bring the animated node transforms (the pose's object transforms). */
  create.features = features | kyxAvatar2EntityFeature_Rendering_Prims |
                    kyxAvatar2EntityFeature_Rendering_SkinningMatrices | kyxAvatar2EntityFeature_RuntimeRig;
  if (api->create(&create, &avatar.entity) != kyxAvatar2Result_Success) return avatar;
  const kyxAvatar2EntityLoadSettings settings = api->defaultLoadSettings();
  kyxAvatar2RequestId request = 0;
  if (api->loadUri(avatar.entity, "zip://models/default_model.glb", &settings, &request) == kyxAvatar2Result_Success) {
    /* Loading goes on while frames run, so the wrist is looked for after each one. The search
       gives up after 600 frames, which is 20 seconds of simulated time. */
    for (int frame = 0; frame < kMaxLoadFrames && avatar.wrist < 0; ++frame) {
      run_frame(api);
      avatar.wrist = find_node(api, avatar.entity, kWrist);
    }
  }
  /* Covers both a load request that was refused and a wrist that never appeared. The entity is
     released here, but the runtime stays initialized. */
  if (avatar.wrist < 0) {
    api->destroy(avatar.entity);
    avatar.entity = 0;
  }
  return avatar;
}

/* A read from a pipe may deliver fewer bytes than asked for, so this repeats until the whole block
   is in. It returns 0 on an error or when the other end closes early, and 1 at once for a size of
   0, which is how an empty request passes. */
static int read_all(int fd, void* data, size_t size) {
  for (char* at = (char*)data; size > 0;) {
    const ssize_t got = read(fd, at, size);
    if (got <= 0) return 0;
    at += got;
    size -= (size_t)got;
  }
  return 1;
}

/* The counterpart for sending: a write may accept just part of the block, so the rest is offered
   again from where it stopped. */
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
  /* argv[1] is the flag that selected this half, so the library path needs at least three
     arguments. */
  if (argc < 3) return 2;
  /* Keeps the reply pipe under a private descriptor and then points standard output at standard
     error. Anything the host or the runtime prints would otherwise land between the replies and
     shift the sender's reads. */
  const int replies = dup(STDOUT_FILENO);
  dup2(STDERR_FILENO, STDOUT_FILENO);
  void* library_handle = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
  stream_exports api;
  /* The order counts: the library has to be open before the host set-up, and the table is filled
     last, so it is not used unless all three succeed. */
  if (!library_handle || avatar2_host_begin(library_handle) || !look_up(library_handle, &api)) return 1;
  /* Without the animation feature: the entity only shows what it plays back. */
  const rig_avatar receiver = start_avatar(&api, 0);
  if (receiver.entity == 0 || api.playbackStart(receiver.entity) != kyxAvatar2Result_Success) return 1;
  static uint8_t bytes[kMaxBytes];
  uint32_t count = 0;
  /* The count is checked against the buffer before the bytes are read into it. The usual end of
     the loop is the first read failing because the sender has closed its pipe. */
  while (read_all(STDIN_FILENO, &count, sizeof count) && count <= kMaxBytes && read_all(STDIN_FILENO, bytes, count)) {
    receiver_reply reply;
    /* The struct crosses the pipe as raw bytes, so both ends must agree on its layout; they do
       because the receiver runs the same executable. Zeroing it also gives defined values to
       fields that stay unset. */
    memset(&reply, 0, sizeof reply);
    reply.fed = count > 0 ? (int32_t)api.feed(receiver.entity, bytes, count) : -1;
    /* The frame runs after the feeding and before the queries, so the state and the wrist in the
       reply belong to the bytes just received. */
    run_frame(&api);
    reply.shown = (int32_t)api.playbackState(receiver.entity, &reply.state);
    reply.hasWrist = wrist_position(&api, &receiver, &reply.wrist);
    /* Sent for empty requests too, since the sender waits for a reply after each frame. */
    if (!write_all(replies, &reply, sizeof reply)) break;
  }
  api.destroy(receiver.entity);
  api.shutdown();
  dlclose(library_handle);
  return 0;
}

static float distance_between(kyxAvatar2Vector3f a, kyxAvatar2Vector3f b) {
  return sqrtf((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

/* The bytes the recording wrote at full detail since the last call. */
static uint32_t take_recording(const stream_exports* api, kyxAvatar2EntityId sender, uint8_t* bytes) {
  uint64_t size = 0;
  /* Returning 0 covers a failed query and a recording too large for the buffer. The sender then
     transmits a count of 0 and the receiver feeds nothing for that frame. */
  if (api->size(sender, 0, &size) != kyxAvatar2Result_Success || size > kMaxBytes) return 0;
  if (api->serialize(sender, 0, bytes, &size) != kyxAvatar2Result_Success) return 0;
  return (uint32_t)size;
}

/* Starts the sender's wave and its recording; the number of failed steps. */
static int start_wave(const stream_exports* api, kyxAvatar2EntityId sender, kyxAvatar2AnimationLayerHandle* wave) {
  int failures = avatar2_host_expect("kyxAvatar2Animation_ClipLayerCreate", api->clipLayerCreate(sender, 100, wave),
                                     kyxAvatar2Result_Success, NULL);
  failures += avatar2_host_expect("kyxAvatar2Animation_ClipLayerSetClipByName(\"wave\")",
                                  api->setClipByName(*wave, "wave"), kyxAvatar2Result_Success, NULL);
  failures += avatar2_host_expect("kyxAvatar2Animation_SetLayerWeight(1)", api->setLayerWeight(*wave, 1.0f),
                                  kyxAvatar2Result_Success, NULL);
  failures += avatar2_host_expect("kyxAvatar2Streaming_RecordStart", api->recordStart(sender), kyxAvatar2Result_Success, NULL);
  return failures;
}

int run_avatar2_streaming(void* library_handle) {
  if (avatar2_host_begin(library_handle)) return 1;
  stream_exports api;
  if (!look_up(library_handle, &api)) return 1;
  Dl_info where;
  /* Finds the file that the library was loaded from by asking which object contains one of its
     functions. The handle means nothing in another process, so the receiver gets this path and
     opens the library itself. */
  if (dladdr((const void*)api.initialize, &where) == 0 || where.dli_fname == NULL) return 1;
  /* In each pair, index 0 is the reading end and index 1 the writing end. */
  int to_receiver[2], from_receiver[2];
  if (pipe(to_receiver) != 0 || pipe(from_receiver) != 0) return 1;
  /* The fork comes before the sender initializes the runtime, so no running runtime is duplicated
     into the child. */
  const pid_t child = fork();
  if (child == 0) {
    dup2(to_receiver[0], STDIN_FILENO);
    dup2(from_receiver[1], STDOUT_FILENO);
    /* If the receiver kept its own copy of this writing end, its standard input would never reach
       end of file and its loop would not finish. */
    close(to_receiver[1]);
    close(from_receiver[0]);
    /* On Linux this path names the running executable. The arguments put the flag at argv[1] and
       the library path at argv[2], where the receiver expects them. */
    execl("/proc/self/exe", "host", kReceiverFlag, where.dli_fname, (char*)NULL);
    /* Reached only when the program could not be started. _exit leaves without flushing output
       buffers copied from the parent, and 127 shows up below as a failed receiver. */
    _exit(127);
  }
  close(to_receiver[0]);
  /* With the parent's copy closed, a receiver that exits makes the next read return end of file
     instead of blocking for good. */
  close(from_receiver[1]);

  int failures = 0;
  const rig_avatar sender = start_avatar(&api, kyxAvatar2EntityFeature_Animation);
  if (sender.entity == 0) {
    printf("  the sender's runtime-rig avatar never showed its right wrist\n");
    ++failures;
  }
  kyxAvatar2AnimationLayerHandle wave = 0;
  kyxAvatar2Vector3f start = {0.0f, 0.0f, 0.0f};
  if (sender.entity != 0) {
    failures += start_wave(&api, sender.entity, &wave);
    /* Taken before the first frame of the wave, so it is the position that all travel is measured
       from. */
    wrist_position(&api, &sender, &start);
  }
  static uint8_t bytes[kMaxBytes];
  receiver_reply reply;
  float travel = 0.0f, apart = 0.0f;
  int compared = 0;
  /* Skipped altogether when the sender has no avatar; the closing and waiting below still happen,
     so the child is always collected. */
  for (int frame = 0; sender.entity != 0 && frame < kFrames; ++frame) {
    run_frame(&api);
    const uint32_t count = take_recording(&api, sender.entity, bytes);
    /* A count of 0 is sent as well, followed by no bytes, and a reply is still read. */
    if (!write_all(to_receiver[1], &count, sizeof count) || !write_all(to_receiver[1], bytes, count) ||
        !read_all(from_receiver[0], &reply, sizeof reply)) {
      printf("  the receiver went away\n");
      ++failures;
      break;
    }
    kyxAvatar2Vector3f sent = start;
    /* The reply has already been read at this point, so skipping the comparison keeps the two
       processes in step. */
    if (!wrist_position(&api, &sender, &sent)) continue;
    const float moved = distance_between(sent, start);
    /* Keeps the greatest distance from the start, not the length of the path: a wrist that goes
       out 0.3 m and comes back counts as 0.3 m. */
    if (moved > travel) travel = moved;
    /* A missing wrist counts as infinitely far away, so if playback claims to have applied an
       update without one, the tolerance check fails. */
    const float distance = reply.hasWrist ? distance_between(sent, reply.wrist) : INFINITY;
    /* Only frames in which the receiver applied an update are compared; before that its wrist says
       nothing about the stream. */
    if (reply.state.lastUpdateApplied) {
      if (distance > apart) apart = distance;
      ++compared;
    }
    /* Lets through frames 14, 29, 44, 59, 74 and 89. */
    if (frame % kPrintEvery != kPrintEvery - 1) continue;
    printf("    frame %2d: fed %s, %u frames queued, playback %lld us, last update %s, sender's wrist %.3f m from"
           " its start, the two wrists %.4f m apart\n",
           frame, reply.fed < 0 ? "nothing" : avatar2_host_result_name(reply.fed), reply.state.frameCount,
           (long long)reply.state.playbackTimeUs, reply.state.lastUpdateApplied ? "applied" : "not applied", moved,
           distance);
  }
  printf("  the sender's right wrist travelled %.3f m; over %d frames played back the two wrists were at most "
         "%.4f m apart\n",
         travel, compared, apart);
  if (travel <= 0.0f) {
    printf("  the wave never moved the sender's wrist\n");
    ++failures;
  }
  /* The count has to be tested too: with no frame compared, apart is still 0 and would pass as a
     perfect match. */
  if (compared == 0 || !(apart < kWristTolerance)) {
    printf("  expected the receiver's wrist within %.2f m of the sender's\n", kWristTolerance);
    ++failures;
  }
  /* Tells the receiver that no more requests will come. Waiting for it first would leave both
     processes waiting for each other. */
  close(to_receiver[1]);
  close(from_receiver[0]);
  int status = 0;
  waitpid(child, &status, 0);
  /* A receiver ended by a signal has no exit status and is reported as -1, which also counts as a
     failure. */
  const int receiver_exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  printf("  the receiver process ended with exit status %d%s\n", receiver_exit,
         receiver_exit == 0 ? "" : " (it could not load the runtime or start its avatar)");
  failures += receiver_exit != 0;
  /* Teardown runs in reverse of the set-up: recording, layer, entity and then the runtime. The
     layer is destroyed only if its handle was filled in. */
  if (sender.entity != 0) {
    failures += avatar2_host_expect("kyxAvatar2Streaming_RecordStop", api.recordStop(sender.entity),
                                    kyxAvatar2Result_Success, NULL);
    if (wave != 0)
      failures += avatar2_host_expect("kyxAvatar2Animation_DestroyLayer(wave)", api.destroyLayer(wave),
                                      kyxAvatar2Result_Success, NULL);
    failures += avatar2_host_expect("destroy the sender", api.destroy(sender.entity), kyxAvatar2Result_Success, NULL);
  }
  /* Done even when the sender's avatar failed to start. */
  failures += avatar2_host_expect("shut down", api.shutdown(), kyxAvatar2Result_Success, NULL);
  /* Returns the number of failed steps, so 0 means that everything passed, while the early exits
     above return 1. */
  return failures;
}
