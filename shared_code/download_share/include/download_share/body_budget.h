#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace download_share {

// How many body bytes transfers may hold, so that no server can make a runtime keep
// more. One record, so that tests can lower it.
struct BodyLimits {
  // One body, counted as decoded.
  std::uint64_t perTransfer = 0;
  // All bodies in flight together.
  std::uint64_t shared = 0;
};

// The body bytes every transfer in flight holds, against the limits, with the shared
// budget split fairly among the hosts that hold grants. Used on one thread.
//
// Each transfer holds a grant for the host its current leg talks to. A transfer whose
// bytes would pass the shared budget is refused only when its host holds at least its
// fair share of the budget (the budget split among the hosts holding grants, the
// remainder to those that opened first); otherwise the host holding the most bytes,
// when it holds more than its own share, makes room: the runtime has that host's newest
// transfer give way (closing its grant, which gives its bytes back at once) and asks
// again. A refused transfer should close its grant at once too, so that the bytes are
// free for the others in the same pass.
class BodyBudget {
 public:
  enum class Verdict {
    Taken,
    // Past the per-transfer limit: a retry brings the same body.
    OverLimit,
    // Past the shared budget, with this host at its fair share or no other above its own.
    OverShare,
    // Past the shared budget, but roomHolder() holds more than its share.
    MakeRoom,
  };

  // One transfer's part: the host it talks to and the bytes it holds.
  class Grant {
   public:
    Grant() = default;
    Grant(const Grant&) = delete;
    Grant& operator=(const Grant&) = delete;
    bool isOpen() const { return open_; }
    const std::string& host() const { return host_; }
    std::uint64_t bytes() const { return bytes_; }

   private:
    friend class BodyBudget;
    std::string host_;
    std::uint64_t bytes_ = 0;
    bool open_ = false;
  };

  explicit BodyBudget(const BodyLimits& limits) : limits_(limits) {}

  const BodyLimits& limits() const { return limits_; }
  // Bytes all grants hold.
  std::uint64_t held() const { return held_; }
  std::uint64_t heldBy(std::string_view host) const;
  std::uint64_t fairShare(std::string_view host) const;

  // Opens grant for host, holding nothing; an open grant is closed first. A grant is
  // closed before it goes, and only an open one grows.
  void open(Grant& grant, std::string_view host);
  // Grows grant to hold bytes in all (a grant never shrinks here). The grant and the
  // budget stay as they were unless the verdict is Taken.
  Verdict grow(Grant& grant, std::uint64_t bytes);
  // The host that must make room after a MakeRoom verdict for grant: the one holding the
  // most bytes, other than grant's own, when it holds more than its share.
  std::optional<std::string> roomHolder(const Grant& grant) const;
  // Gives the grant's bytes back; it stays open for its host.
  void giveBack(Grant& grant);
  // Gives the grant's bytes back and leaves its host.
  void close(Grant& grant);

 private:
  struct Host {
    std::string name;
    std::uint64_t grants = 0;
    std::uint64_t bytes = 0;
  };
  std::size_t indexOf(std::string_view host) const;  // hosts_.size() when absent
  std::uint64_t shareAt(std::size_t index) const;

  BodyLimits limits_;
  std::uint64_t held_ = 0;
  std::vector<Host> hosts_;  // in the order they opened their first grant
};

}  // namespace download_share
