#pragma once

#include <curl/curl.h>

#include "logger/logger.h"

namespace avatar::http {

void logRefusedOption(CURLoption option, CURLcode result, const char* detail);

// Sets one option; a refusal is logged and the transfer goes on with libcurl's default.
// detail is the handle's error buffer, or null when it has none.
template <typename Value>
void setOption(CURL* handle, CURLoption option, Value value, const char* detail) {
  const CURLcode result = curl_easy_setopt(handle, option, value);
  if (result != CURLE_OK) logRefusedOption(option, result, detail);
}

}  // namespace avatar::http
