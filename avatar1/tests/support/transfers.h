#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tasks/http_request_manager.h"
#include "web/curl_globals.h"
#include "web/curl_request_manager.h"
#include "web/url_file_loader.h"

namespace avatar1_test {

inline std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A curl request manager pumped by the test, trusting the given CA besides the
// built-in bundle, with what each request delivered.
class Transfers {
 public:
  struct Delivery {
    kyxavatar::HttpStatus status;
    std::string body;
  };
  enum class Queue { kSpecification, kDownload, kQuery };

  explicit Transfers(std::string trustedPem) {
    kyxavatar::SetExtraTrustedCertificates(std::move(trustedPem));
    manager = kyxavatar::MakeCurlRequestManager();
  }

  int get(const std::string& url, Queue queue = Queue::kDownload) {
    const int id = sent++;
    auto completion = [this, id](kyxavatar::HttpStatus status, std::vector<std::uint8_t>&& body) {
      delivered[id] = {status, std::string(body.begin(), body.end())};
    };
    auto shared = std::make_shared<const std::string>(url);
    switch (queue) {
      case Queue::kSpecification:
        manager->QueueSpecificationRequest(completion, shared);
        break;
      case Queue::kDownload:
        manager->QueueDownload(completion, shared);
        break;
      case Queue::kQuery:
        manager->QueueQuery(completion, shared);
        break;
    }
    return id;
  }

  // Polls until every request sent was delivered, within a bound of real time.
  bool pumpUntilDelivered(std::chrono::seconds bound = std::chrono::seconds(20)) {
    return pumpUntil([this] { return delivered.size() >= static_cast<std::size_t>(sent); }, bound);
  }
  // Polls until the condition holds, within a bound of real time.
  template <class Condition>
  bool pumpUntil(Condition done, std::chrono::seconds bound = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      manager->Poll();
      manager->Wait(5);
    }
    return true;
  }

  std::unique_ptr<kyxavatar::HttpRequestManager> manager;
  std::map<int, Delivery> delivered;
  int sent = 0;
};

// Polls the loader until the request has ended, for at most 20 s; its status then.
inline kyxavatar::HttpStatus finishOn(kyxavatar::UrlFileLoader& loader, const kyxavatar::kyxHttpRequest& request) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (request.status() == kyxavatar::kHttpInFlight && std::chrono::steady_clock::now() < deadline)
    loader.Poll(5);
  return request.status();
}

// Polls the loader until every request has ended, for at most 30 s; each one's time from
// the start (the largest duration for one that did not end).
inline std::vector<std::chrono::steady_clock::duration> endTimes(
    kyxavatar::UrlFileLoader& loader, const std::vector<std::shared_ptr<kyxavatar::kyxHttpRequestLocal>>& requests,
    std::chrono::steady_clock::time_point started) {
  using Clock = std::chrono::steady_clock;
  std::vector<Clock::duration> ended(requests.size(), Clock::duration::max());
  const auto deadline = started + std::chrono::seconds(30);
  for (std::size_t left = requests.size(); left > 0 && Clock::now() < deadline;) {
    loader.Poll(5);
    for (std::size_t i = 0; i < requests.size(); ++i)
      if (ended[i] == Clock::duration::max() && requests[i]->status() != kyxavatar::kHttpInFlight) {
        ended[i] = Clock::now() - started;
        --left;
      }
  }
  return ended;
}

}  // namespace avatar1_test
