#pragma once

#include <string>

#include "key_store.h"

namespace linkbinder {

// The system's text for an error code, or an empty text for a code it has none for.
std::string systemMessage(SystemError code);

// The error code for a C library errno value.
SystemError errorFromErrno(int error);

}  // namespace linkbinder
