/*
 * Starts kyxAvatar2 with one normal worker and turns its result codes into true or false.
 */
#include "avatar2_start_info.h"
#include "runtime_start.h"

bool startRuntime() {
  kyxAvatar2InitializeInfo info = lifecycle::avatar2::hostStartInfo("openssl host 1.0");
  info.normalWorkerCount = 1;
  return kyxAvatar2_Initialize(&info) == kyxAvatar2Result_Success;
}

bool stopRuntime() { return kyxAvatar2_Shutdown() == kyxAvatar2Result_Success; }
