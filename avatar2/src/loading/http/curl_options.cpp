/*
 * Writes the warning for an option libcurl refused, giving both numeric codes, libcurl's error
 * text and a placeholder for null detail.
 */
#include "loading/http/curl_options.h"

namespace avatar::http {

void logRefusedOption(CURLoption option, CURLcode result, const char* detail) {
  KYX_LOG(logger::Level::Warn, "curl_easy_setopt error. option: %d, result: %d, error: %s, detail: %s",
          static_cast<int>(option), static_cast<int>(result), curl_easy_strerror(result),
          detail != nullptr ? detail : "[N/A]");
}

}  // namespace avatar::http
