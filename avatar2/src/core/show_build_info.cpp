#include <unistd.h>

#include "core/build_info.h"
#include "core/process_console.h"
#include "kyxAvatar2/kyxAvatar2_BuildInfo.h"

extern "C" KYXAVATAR2_API void ShowBuildInfo(void) {
  try {
    avatar::writeToProcessConsole(getppid(), buildInfo::text());
  } catch (...) {
    // Nothing to report to: the console is the only output.
  }
}
