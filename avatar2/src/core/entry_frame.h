#pragma once

#include <utility>

#include "core/system_lock.h"
#include "core/system_state.h"
#include "core/profiling/named_scope.h"
#include "kyxAvatar2/kyxAvatar2_Types.h"

// The frame every export runs in: initialisation check, main-thread check or system
// lock, and an exception barrier that turns whatever escapes into a result.
namespace avatarSystem {

enum class Frame {
  Full,  // initialisation check, main-thread check or system lock
  Init,  // initialisation check only: callable from any thread
  None,  // neither
};

// Called inside a catch-all handler only.
kyxAvatar2Result resultFromCurrentException();

// Logs "Bad parameter in <exportName>. Required <condition>" and answers BadParameter.
kyxAvatar2Result badParameter(const char* exportName, const char* condition);

// Logs and answers NotInitialized or InvalidThread, or Success when the caller may go on.
kyxAvatar2Result checkEntry(Frame frame);

template <class Work>
kyxAvatar2Result runEntry(const char* exportName, Frame frame, Work&& work) noexcept {
  const profiling::NamedScope scope(exportName, __FILE__, __LINE__);
  try {
    if (const kyxAvatar2Result refused = checkEntry(frame); refused != kyxAvatar2Result_Success)
      return refused;
    SystemLockGuard lock(frame == Frame::Full && isMainThreadCheckDisabled());
    return std::forward<Work>(work)();
  } catch (...) {
    return resultFromCurrentException();
  }
}

}  // namespace avatarSystem

// Inside an export's work: answers BadParameter, naming the condition as written,
// unless it holds.
#define KYXA_REQUIRE(exportName, condition) \
  do {                                      \
    if (!(condition)) return ::avatarSystem::badParameter(exportName, #condition); \
  } while (0)
