/* The avatar runtime's exports that more than one of its host files calls. */
#ifndef AVATAR2_HOST_H
#define AVATAR2_HOST_H

#include <stdbool.h>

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
typedef kyxAvatar2EntityLoadSettings (*kyxAvatar2Entity_DefaultLoadSettings_fn)(void);
typedef kyxAvatar2Result (*kyxAvatar2Entity_LoadUri_fn)(kyxAvatar2EntityId, const char*,
                                                        const kyxAvatar2EntityLoadSettings*, kyxAvatar2RequestId*);

#endif
