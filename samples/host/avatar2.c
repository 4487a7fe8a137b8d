/* Drives libkyxavatar2: starts the runtime with a full start-up record (memory hooks
   and a log callback), runs 100 frame updates, creates entities with several feature
   sets, reads their status, activity and filters, sets an end-effector target, updates
   and destroys them, reads the memory, task and network statistics, shuts down and
   prints what the log callback received. */
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "avatar2_host.h"
#include "host.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_System.h"

typedef kyxAvatar2Result (*kyxAvatar2_QueryMemoryStats_fn)(kyxAvatar2MemoryStats*, uint32_t, uint32_t*);
typedef kyxAvatar2Result (*kyxAvatar2_QueryTaskStats_fn)(kyxAvatar2TaskStats*, uint32_t, uint32_t*);
typedef kyxAvatar2Result (*kyxAvatar2_QueryNetworkStats_fn)(kyxAvatar2NetworkStats*, uint32_t, uint32_t*);
typedef kyxAvatar2Result (*kyxAvatar2_GetVersionString_fn)(char*, uint32_t);

typedef kyxAvatar2Result (*kyxAvatar2Entity_GetStatus_fn)(kyxAvatar2EntityId);
typedef kyxAvatar2Result (*kyxAvatar2Entity_SetLodFlags_fn)(kyxAvatar2EntityId, uint32_t);
typedef kyxAvatar2Result (*kyxAvatar2Entity_GetLodFlags_fn)(kyxAvatar2EntityId, uint32_t*);
typedef uint32_t (*kyxAvatar2Entity_GetNumLoadedAssets_fn)(kyxAvatar2EntityId);

enum { kUpdates = 100, kMaxLines = 128, kLineLength = 256 };

typedef struct log_record {
  int count;
  int levels[kMaxLines];
  char lines[kMaxLines][kLineLength];
  /* The deliberate misuse each line answers, or NULL. */
  const char* answers[kMaxLines];
  /* The deliberate misuse the host is making now, or NULL. */
  const char* misuse;
} log_record;

/* What the log callback received, kept for the end of the run. */
static log_record host_log;

static void on_log(int32_t level, const char* message, void* user_data) {
  log_record* log = (log_record*)user_data;
  if (log->count == kMaxLines) return;
  log->levels[log->count] = level;
  snprintf(log->lines[log->count], kLineLength, "%s", message);
  log->answers[log->count] = log->misuse;
  ++log->count;
}

/* The host's heap, counting the library's blocks. The runtime calls the hooks from any
   of its threads, so the counts are atomic. */
typedef struct host_heap {
  atomic_ulong allocations;
  atomic_ulong frees;
} host_heap;

static void* heap_allocate(uint64_t size, void* context) {
  atomic_fetch_add_explicit(&((host_heap*)context)->allocations, 1, memory_order_relaxed);
  return malloc(size);
}

static void heap_free(void* block, void* context) {
  atomic_fetch_add_explicit(&((host_heap*)context)->frees, 1, memory_order_relaxed);
  free(block);
}

static kyxAvatar2InitializeInfo start_up_record(log_record* log, host_heap* heap) {
  kyxAvatar2InitializeInfo info = avatar2_host_start_up_record();
  info.flags = kyxAvatar2InitializeFlags_LeakCheck;
  info.logCallback = on_log;
  info.logUserData = log;
  info.allocateCallback = heap_allocate;
  info.freeCallback = heap_free;
  info.memoryContext = heap;
  info.normalWorkerCount = 2;
  info.networkConcurrencyMode = 0;
  info.clientColor[0] = 1.0f;
  info.clientInfo = "sample host";
  return info;
}

/* Gives the first animated entity a target for its left hand (limb 0); an entity that
   does not animate answers NotInitialized to the target. (The pre-IK callback, which
   sees the targets while a tracked body is solved, comes with the runtime rig's tracked
   body, in avatar2_rig.c.) */
