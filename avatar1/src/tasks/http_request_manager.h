#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kyxavatar {

// The state of one web request.
enum HttpStatus : std::int32_t {
  kHttpNone = 0,
  kHttpInFlight = 1,
  kHttpSucceeded = 2,
  kHttpCancelled = 3,
  kHttpFailed = 4,
};

// Called on the worker thread, inside the manager's poll, with the request's final
// status and its body.
using HttpCompletion = std::function<void(HttpStatus status, std::vector<std::uint8_t>&& body)>;
using SharedUrl = std::shared_ptr<const std::string>;

// Every web transfer of the runtime goes through one manager, which the worker polls
// once per pass. The manager lives on the worker thread.
class HttpRequestManager {
 public:
  virtual ~HttpRequestManager() = default;
  virtual void QueueSpecificationRequest(HttpCompletion completion, SharedUrl url) = 0;
  virtual void QueueDownload(HttpCompletion completion, SharedUrl url) = 0;
  virtual void QueueQuery(HttpCompletion completion, SharedUrl url) = 0;
  // One step that never waits; completions of finished requests run inside it.
  virtual void Poll() = 0;
  // Called when every unfinished task waits on a request: waits at most maxMs for a
  // transfer to move or for Wakeup, doing nothing when a request is still to start.
  virtual void Wait(int maxMs) = 0;
  // Ends a Wait now, or the next one at once. Any thread.
  virtual void Wakeup() = 0;
};

// The manager, made on first use.
HttpRequestManager& GetHttpRequestManager();
void DestroyHttpRequestManager();
// Wakes the manager, if there is one, from its Wait. Any thread.
void WakeHttpRequestManager();

// Replaces how the manager is made (tests script it); an empty factory restores the
// built-in one. Takes effect at the next first use.
using HttpRequestManagerFactory = std::function<std::unique_ptr<HttpRequestManager>()>;
void SetHttpRequestManagerFactory(HttpRequestManagerFactory factory);

}  // namespace kyxavatar
