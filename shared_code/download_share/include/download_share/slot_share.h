#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace download_share {

// The transfer slots shared max-min among the hosts that have work, counted afresh for
// each scheduling pass from the entries themselves (hosts are kept by value).
//
// The share is work-conserving: a host alone uses every slot. A free slot goes to the
// waiting host with the fewest transfers running, the one that asked first among
// equals. When no slot is free and a waiting host runs fewer than its fair share (the
// slots split among the hosts with work, the remainder to those that asked first), the
// host running the most beyond its own share gives up a transfer, its newest, until
// every waiting host runs its share.
class SlotShare {
 public:
  // Begins a new count for this many slots.
  void restart(std::uint64_t slots);
  // Counts one entry of host: a running one holds a slot, a waiting one can start now.
  // asked orders the entries as they were first asked for, smaller first.
  void addRunning(std::string_view host, std::uint64_t asked);
  void addWaiting(std::string_view host, std::uint64_t asked);

  std::uint64_t freeSlots() const;
  std::uint64_t fairShare(std::string_view host) const;
  std::uint64_t running(std::string_view host) const;
  std::uint64_t waiting(std::string_view host) const;

  // The host whose first waiting entry takes the next free slot; nothing when no slot
  // is free or no entry waits.
  std::optional<std::string> nextToStart() const;
  // One waiting entry of host has started.
  void started(std::string_view host);
  // With no slot free, the host that must give up its newest running transfer so that a
  // waiting host below its share can start; nothing when none must.
  std::optional<std::string> nextToGiveWay() const;
  // One running transfer of host gave way: it waits again.
  void gaveWay(std::string_view host);

 private:
  struct Host {
    std::string name;
    std::uint64_t firstAsked;
    std::uint64_t running = 0;
    std::uint64_t waiting = 0;
  };
  Host& counted(std::string_view host, std::uint64_t asked);
  const Host* find(std::string_view host) const;
  Host* find(std::string_view host);
  std::uint64_t shareOf(const Host& host) const;
  // Whether a asked before b.
  static bool before(const Host& a, const Host& b);

  std::vector<Host> hosts_;
  std::uint64_t slots_ = 0;
  std::uint64_t running_ = 0;
};

}  // namespace download_share
