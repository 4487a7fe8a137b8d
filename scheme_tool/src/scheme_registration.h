#pragma once

#include <string>
#include <string_view>

#include "key_store.h"

namespace linkbinder {

// The application's URL scheme.
inline constexpr std::string_view kSchemeName = "Orbiscope";

struct RegistrationReport {
  std::string output;      // for standard output, without line breaks
  std::string systemText;  // the system's text for resultCode, when there is a report
  SystemError resultCode = kSuccess;  // 0xFFFFFFFF: the scheme was registered already
};

// Registers the scheme for programPath (its bytes as they are): updates the command
// of an existing registration, or creates the scheme's keys and values.
RegistrationReport registerScheme(KeyStore& store, std::string_view programPath);

}  // namespace linkbinder
