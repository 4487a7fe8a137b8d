/*
 * Reduces a URI to its host key and counts transfers per host in a short linear list, where
 * restart begins a new count and add and full share one lookup.
 */
#include "loading/http/host_shares.h"

#include <algorithm>

#include "url_host/url_host.h"

namespace avatar::http {

std::string hostKey(std::string_view uri) { return url_host::hostOf(uri).value_or(std::string()); }

void HostShares::restart(std::uint64_t share) {
  held_.clear();
  share_ = share;
}

std::size_t HostShares::indexOf(const std::string& host) const {
  const auto found = std::find_if(held_.begin(), held_.end(), [&](const Held& held) { return *held.host == host; });
  return static_cast<std::size_t>(found - held_.begin());
}

bool HostShares::full(const std::string& host) const {
  const std::size_t index = indexOf(host);
  // With a share of 2, a host is full at its second transfer; a host not yet added is not full.
  return index < held_.size() && held_[index].transfers >= share_;
}

void HostShares::add(const std::string& host) {
  const std::size_t index = indexOf(host);
  if (index < held_.size())
    ++held_[index].transfers;
  else
    held_.push_back({&host, 1});
}

}  // namespace avatar::http
