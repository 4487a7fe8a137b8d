#pragma once

#include "kyxAvatar2/kyxAvatar2_System.h"

namespace lifecycle::avatar2 {

// The start-up record the test hosts share: a PC client with right-handed axes, its
// network updated at 120 Hz; no callbacks of the host's.
inline kyxAvatar2InitializeInfo hostStartInfo(const char* clientVersion) {
  kyxAvatar2InitializeInfo info{};
  info.clientSdkVersion[0] = 1;
  info.clientVersion = clientVersion;
  info.platform = kyxAvatar2Platform_Pc;
  info.clientRightAxis.x = 1.0f;
  info.clientUpAxis.y = 1.0f;
  info.clientForwardAxis.z = -1.0f;
  info.maxNetworkUpdateFrequency = 120;
  return info;
}

}  // namespace lifecycle::avatar2