static int run_end_effectors(void* library_handle, kyxAvatar2EntityId animated, kyxAvatar2EntityId still) {
  HOST_LOOKUP(kyxAvatar2Entity_SetEndEffectorTargetTransform);
  if (!kyxAvatar2Entity_SetEndEffectorTargetTransform_) return 1;
  const kyxAvatar2Transform target = {{0.3f, 1.2f, -0.4f}, {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
  const kyxAvatar2Result set = kyxAvatar2Entity_SetEndEffectorTargetTransform_(animated, 0, &target);
  host_log.misuse = "an end-effector target for an entity that does not animate";
  const kyxAvatar2Result refused = kyxAvatar2Entity_SetEndEffectorTargetTransform_(still, 0, &target);
  host_log.misuse = NULL;
  printf("  end effector of entity %d: target %s", animated, avatar2_host_result_name(set));
  printf("; entity %d without animation: %s (it has no end effectors)\n", still, avatar2_host_result_name(refused));
  return set != kyxAvatar2Result_Success || refused != kyxAvatar2Result_NotInitialized;
}

typedef int32_t (*kyxAvatar2Asset_GetNumberOutstandingAssets_fn)(void);

/* The workers load what the entities asked for (their default animation packages): the
   host updates until nothing is outstanding and no task is pending (for at most two
   seconds), so that what follows is the same from run to run. 0 when they finished. */
static int wait_for_workers(void* library_handle, kyxAvatar2_Update_fn update) {
  HOST_LOOKUP(kyxAvatar2Asset_GetNumberOutstandingAssets);
  HOST_LOOKUP(kyxAvatar2_QueryTaskStats);
  if (!kyxAvatar2Asset_GetNumberOutstandingAssets_ || !kyxAvatar2_QueryTaskStats_) return 1;
  for (int wait = 0; wait < 2000; ++wait) {
    kyxAvatar2TaskStats tasks;
    uint32_t size = 0;
    if (kyxAvatar2_QueryTaskStats_(&tasks, sizeof tasks, &size) != kyxAvatar2Result_Success) return 1;
    if (tasks.pendingTasks == 0 && kyxAvatar2Asset_GetNumberOutstandingAssets_() == 0) return 0;
    const struct timespec pause = {0, 1000000};
    nanosleep(&pause, NULL);
    if (update(1.0f / 60.0f) != kyxAvatar2Result_Success) return 1;
  }
  printf("  the workers did not finish within two seconds\n");
  return 1;
}

/* Creates one entity per feature set, reads and writes it, updates, waits for what they
   load, destroys them all. */
static int run_entities(void* library_handle, kyxAvatar2_Update_fn update) {
  HOST_LOOKUP(kyxAvatar2Entity_Create);
  HOST_LOOKUP(kyxAvatar2Entity_Destroy);
  HOST_LOOKUP(kyxAvatar2Entity_GetStatus);
  HOST_LOOKUP(kyxAvatar2Entity_GetActive);
  HOST_LOOKUP(kyxAvatar2Entity_SetLodFlags);
  HOST_LOOKUP(kyxAvatar2Entity_GetLodFlags);
  HOST_LOOKUP(kyxAvatar2Entity_GetNumLoadedAssets);
  if (!kyxAvatar2Entity_Create_ || !kyxAvatar2Entity_Destroy_ || !kyxAvatar2Entity_GetStatus_ ||
      !kyxAvatar2Entity_GetActive_ || !kyxAvatar2Entity_SetLodFlags_ || !kyxAvatar2Entity_GetLodFlags_ ||
      !kyxAvatar2Entity_GetNumLoadedAssets_) {
    return 1;
  }
  const uint32_t feature_sets[] = {
      0,
      kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Rendering_SkinningMatrices,
      kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeature_Events,
      kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeatures_AnalyticIk |
          kyxAvatar2EntityFeature_LegacyFaceBehaviors | kyxAvatar2EntityFeatures_BehaviorSystem,
  };
  enum { kSets = sizeof feature_sets / sizeof feature_sets[0] };
  kyxAvatar2EntityId ids[kSets];
  int failed = 0;
  for (int i = 0; i < kSets; ++i) {
    kyxAvatar2EntityCreateInfo create;
    memset(&create, 0, sizeof create);
    create.features = feature_sets[i];
    create.lodFlags = 1;
    create.manifestationFlags = 1;
    create.viewFlags = 1;
    create.subMeshInclusionFlags = 0x7FF;
    failed |= kyxAvatar2Entity_Create_(&create, &ids[i]) != kyxAvatar2Result_Success;
    failed |= kyxAvatar2Entity_SetLodFlags_(ids[i], 1u << i) != kyxAvatar2Result_Success;
  }
  if (!failed) failed = run_end_effectors(library_handle, ids[2], ids[0]);
  for (int i = 0; i < 10 && !failed; ++i) failed = update(1.0f / 60.0f) != kyxAvatar2Result_Success;
  failed = failed || wait_for_workers(library_handle, update);
  for (int i = 0; i < kSets; ++i) {
    bool active = false;
    uint32_t lod = 0;
    const kyxAvatar2Result status = kyxAvatar2Entity_GetStatus_(ids[i]);
    failed |= kyxAvatar2Entity_GetActive_(ids[i], &active) != kyxAvatar2Result_Success;
    failed |= kyxAvatar2Entity_GetLodFlags_(ids[i], &lod) != kyxAvatar2Result_Success || lod != 1u << i;
    printf("  entity %d (features 0x%04x): status %s, %s, lod flags 0x%x, %u model(s)\n", ids[i],
           feature_sets[i], avatar2_host_result_name(status), active ? "active" : "inactive", lod,
           kyxAvatar2Entity_GetNumLoadedAssets_(ids[i]));
  }
  for (int i = 0; i < kSets; ++i) failed |= kyxAvatar2Entity_Destroy_(ids[i]) != kyxAvatar2Result_Success;
  host_log.misuse = "the status of an entity already destroyed";
  failed |= kyxAvatar2Entity_GetStatus_(ids[0]) != kyxAvatar2Result_InvalidEntity;
  host_log.misuse = NULL;
  printf("  %d entities %s\n", (int)kSets, failed ? "failed" : "created, updated and destroyed");
  return failed;
}

int run_avatar2(void* library_handle) {
  HOST_LOOKUP(kyxAvatar2_Initialize);
  HOST_LOOKUP(kyxAvatar2_Update);
  HOST_LOOKUP(kyxAvatar2_Shutdown);
  HOST_LOOKUP(kyxAvatar2_QueryMemoryStats);
  HOST_LOOKUP(kyxAvatar2_QueryTaskStats);
  HOST_LOOKUP(kyxAvatar2_QueryNetworkStats);
  HOST_LOOKUP(kyxAvatar2_GetVersionString);
  if (!kyxAvatar2_Initialize_ || !kyxAvatar2_Update_ || !kyxAvatar2_Shutdown_ || !kyxAvatar2_QueryMemoryStats_ ||
      !kyxAvatar2_QueryTaskStats_ ||
      !kyxAvatar2_QueryNetworkStats_ || !kyxAvatar2_GetVersionString_) {
    return 1;
  }

  if (avatar2_host_begin(library_handle)) return 1;
  static host_heap heap;
  const kyxAvatar2InitializeInfo info = start_up_record(&host_log, &heap);
  kyxAvatar2Result result = kyxAvatar2_Initialize_(&info);
  if (result != kyxAvatar2Result_Success) {
    printf("  start-up failed: %s\n", avatar2_host_result_name(result));
    return 1;
  }
  char version[128];
  if (kyxAvatar2_GetVersionString_(version, sizeof version) == kyxAvatar2Result_Success)
    printf("  %s\n", version);

  int failed = 0;
  for (int i = 0; i < kUpdates && !failed; ++i) failed = kyxAvatar2_Update_(1.0f / 60.0f) != kyxAvatar2Result_Success;
  printf("  %d updates %s\n", kUpdates, failed ? "failed" : "ran");
  failed |= run_entities(library_handle, kyxAvatar2_Update_);

  kyxAvatar2TaskStats tasks;
  uint32_t size = 0;
  result = kyxAvatar2_QueryTaskStats_(&tasks, sizeof tasks, &size);
  failed |= result != kyxAvatar2Result_Success;
  printf("  task statistics (%u bytes): %u pending\n", size, tasks.pendingTasks);

  kyxAvatar2MemoryStats memory;
  result = kyxAvatar2_QueryMemoryStats_(&memory, sizeof memory, &size);
  failed |= result != kyxAvatar2Result_Success;
  /* The workers' threads size their scratch by their timing: the bytes (and the peak) move
     by a few kilobytes from run to run, the blocks do not. */
  printf("  memory statistics (%u bytes): %llu blocks in use%s\n", size, (unsigned long long)memory.currentBlocks,
         memory.currentBytes > 0 && memory.peakBytes >= memory.currentBytes ? ", under the peak" : "");

  kyxAvatar2NetworkStats network;
  result = kyxAvatar2_QueryNetworkStats_(&network, sizeof network, &size);
  failed |= result != kyxAvatar2Result_Success;
  printf("  network statistics (%u bytes): %llu bytes downloaded, %llu requests outstanding\n", size,
         (unsigned long long)network.downloadedBytes, (unsigned long long)network.outstandingRequests);

  failed |= kyxAvatar2_Shutdown_() != kyxAvatar2Result_Success;
  /* How many blocks the workers' threads take varies a little with their timing: the host
     checks that every one came back. */
  const unsigned long allocations = atomic_load(&heap.allocations), frees = atomic_load(&heap.frees);
  printf("  the host heap served the runtime's blocks: %s\n",
         allocations == frees ? "every one freed by shut-down" : "some not freed by shut-down");
  failed |= allocations != frees;
  printf("  the log callback received %d line(s):\n", host_log.count);
  for (int i = 0; i < host_log.count; ++i) {
    printf("    [%d] %s\n", host_log.levels[i], host_log.lines[i]);
    if (host_log.answers[i]) printf("      (the expected refusal of a deliberate misuse: %s)\n", host_log.answers[i]);
  }
  return failed;
}
