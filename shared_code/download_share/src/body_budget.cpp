/*
 * Accounts for body bytes per grant, per host and in total, and decides whether a grant may grow.
 * The three counts move together: grow raises them, giveBack lowers them, and close also drops a
 * host with its last grant.
 */
#include "download_share/body_budget.h"

#include <algorithm>

#include "download_share/fair_share.h"

namespace download_share {

std::size_t BodyBudget::indexOf(std::string_view host) const {
  const auto found = std::find_if(hosts_.begin(), hosts_.end(), [&](const Host& each) { return each.name == host; });
  return static_cast<std::size_t>(found - hosts_.begin());
}

std::uint64_t BodyBudget::shareAt(std::size_t index) const {
  // The index doubles as the rank, since hosts are appended as they open and erasing keeps their
  // order.
  return download_share::fairShare(limits_.shared, hosts_.size(), index);
}

std::uint64_t BodyBudget::heldBy(std::string_view host) const {
  const std::size_t index = indexOf(host);
  return index < hosts_.size() ? hosts_[index].bytes : 0;
}

std::uint64_t BodyBudget::fairShare(std::string_view host) const {
  const std::size_t index = indexOf(host);
  return index < hosts_.size() ? shareAt(index) : 0;
}

void BodyBudget::open(Grant& grant, std::string_view host) {
  close(grant);
  // Looked up after close, which may have erased a host and shifted the indices.
  const std::size_t index = indexOf(host);
  if (index < hosts_.size())
    ++hosts_[index].grants;
  else
    hosts_.push_back({std::string(host), 1, 0});
  grant.host_ = host;
  grant.open_ = true;
}

BodyBudget::Verdict BodyBudget::grow(Grant& grant, std::uint64_t bytes) {
  if (bytes > limits_.perTransfer) return Verdict::OverLimit;
  if (!grant.open_) return Verdict::OverShare;
  if (bytes <= grant.bytes_) return Verdict::Taken;
  const std::uint64_t more = bytes - grant.bytes_;
  const std::size_t index = indexOf(grant.host_);
  // held_ never exceeds the shared limit, so this cannot wrap, whereas adding more to held_ could
  // overflow. With 100 shared, one host at 70 and this one at 20, asking for 20 more exceeds the
  // 10 left; 20 is below the share of 50 and 70 above it, so the verdict is MakeRoom.
  if (more > limits_.shared - held_) {
    if (hosts_[index].bytes >= shareAt(index) || !roomHolder(grant)) return Verdict::OverShare;
    return Verdict::MakeRoom;
  }
  held_ += more;
  hosts_[index].bytes += more;
  grant.bytes_ = bytes;
  return Verdict::Taken;
}

std::optional<std::string> BodyBudget::roomHolder(const Grant& grant) const {
  std::size_t chosen = hosts_.size();
  for (std::size_t i = 0; i < hosts_.size(); ++i) {
    if (hosts_[i].name == grant.host_ || hosts_[i].bytes <= shareAt(i)) continue;
    // The strict comparison keeps the host that opened first among equals.
    if (chosen == hosts_.size() || hosts_[i].bytes > hosts_[chosen].bytes) chosen = i;
  }
  if (chosen == hosts_.size()) return std::nullopt;
  return hosts_[chosen].name;
}

void BodyBudget::giveBack(Grant& grant) {
  if (!grant.open_ || grant.bytes_ == 0) return;
  Host& host = hosts_[indexOf(grant.host_)];
  host.bytes -= grant.bytes_;
  held_ -= grant.bytes_;
  grant.bytes_ = 0;
}

void BodyBudget::close(Grant& grant) {
  if (!grant.open_) return;
  // Bytes go back while the host entry still exists, as giveBack looks it up.
  giveBack(grant);
  const std::size_t index = indexOf(grant.host_);
  if (--hosts_[index].grants == 0) hosts_.erase(hosts_.begin() + static_cast<std::ptrdiff_t>(index));
  grant.open_ = false;
  grant.host_.clear();
}

}  // namespace download_share
