#include "kyxAvatar2/kyxAvatar2_System.h"
#include "runtime_start.h"

bool startRuntime() {
  kyxAvatar2InitializeInfo info{};
  info.clientSdkVersion[0] = 1;
  info.clientVersion = "openssl host 1.0";
  info.platform = kyxAvatar2Platform_Pc;
  info.clientRightAxis.x = 1.0f;
  info.clientUpAxis.y = 1.0f;
  info.clientForwardAxis.z = -1.0f;
  info.maxNetworkUpdateFrequency = 120;
  info.normalWorkerCount = 1;
  return kyxAvatar2_Initialize(&info) == kyxAvatar2Result_Success;
}

bool stopRuntime() { return kyxAvatar2_Shutdown() == kyxAvatar2Result_Success; }
