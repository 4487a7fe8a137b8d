#pragma once

#include <cstdint>
#include <exception>
#include <expected>

#include "tracking/body_shim/body_functions.h"
#include "kyxAvatar2/kyxAvatar2_Types.h"

// What the body-tracking and lip-sync providers share: their status, the exception of
// their creation, the body library's one-time start and the call record.
namespace tracking {

enum class ProviderError : std::int32_t { AlreadyExists = 0, LibraryLoadFailed = 1, OutOfMemory = 2, BadParameter = 3, Unknown = 4 };
using ProviderStatus = std::expected<void, ProviderError>;

const char* providerErrorName(ProviderError error);
kyxAvatar2Result toKyxAvatar2Result(const ProviderStatus& status);
// The error code of the exception being handled, after its message (call inside a catch block only).
ProviderError errorFromCurrentException();

// Thrown while a provider is made: the body library refused a set-up call.
class BodyException : public std::exception {
 public:
  explicit BodyException(kyxBodyStatus status) : status_(status) {}
  const char* what() const noexcept override { return "body library call failed"; }
  kyxBodyStatus status() const { return status_; }

 private:
  kyxBodyStatus status_;
};

// Starts the body library on the first call that succeeds; Unknown while it cannot.
// Also checks the library's viseme names against the runtime's, warning on differences.
ProviderStatus ensureBodyLibraryInitialized();

// Logs the set-up failure "Tracking failed '<call>' with '<description>'" and throws,
// unless the status is 0.
void requireBodyCall(kyxBodyStatus status, const char* callText, const char* source);

// A library function called every frame: only the first failure of a run is logged.
template <class Function>
struct CallRecord {
  Function function;
  const char* name;
  bool lastFailed = false;

  template <class... Args>
  kyxBodyStatus operator()(const char* source, Args... args);
};

void reportCallFailure(const char* source, const char* name, kyxBodyStatus status);

template <class Function>
template <class... Args>
kyxBodyStatus CallRecord<Function>::operator()(const char* source, Args... args) {
  const kyxBodyStatus status = function(args...);
  if (status != 0 && !lastFailed) reportCallFailure(source, name, status);
  lastFailed = status != 0;
  return status;
}

}  // namespace tracking
