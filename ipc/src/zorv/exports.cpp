// The library's C interface: each export works on the process's one client and
// lets no exception out.
#include <string>

#include "ZorvIpc.h"
#include "zorv/debug_log.h"
#include "zorv/global_client.h"
#include "zorv/reply_string.h"

using zorv::debugText;
using zorv::useGlobalClient;

extern "C" {

ZORV_IPC_API bool ZorvIpc_Connect(void) {
  try {
    return useGlobalClient()->Connect(false);
  } catch (...) {
    debugText("ZorvIpc_Connect threw\n");
    return false;
  }
}

ZORV_IPC_API bool ZorvIpc_ConnectLoosePerms(void) {
  try {
    return useGlobalClient()->Connect(true);
  } catch (...) {
    debugText("ZorvIpc_Connect threw\n");
    return false;
  }
}

ZORV_IPC_API void ZorvIpc_Disconnect(void) {
  try {
    useGlobalClient()->Disconnect();
  } catch (...) {
    debugText("ZorvIpc_Disconnect threw\n");
  }
}

ZORV_IPC_API void ZorvIpc_Destroy(void) {
  try {
    zorv::destroyGlobalClient();
  } catch (...) {
    debugText("ZorvIpc_Destroy threw\n");
  }
}

ZORV_IPC_API bool ZorvIpc_SetEnableDebugLogging(bool enable) {
  zorv::setDebugLogging(enable);
  return true;
}

ZORV_IPC_API bool ZorvIpc_IsConnected(void) {
  try {
    return useGlobalClient()->IsConnected();
  } catch (...) {
    debugText("ZorvIpc_IsConnected threw\n");
    return false;
  }
}

ZORV_IPC_API uint32_t ZorvIpc_GetServerProcessId(void) {
  try {
    return useGlobalClient()->ServerProcessId();
  } catch (...) {
    debugText("ZorvIpc_GetServerProcessId threw\n");
    return 0;
  }
}

ZORV_IPC_API void ZorvIpc_Send(const char* text) {
  if (!text) return;
  try {
    std::string copy(text);
    debugText("ZorvClient::toZorv \"" + copy + "\"\n");
    useGlobalClient()->toZorv(copy);
  } catch (...) {
    debugText("ZorvIpc_Send threw\n");
  }
}

ZORV_IPC_API int32_t ZorvIpc_GetReply(ZorvIpcString* message, int32_t* event) {
  if (message) *message = nullptr;
  if (event) *event = 0;
  try {
    return useGlobalClient()->GetReply(message, event);
  } catch (...) {
    debugText("ZorvIpc_GetReply threw\n");
    return ZorvIpc_ReplyFailed;
  }
}

ZORV_IPC_API void ZorvIpc_FreeReplyMessage(ZorvIpcString message) { zorv::freeReplyString(message); }

}  // extern "C"
