/*
 * Holds the error handling and library start-up that the providers share. Library statuses become
 * either a logged BodyException during set-up or a ProviderError, which is then translated to the
 * public result code or to a name for logs. The start-up state is one flag for the whole process.
 */
#include "tracking/body/provider_status.h"

#include <cstring>
#include <new>

#include "core/system_state.h"
#include "core/profiling/source_log.h"
#include "tracking/input/input.h"

namespace tracking {
namespace {

// Returns a reference to a function-local static, so callers both read and set the same flag.
bool& bodyLibraryStarted() {
  static bool started = false;
  return started;
}

// Only warns; a mismatch does not fail the start. Without a name list from the library there is
// nothing to compare.
void checkVisemeNames() {
  std::uint64_t count = 0;
  const char* const* names = body_shim::GetVisemeNames(&count);
  if (names == nullptr) return;
  const auto& ours = avatarSystem::getContext()->getFacet<input::IInput>().getVisemeNames();
  if (count != ours.size()) {
    KYX_LOG_AS(logger::Level::Warn, "BodyContext", "kyxBody_GetVisemeNames returned unexpected number of visemes %d vs %d",
               static_cast<int>(count), static_cast<int>(ours.size()));
    // Stops here because the loop below indexes both lists with the same i and relies on equal
    // lengths.
    return;
  }
  for (std::size_t i = 0; i < ours.size(); ++i) {
    if (names[i] != nullptr && ours[i] == names[i]) continue;
    KYX_LOG_AS(logger::Level::Warn, "BodyContext", "kyxBody_GetVisemeNames returned unexpected visemed name %s vs %.*s",
               names[i] != nullptr ? names[i] : "(null)", static_cast<int>(ours[i].size()), ours[i].data());
  }
}

}  // namespace

const char* providerErrorName(ProviderError error) {
  switch (error) {
    case ProviderError::AlreadyExists: return "AlreadyExists";
    case ProviderError::LibraryLoadFailed: return "LibraryLoadFailed";
    case ProviderError::OutOfMemory: return "OutOfMemory";
    case ProviderError::BadParameter: return "BadParameter";
    case ProviderError::Unknown: break;
  }
  // Reached for Unknown and also for a value outside the enum.
  return "Unknown";
}

kyxAvatar2Result toKyxAvatar2Result(const ProviderStatus& status) {
  if (status) return kyxAvatar2Result_Success;
  switch (status.error()) {
    case ProviderError::AlreadyExists: return kyxAvatar2Result_AlreadyExists;
    case ProviderError::LibraryLoadFailed: return kyxAvatar2Result_LibraryLoadFailed;
    case ProviderError::OutOfMemory: return kyxAvatar2Result_OutOfMemory;
    case ProviderError::BadParameter: return kyxAvatar2Result_BadParameter;
    case ProviderError::Unknown: break;
  }
  return kyxAvatar2Result_Unknown;
}

ProviderError errorFromCurrentException() {
  try {
    // Rethrows the exception in flight to sort it by type. With no exception being handled, this
    // would end the program through std::terminate.
    throw;
  } catch (const std::bad_alloc&) {
    KYX_LOG(logger::Level::Error, "Out of memory exception");
    return ProviderError::OutOfMemory;
  } catch (...) {
    KYX_LOG(logger::Level::Error, "Captured exception on result but not out of memory");
    return ProviderError::Unknown;
  }
}

ProviderStatus ensureBodyLibraryInitialized() {
  if (bodyLibraryStarted()) return {};
  const kyxBodyStatus status = body_shim::Initialize();
  if (status != 0) {
    KYX_LOG_AS(logger::Level::Error, "BodyContext", "kyxBody_Initialize failed with '%s' (%d)",
               body_shim::GetStatusDescription(status), static_cast<int>(status));
    return std::unexpected(ProviderError::Unknown);
  }
  // Set only after success, so a failed start is tried again on the next call, while the name
  // check runs once.
  bodyLibraryStarted() = true;
  checkVisemeNames();
  return {};
}

void requireBodyCall(kyxBodyStatus status, const char* callText, const char* source) {
  if (status == 0) return;
  KYX_LOG_AS(logger::Level::Warn, source, "Tracking failed '%s' with '%s'", callText,
             body_shim::GetStatusDescription(status));
  throw BodyException(status);
}

// Called by the CallRecord template in the header, which keeps the logging code out of it.
void reportCallFailure(const char* source, const char* name, kyxBodyStatus status) {
  KYX_LOG_AS(logger::Level::Warn, source, "Tracking failed '%s' with '%s'(%d)", name,
             body_shim::GetStatusDescription(status), static_cast<int>(status));
}

}  // namespace tracking
