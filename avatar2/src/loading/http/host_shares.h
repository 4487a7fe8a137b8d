#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace avatar::http {

// The host a URI names: its scheme, its name in lower case and its port (the scheme's
// when none is given), as "scheme://name:port"; empty for a text that is no URL.
std::string hostKey(std::string_view uri);

// How many running transfers each host holds in one pass, so that no host takes more
// than its share of the slots. The hosts are referred to, not copied: each text must
// stay where it is until the next count.
class HostShares {
 public:
  // share: the most transfers one host may hold.
  void restart(std::uint64_t share);
  bool full(const std::string& host) const;
  void add(const std::string& host);

 private:
  struct Held {
    const std::string* host;
    std::uint64_t transfers;
  };
  // held_.size() when the host holds none.
  std::size_t indexOf(const std::string& host) const;

  std::vector<Held> held_;
  std::uint64_t share_ = 0;
};

}  // namespace avatar::http
