/*
 * Forwards the host's C calls for start-up, shutdown, logging and global settings to the runtime's
 * own functions, one call each.
 */
#include "core/log_message.h"
#include "core/runtime_lifecycle.h"
#include "core/runtime_settings.h"
#include "kyxAvatar.h"

using namespace kyxavatar;

extern "C" {

// A null id becomes an empty string, so InitializeRuntime is not handed a null pointer from here.
KYX_AVATAR_API void kyxAvatar_Initialize(const char* appId) { InitializeRuntime(appId != nullptr ? appId : ""); }

KYX_AVATAR_API void kyxAvatar_Shutdown(void) { ShutdownRuntime(); }

KYX_AVATAR_API void kyxAvatar_RegisterLoggingCallback(kyxAvatarLoggingCallback callback) {
  SetLoggingCallback(callback);
}

KYX_AVATAR_API void kyxAvatar_SetLoggingLevel(int32_t level) { SetLoggingThreshold(level); }

KYX_AVATAR_API void kyxAvatar_SetInternalSDKVersion(int32_t version) { SetSdkVersion(version); }

KYX_AVATAR_API void kyxAvatar_SetInternalForceASTCTextures(bool force) { SetForceAstcTextures(force); }

}  // extern "C"
