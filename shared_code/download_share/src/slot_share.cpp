/*
 * Plans one scheduling pass on counts alone; it starts and stops no transfer itself. After
 * restart, all entries are added before any question is asked, because each share depends on the
 * full set of hosts. The caller then reports each start or give-way through started or gaveWay, so
 * that the next answer builds on it.
 */
#include "download_share/slot_share.h"

#include <algorithm>

#include "download_share/fair_share.h"

namespace download_share {

void SlotShare::restart(std::uint64_t slots) {
  hosts_.clear();
  slots_ = slots;
  running_ = 0;
}

bool SlotShare::before(const Host& a, const Host& b) { return a.firstAsked < b.firstAsked; }

const SlotShare::Host* SlotShare::find(std::string_view host) const {
  const auto found = std::find_if(hosts_.begin(), hosts_.end(), [&](const Host& each) { return each.name == host; });
  return found == hosts_.end() ? nullptr : &*found;
}

SlotShare::Host* SlotShare::find(std::string_view host) {
  return const_cast<Host*>(static_cast<const SlotShare&>(*this).find(host));
}

SlotShare::Host& SlotShare::counted(std::string_view host, std::uint64_t asked) {
  if (Host* known = find(host)) {
    // Keeps the earliest request, so entries may be added in any order.
    known->firstAsked = std::min(known->firstAsked, asked);
    return *known;
  }
  return hosts_.emplace_back(Host{std::string(host), asked});
}

void SlotShare::addRunning(std::string_view host, std::uint64_t asked) {
  ++counted(host, asked).running;
  ++running_;
}

void SlotShare::addWaiting(std::string_view host, std::uint64_t asked) { ++counted(host, asked).waiting; }

// More transfers may run than there are slots, for instance after the number was lowered; the test
// keeps the subtraction from wrapping.
std::uint64_t SlotShare::freeSlots() const { return running_ < slots_ ? slots_ - running_ : 0; }

// Rank comes from firstAsked, not from the place in hosts_. With 5 slots and two hosts, the
// earlier one gets 3 and the later one 2.
std::uint64_t SlotShare::shareOf(const Host& host) const {
  const auto rank = static_cast<std::uint64_t>(
      std::count_if(hosts_.begin(), hosts_.end(), [&](const Host& other) { return before(other, host); }));
  return download_share::fairShare(slots_, hosts_.size(), rank);
}

std::uint64_t SlotShare::fairShare(std::string_view host) const {
  const Host* known = find(host);
  return known == nullptr ? 0 : shareOf(*known);
}

std::uint64_t SlotShare::running(std::string_view host) const {
  const Host* known = find(host);
  return known == nullptr ? 0 : known->running;
}

std::uint64_t SlotShare::waiting(std::string_view host) const {
  const Host* known = find(host);
  return known == nullptr ? 0 : known->waiting;
}

std::optional<std::string> SlotShare::nextToStart() const {
  if (freeSlots() == 0) return std::nullopt;
  const Host* chosen = nullptr;
  for (const Host& host : hosts_) {
    if (host.waiting == 0) continue;
    if (chosen == nullptr || host.running < chosen->running ||
        (host.running == chosen->running && before(host, *chosen)))
      chosen = &host;
  }
  if (chosen == nullptr) return std::nullopt;
  return chosen->name;
}

void SlotShare::started(std::string_view host) {
  Host* known = find(host);
  if (known == nullptr || known->waiting == 0) return;
  --known->waiting;
  ++known->running;
  ++running_;
}

// Names one host per call. With 4 slots, A running 4 and B waiting with 2, both shares are 2, so A
// is named. After gaveWay, A runs 3 and nextToStart picks B, which runs none. A second round
// leaves both at 2, and then no host is short.
std::optional<std::string> SlotShare::nextToGiveWay() const {
  if (freeSlots() > 0) return std::nullopt;
  const bool someoneShort = std::any_of(hosts_.begin(), hosts_.end(), [&](const Host& host) {
    return host.waiting > 0 && host.running < shareOf(host);
  });
  // Being above its share is not enough to cost a host a transfer; a waiting host must also be
  // below its own.
  if (!someoneShort) return std::nullopt;
  const Host* chosen = nullptr;
  std::uint64_t chosenExcess = 0;
  for (const Host& host : hosts_) {
    const std::uint64_t share = shareOf(host);
    if (host.running <= share) continue;
    const std::uint64_t excess = host.running - share;
    // The last to ask gives way among equals.
    if (chosen == nullptr || excess > chosenExcess || (excess == chosenExcess && before(*chosen, host))) {
      chosen = &host;
      chosenExcess = excess;
    }
  }
  if (chosen == nullptr) return std::nullopt;
  return chosen->name;
}

// The entry moves from running to waiting, so the host stays counted and no share changes.
void SlotShare::gaveWay(std::string_view host) {
  Host* known = find(host);
  if (known == nullptr || known->running == 0) return;
  --known->running;
  ++known->waiting;
  --running_;
}

}  // namespace download_share
