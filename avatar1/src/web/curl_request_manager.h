#pragma once

#include <memory>

#include "tasks/http_request_manager.h"

namespace kyxavatar {

// How downloads share their slots among hosts (scheme, name, port): max-min and
// work-conserving, or first in first out, which only the benchmark of the share's cost
// uses.
enum class DownloadShare { kFairAmongHosts, kFirstInFirstOut };

// The request manager over libcurl: three queues of pending requests, started on the
// loader within their limits, and the active list whose finished items are delivered.
// Downloads are shared max-min among the hosts that have work: a host alone uses every
// slot; a free slot goes to the waiting host with the fewest downloads running; with no
// slot free, a host running more than its fair share holds back its newest downloads
// until every waiting host runs its share. A held download waits at the head of its
// host's queue and leaves the count of downloads in flight. A host is the one the
// transfer's current leg talks to. A transfer that gave way to another host, here or in
// the body budget, is queued again: fairness alone never fails a load.
std::unique_ptr<HttpRequestManager> MakeCurlRequestManager(DownloadShare share = DownloadShare::kFairAmongHosts);

}  // namespace kyxavatar
