#pragma once

#include <array>
#include <string>

// Annotation keys and point names of the load-request performance markers: built when
// the library is loaded and never destroyed.
namespace names::load_request {

// The keys of the twelve load-settings annotations, in field order.
extern const std::array<std::string, 12>& settingsKeys;
extern const std::string& userIdKey;
extern const std::string& nameKey;
extern const std::string& assetSizeKey;
extern const std::string& failureReasonKey;
extern const std::string& responseCodeKey;

// The point recorded for each request state 1 to 9 (index 0 is state 1).
extern const std::array<std::string, 9>& pointNames;

}  // namespace names::load_request
