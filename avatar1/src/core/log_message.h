#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kyxavatar {

inline constexpr std::int32_t kLogInfo = 2;
inline constexpr std::int32_t kLogWarning = 5;
inline constexpr std::int32_t kLogError = 6;
inline constexpr std::int32_t kInitialLogThreshold = 8;

// The source units whose stems the lines carry.
inline constexpr const char* kUnitAvatar = "kyx_avatar.cpp";
inline constexpr const char* kUnitTaskThread = "kyx_avatartaskthread.cpp";
inline constexpr const char* kUnitWebRequest = "kyx_avatarwebrequest.cpp";
inline constexpr const char* kUnitAssetLoader = "kyx_avatarassetloader.cpp";
inline constexpr const char* kUnitAssetLoaderCdn = "kyx_avatarassetloadercdn.cpp";
inline constexpr const char* kUnitMeshAsset = "kyx_avatarmeshasset.cpp";
inline constexpr const char* kUnitHttpRequest = "httprequest.cpp";
inline constexpr const char* kUnitHttpRequestHelpers = "httprequesthelpers.cpp";
inline constexpr const char* kUnitAvatarObject = "avatar.cpp";
inline constexpr const char* kUnitAvatarInstance = "kyx_avatarinstance.cpp";
inline constexpr const char* kUnitBodyComponent = "avatarbodycomponent.cpp";

using LoggingCallback = void (*)(const char* line);

// Formats one line, "stem::text" of at most 511 characters, and routes it: into the
// queue the next message pop delivers while a callback is registered, else to standard
// output at once. Lines below the threshold are dropped. Callable on any thread.
[[gnu::format(printf, 3, 4)]] void LogMessage(std::int32_t level, const char* sourcePath, const char* format, ...);

// The characters after the last "/" or "\" up to the first "." (at most 509).
std::string_view SourceStem(std::string_view path);

void SetLoggingCallback(LoggingCallback callback);
LoggingCallback GetLoggingCallback();
void SetLoggingThreshold(std::int32_t threshold);
std::int32_t GetLoggingThreshold();

// Delivers the queued lines to the callback registered at that moment and drops them.
void FlushLogMessages();

}  // namespace kyxavatar
