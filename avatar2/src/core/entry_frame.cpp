/*
 * Decides whether an export may go on and turns refusals and caught exceptions into result codes,
 * logging each of them.
 */
#include "core/entry_frame.h"

#include <exception>
#include <new>

#include "logger/logger.h"

namespace avatarSystem {

kyxAvatar2Result resultFromCurrentException() {
  try {
    // Rethrows the exception being handled so that its type can be matched here. With none in
    // flight this would call std::terminate.
    throw;
  } catch (const std::bad_alloc&) {
    KYX_LOG(logger::Level::Error, "Out of memory exception");
    return kyxAvatar2Result_OutOfMemory;
  } catch (...) {
    KYX_LOG(logger::Level::Error, "Captured exception on result but not out of memory");
    return kyxAvatar2Result_Unknown;
  }
}

kyxAvatar2Result badParameter(const char* exportName, const char* condition) {
  KYX_LOG(logger::Level::Error, "Bad parameter in %s. Required %s", exportName, condition);
  return kyxAvatar2Result_BadParameter;
}

kyxAvatar2Result checkEntry(Frame frame) {
  if (frame == Frame::None) return kyxAvatar2Result_Success;
  if (!isInitialized() || !hasContext()) {
    KYX_LOG(logger::Level::Error, "Avatar system is not initialized.");
    return kyxAvatar2Result_NotInitialized;
  }
  // The Init frame has passed its only check by now, so the thread matters to Full alone.
  if (frame == Frame::Full && !isOnMainThread()) {
    KYX_LOG(logger::Level::Error, "Avatar system not on main thread");
    return kyxAvatar2Result_InvalidThread;
  }
  return kyxAvatar2Result_Success;
}

}  // namespace avatarSystem
