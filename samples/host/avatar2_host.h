/* The avatar runtime's exports that more than one of its host files calls. */
#ifndef AVATAR2_HOST_H
#define AVATAR2_HOST_H

#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "kyxAvatar2/kyxAvatar2_System.h"

typedef kyxAvatar2Result (*kyxAvatar2_Initialize_fn)(const kyxAvatar2InitializeInfo*);
typedef kyxAvatar2Result (*kyxAvatar2_Update_fn)(float);
typedef kyxAvatar2Result (*kyxAvatar2_Shutdown_fn)(void);
typedef kyxAvatar2Result (*kyxAvatar2_RunTask_fn)(void);
typedef kyxAvatar2Result (*kyxAvatar2Entity_Create_fn)(const kyxAvatar2EntityCreateInfo*, kyxAvatar2EntityId*);
typedef kyxAvatar2Result (*kyxAvatar2Entity_Destroy_fn)(kyxAvatar2EntityId);
typedef kyxAvatar2Result (*kyxAvatar2Entity_GetActive_fn)(kyxAvatar2EntityId, bool*);
typedef kyxAvatar2Result (*kyxAvatar2Entity_SetEndEffectorTargetTransform_fn)(kyxAvatar2EntityId, int32_t,
                                                                             const kyxAvatar2Transform*);
typedef kyxAvatar2EntityLoadSettings (*kyxAvatar2Entity_DefaultLoadSettings_fn)(void);
typedef kyxAvatar2Result (*kyxAvatar2Entity_LoadUri_fn)(kyxAvatar2EntityId, const char*,
                                                        const kyxAvatar2EntityLoadSettings*, kyxAvatar2RequestId*);

/* Looks up the exports the helpers below call; every avatar runtime module calls it
   before its first step. 0 when they are there. */
int avatar2_host_begin(void* library_handle);

/* The result's name as the runtime gives it ("Success", "NotFound" ...). */
const char* avatar2_host_result_name(kyxAvatar2Result result);

/* Prints the step and its result by name; a result other than Success comes with what
   it means here. 1 (after saying what was expected) when the result differs. */
int avatar2_host_expect(const char* step, kyxAvatar2Result result, kyxAvatar2Result expected, const char* meaning);

/* The host's log callback: prints each line the runtime reports at or above the warn
   threshold, labelled with its level, below the module's steps. */
void avatar2_host_print_log(int32_t level, const char* message, void* user_data);

/* The start-up record each avatar runtime module of the host begins with: the host's
   version on a PC client whose axes are x to the right, y up and -z forward, with a
   network thread, logging warnings and worse to the host's callback (start-up's own
   info lines, which go to the console, are below the threshold too). The rest is zero;
   each module sets what it needs on top. */
static inline kyxAvatar2InitializeInfo avatar2_host_start_up_record(void) {
  kyxAvatar2InitializeInfo info;
  memset(&info, 0, sizeof info);
  info.clientSdkVersion[0] = 1;
  info.clientVersion = "sample host 1.0";
  info.platform = kyxAvatar2Platform_Pc;
  info.logLevel = kyxAvatar2LogLevel_Warn;
  info.logCallback = avatar2_host_print_log;
  info.clientRightAxis.x = 1.0f;
  info.clientUpAxis.y = 1.0f;
  info.clientForwardAxis.z = -1.0f;
  info.maxNetworkUpdateFrequency = 120;
  return info;
}

#endif
