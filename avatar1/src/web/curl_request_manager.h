#pragma once

#include <memory>

#include "tasks/http_request_manager.h"

namespace kyxavatar {

class UrlFileLoader;

// The request manager over libcurl: three queues of pending requests, started on the
// loader within their limits, and the active list whose finished items are delivered
// in order. A host (scheme, name, port) has at most half of the downloads in flight;
// a queued download of a host at its share waits in its place while later ones start.
std::unique_ptr<HttpRequestManager> MakeCurlRequestManager();

}  // namespace kyxavatar
