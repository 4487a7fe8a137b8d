#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace animation {

// Starts loading every cache line of the bytes, for reading. Always inlined: a call
// that only prefetches counts as free of effects, and the compiler may drop it.
[[gnu::always_inline]] inline void prefetchBytes(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  for (std::size_t offset = 0; offset < size; offset += 64) __builtin_prefetch(bytes + offset, 0, 2);
}

struct PrefetchRange {
  const void* data;
  std::size_t bytes;
};

// Loads a list of ranges a few cache lines at a time: a walk spreads the next avatar's
// loads over the current avatar's update, where hundreds of loads started at once would
// be more than the processor keeps in flight and hold up the update's own.
class PrefetchTrickle {
 public:
  PrefetchTrickle() = default;
  PrefetchTrickle(const PrefetchRange* ranges, std::size_t count) : ranges_(ranges), count_(count) {}

  // Starts loading up to lines more cache lines.
  void issue(std::size_t lines) {
    for (; range_ < count_ && lines > 0; ++range_, offset_ = 0) {
      const auto* bytes = static_cast<const char*>(ranges_[range_].data);
      for (; offset_ < ranges_[range_].bytes && lines > 0; offset_ += 64, --lines)
        __builtin_prefetch(bytes + offset_, 0, 2);
      if (offset_ < ranges_[range_].bytes) return;
    }
  }
  // Starts loading what is left.
  void finish() { issue(static_cast<std::size_t>(-1)); }

 private:
  const PrefetchRange* ranges_ = nullptr;
  std::size_t count_ = 0;
  std::size_t range_ = 0;
  std::size_t offset_ = 0;
};

// The trickle of the walk running on this thread; null outside one.
inline thread_local PrefetchTrickle* walkTrickle = nullptr;

// Called as an update goes: starts the next few lines of the walk's next avatar.
inline void loadAheadSome() {
  constexpr std::size_t kLinesAStep = 6;
  if (PrefetchTrickle* trickle = walkTrickle) trickle->issue(kLinesAStep);
}

// The memory one avatar's update touched, noted as it goes (its separately allocated
// objects and lists), so that a walk over many avatars can start loading an avatar's
// memory while it updates the one before: with hundreds of avatars none of it is still
// in the cache by the avatar's next turn. A note that starts inside the one before or
// less than a cache line after it extends it (objects made one after the other lie so,
// and the line between them is loaded either way); beyond its capacity a note is
// dropped; each note moves the walk's loads ahead on.
template <std::size_t Capacity>
class PrefetchList {
 public:
  void clear() { count_ = 0; }
  void note(const void* data, std::size_t bytes) {
    loadAheadSome();
    if (bytes == 0) return;
    if (count_ > 0) {
      PrefetchRange& last = ranges_[count_ - 1];
      const auto start = reinterpret_cast<std::uintptr_t>(last.data);
      const auto begin = reinterpret_cast<std::uintptr_t>(data);
      if (begin >= start && begin <= start + last.bytes + kJoinedGap) {
        last.bytes = std::max(last.bytes, begin + bytes - start);
        return;
      }
    }
    if (count_ < Capacity) ranges_[count_++] = {data, bytes};
  }
  // The noted ranges, for the walk to load while the item before updates.
  PrefetchTrickle trickle() const { return {ranges_.data(), count_}; }
  std::size_t size() const { return count_; }

 private:
  static constexpr std::size_t kJoinedGap = 64;

  std::array<PrefetchRange, Capacity> ranges_{};
  std::size_t count_ = 0;
};

// Updates each item of a walk over many avatars while the next ones' memory loads: the
// item two ahead is brought in (its prefetchSelf), and what the item one ahead touched
// last time (its loadAhead trickle) is loaded a few lines at a time as the update goes,
// so that both are in the cache by their turn.
template <class Items, class Update>
void walkLoadingAhead(const Items& items, Update&& update) {
  const std::size_t count = items.size();
  PrefetchTrickle* const outer = walkTrickle;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + 2 < count) items[i + 2]->prefetchSelf();
    PrefetchTrickle next = i + 1 < count ? items[i + 1]->loadAhead() : PrefetchTrickle();
    walkTrickle = &next;
    update(*items[i]);
    next.finish();
  }
  walkTrickle = outer;
}

// Notes the lists of a pose: its transforms, values and set flags.
template <class Notes, class PoseType>
void notePose(Notes& notes, const PoseType& pose) {
  notes.note(pose.jointTransforms.data(), pose.jointTransforms.size() * sizeof(pose.jointTransforms[0]));
  notes.note(pose.floatValues.data(), pose.floatValues.size() * sizeof(float));
  notes.note(pose.setMask.jointMask.data(), pose.setMask.jointMask.size());
  notes.note(pose.setMask.floatMask.data(), pose.setMask.floatMask.size());
}

}  // namespace animation
