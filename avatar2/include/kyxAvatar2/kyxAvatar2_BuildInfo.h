#ifndef KYXAVATAR2_BUILDINFO_H
#define KYXAVATAR2_BUILDINFO_H

#include "kyxAvatar2_Export.h"

/* Writes the library's build information to the terminal of the process that
 * started the host; writes nothing when that process has none; any thread at any time. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API void ShowBuildInfo(void);

#endif
