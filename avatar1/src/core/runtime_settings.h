#pragma once

#include <cstdint>
#include <string>

namespace kyxavatar {

// The host's settings, kept across Shutdown. The app id is replaced on the host thread
// while the worker may read it, so it is copied in and out under a lock.
void SetAppId(std::string appId);
// The app id; an empty one is reported at level 6 on every call.
std::string GetAppId();

void SetSdkVersion(std::int32_t version);
std::int32_t GetSdkVersion();

void SetForceAstcTextures(bool force);
bool GetForceAstcTextures();

}  // namespace kyxavatar
