/*
 * Exports two C entry points that copy text into buffers the host owns: the name of a result code
 * and the runtime version. Both run inside runEntry; the name lookup asks for Frame::None, while
 * the version is read from the system context under Frame::Full.
 */
#include <cstring>

#include "core/entry_frame.h"
#include "core/result_names.h"
#include "core/stats_copy.h"
#include "core/system_state.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "logger/logger.h"

using avatarSystem::Frame;
using avatarSystem::runEntry;

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_GetResultString(kyxAvatar2Result result,
                                                                      char* buffer, uint32_t* size) {
  static constexpr const char* kName = "kyxAvatar2_GetResultString";
  return runEntry(kName, Frame::None, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, size != nullptr);
    if (result >= kyxAvatar2Result_Count) {
      *size = 0;
      return kyxAvatar2Result_BadParameter;
    }
    const std::string_view name = avatarSystem::toString(result);
    if (name.empty()) {
      *size = 0;
      KYX_LOG(logger::Level::Critical, "Empty result name string");
      return kyxAvatar2Result_Unknown;
    }
    // Counts the terminator, so a 7-character name needs 8 bytes. A null buffer is a size query:
    // the host asks, allocates, then calls again.
    const auto needed = static_cast<std::uint32_t>(name.size() + 1);
    if (buffer == nullptr) {
      *size = needed;
      return kyxAvatar2Result_Success;
    }
    // Zero has to be turned away here, since the truncating copy below computes *size - 1, which
    // would wrap to a huge length.
    if (*size == 0) {
      KYX_LOG(logger::Level::Error, "Buffer size is 0.");
      return kyxAvatar2Result_BufferTooSmall;
    }
    if (*size >= needed) {
      std::memcpy(buffer, name.data(), name.size());
      buffer[name.size()] = '\0';
      *size = needed;
      return kyxAvatar2Result_Success;
    }
    // With room for 4 bytes, 3 characters and the terminator are written, and *size keeps the
    // host's value.
    std::memcpy(buffer, name.data(), *size - 1);
    buffer[*size - 1] = '\0';
    KYX_LOG(logger::Level::Warn, "Buffer is too small");
    return kyxAvatar2Result_BufferTooSmall;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_GetVersionString(char* versionBuffer,
                                                                       uint32_t bufferSize) {
  static constexpr const char* kName = "kyxAvatar2_GetVersionString";
  return runEntry(kName, Frame::Full, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, versionBuffer);
    KYXA_REQUIRE(kName, bufferSize > 0);
    const std::string& text = avatarSystem::getContext()->info().runtimeVersion;
    return avatarSystem::copyWholeText(text.data(), static_cast<std::uint32_t>(text.size()),
                                       versionBuffer, bufferSize);
  });
}
