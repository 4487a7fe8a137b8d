#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "web/http_request.h"

typedef void CURLM;
typedef void CURLSH;

namespace kyxavatar {

// The transfer engine: one multi handle (HTTP/2 multiplexing), TLS sessions shared
// between handles, and a pool of copies of one configured easy handle. Worker thread
// only.
class UrlFileLoader {
 public:
  UrlFileLoader();
  UrlFileLoader(const UrlFileLoader&) = delete;
  UrlFileLoader& operator=(const UrlFileLoader&) = delete;
  ~UrlFileLoader();

  // A time limit of 0 means a low-speed rule instead of a total time-out.
  std::shared_ptr<kyxHttpRequestLocal> Start(const std::string& url, long timeLimitMs);
  // Moves every transfer forward, waiting at most waitMs for activity first. True when
  // bytes arrived or a transfer ended: libcurl may then hold data it has read but not
  // delivered, which no socket wakes a wait for.
  bool Poll(int waitMs);
  // Makes a Poll that waits, now or next, return at once. Any thread.
  void Wakeup();

  std::size_t idleHandles() const { return pool_.size(); }

 private:
  void forget(kyxHttpRequestLocal& request);
  bool finishTransfers();
  std::size_t bytesReceived() const;

  CURLM* multi_ = nullptr;
  char errorText_[256] = {};
  CURLSH* share_ = nullptr;
  std::unordered_map<CURL*, std::shared_ptr<kyxHttpRequestLocal>> tracked_;
  std::vector<CURL*> pool_;
};

}  // namespace kyxavatar
