/* Drives the behaviour system of libkyxavatar2: starts it, creates an entity that runs
   behaviours, lists the behaviours loaded so far, makes the default root behaviour the
   main one with its "pose" output, runs a few frames and prints what each step gave. */
#include <stdio.h>
#include <string.h>

#include "avatar2_host.h"
#include "host.h"
#include "kyxAvatar2/kyxAvatar2_Behavior.h"

typedef kyxAvatar2Result (*kyxAvatar2Prototype_Behavior_GetBehaviorsListSize_fn)(kyxAvatar2EntityId, uint32_t*);
typedef kyxAvatar2Result (*kyxAvatar2Prototype_Behavior_GetBehaviorsList_fn)(kyxAvatar2EntityId, uint32_t,
                                                                             const char**);
typedef kyxAvatar2Result (*kyxAvatar2Behavior_SetBehaviorSystemEnabled_fn)(kyxAvatar2EntityId, bool);
typedef kyxAvatar2Result (*kyxAvatar2Behavior_SetMainBehavior_fn)(kyxAvatar2EntityId, const char*);
typedef kyxAvatar2Result (*kyxAvatar2Behavior_SetOutputPose_fn)(kyxAvatar2EntityId, int32_t, const char*);

enum { kMaxListed = 16, kFrames = 3 };

int run_avatar2_behavior(void* library_handle) {
  HOST_LOOKUP(kyxAvatar2_Initialize);
  HOST_LOOKUP(kyxAvatar2_Update);
  HOST_LOOKUP(kyxAvatar2_Shutdown);
  HOST_LOOKUP(kyxAvatar2Entity_Create);
  HOST_LOOKUP(kyxAvatar2Entity_Destroy);
  HOST_LOOKUP(kyxAvatar2Prototype_Behavior_GetBehaviorsListSize);
  HOST_LOOKUP(kyxAvatar2Prototype_Behavior_GetBehaviorsList);
  HOST_LOOKUP(kyxAvatar2Behavior_SetBehaviorSystemEnabled);
  HOST_LOOKUP(kyxAvatar2Behavior_SetMainBehavior);
  HOST_LOOKUP(kyxAvatar2Behavior_SetOutputPose);
  if (!kyxAvatar2_Initialize_ || !kyxAvatar2_Update_ || !kyxAvatar2_Shutdown_ || !kyxAvatar2Entity_Create_ ||
      !kyxAvatar2Entity_Destroy_ || !kyxAvatar2Prototype_Behavior_GetBehaviorsListSize_ ||
      !kyxAvatar2Prototype_Behavior_GetBehaviorsList_ || !kyxAvatar2Behavior_SetBehaviorSystemEnabled_ ||
      !kyxAvatar2Behavior_SetMainBehavior_ || !kyxAvatar2Behavior_SetOutputPose_)
    return 1;

  kyxAvatar2InitializeInfo info = avatar2_host_start_up_record();
  info.flags = kyxAvatar2InitializeFlags_BehaviorSystem;
  info.logLevel = 6;
  info.logCallback = avatar2_host_print_log;
  if (kyxAvatar2_Initialize_(&info) != kyxAvatar2Result_Success) return 1;

  int failures = 0;
  kyxAvatar2EntityCreateInfo create;
  memset(&create, 0, sizeof create);
  create.features = kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeatures_BehaviorSystem;
  kyxAvatar2EntityId entity = 0;
  failures += avatar2_host_expect("create a behaviour entity", kyxAvatar2Entity_Create_(&create, &entity),
                                  kyxAvatar2Result_Success);

  uint32_t count = 0;
  failures +=
      avatar2_host_expect("count its behaviours", kyxAvatar2Prototype_Behavior_GetBehaviorsListSize_(entity, &count),
                          kyxAvatar2Result_Success);
  const char* names[kMaxListed];
  if (count <= kMaxListed) {
    failures += avatar2_host_expect("list them", kyxAvatar2Prototype_Behavior_GetBehaviorsList_(entity, count, names),
                                    kyxAvatar2Result_Success);
    for (uint32_t i = 0; i < count; ++i) printf("    behaviour %u: %s\n", i, names[i]);
  }

  failures += avatar2_host_expect("enable the behaviour system",
                                  kyxAvatar2Behavior_SetBehaviorSystemEnabled_(entity, true), kyxAvatar2Result_Success);
  /* Until the default package has loaded the name is unknown: the result says so. */
  printf("  %-52s %d\n", "main behaviour kyxAvatar2/default_root",
         (int)kyxAvatar2Behavior_SetMainBehavior_(entity, "kyxAvatar2/default_root"));
  printf("  %-52s %d\n", "output pose \"pose\" in slot 0", (int)kyxAvatar2Behavior_SetOutputPose_(entity, 1, "pose"));
  for (int frame = 0; frame < kFrames; ++frame)
    failures += avatar2_host_expect("run a frame", kyxAvatar2_Update_(1.0f / 60.0f), kyxAvatar2Result_Success);

  failures += avatar2_host_expect("destroy the entity", kyxAvatar2Entity_Destroy_(entity), kyxAvatar2Result_Success);
  failures += avatar2_host_expect("shut down", kyxAvatar2_Shutdown_(), kyxAvatar2Result_Success);
  return failures;
}
