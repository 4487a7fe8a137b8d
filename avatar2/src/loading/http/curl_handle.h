#pragma once

#include <curl/curl.h>

#include <memory>

namespace avatar::http {

struct EasyCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

// One libcurl easy handle, released when its holder goes.
using CurlHandle = std::unique_ptr<CURL, EasyCleanup>;

}  // namespace avatar::http
