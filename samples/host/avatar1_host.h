/* What both first-generation runtime modules of the host share: its log threshold and
   the log callback. */
#ifndef AVATAR1_HOST_H
#define AVATAR1_HOST_H

#include <stdint.h>
#include <stdio.h>

#include "kyxAvatar.h"

typedef void (*kyxAvatar_SetLoggingLevel_fn)(int32_t);
typedef void (*kyxAvatar_RegisterLoggingCallback_fn)(kyxAvatarLoggingCallback);

/* The runtime's log levels: 2 information, 5 warning, 6 error. The host takes warnings
   and worse. */
enum { kAvatar1HostLogWarn = 5 };

/* The host's log callback: the runtime delivers the lines at or above the threshold on
   the host's thread, when it pops a message. Its lines carry no level. */
static inline void avatar1_host_print_log(const char* line) { printf("    runtime warning or error: %s\n", line); }

#endif
