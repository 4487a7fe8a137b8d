#pragma once

#include <memory>

#include "tasks/http_request_manager.h"

namespace kyxavatar {

class UrlFileLoader;

// The request manager over libcurl: three queues of pending requests, started on the
// loader within their limits, and the active list whose finished items are delivered
// in order.
std::unique_ptr<HttpRequestManager> MakeCurlRequestManager();

}  // namespace kyxavatar
