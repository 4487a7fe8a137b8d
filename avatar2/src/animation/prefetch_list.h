#pragma once

#include <array>
#include <cstddef>

namespace animation {

// Starts loading every cache line of the bytes, for reading. Always inlined: a call
// that only prefetches counts as free of effects, and the compiler may drop it.
[[gnu::always_inline]] inline void prefetchBytes(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  for (std::size_t offset = 0; offset < size; offset += 64) __builtin_prefetch(bytes + offset, 0, 2);
}

// The memory one avatar's update touched, noted as it goes (its separately allocated
// objects and lists), so that a walk over many avatars can start loading an avatar's
// memory while it updates the one before: with hundreds of avatars none of it is still
// in the cache by the avatar's next turn. Beyond its capacity a note is dropped.
template <std::size_t Capacity>
class PrefetchList {
 public:
  void clear() { count_ = 0; }
  void note(const void* data, std::size_t bytes) {
    if (count_ < Capacity) ranges_[count_++] = {data, bytes};
  }
  void prefetch() const {
    for (std::size_t i = 0; i < count_; ++i) prefetchBytes(ranges_[i].data, ranges_[i].bytes);
  }
  std::size_t size() const { return count_; }

 private:
  struct Range {
    const void* data;
    std::size_t bytes;
  };
  std::array<Range, Capacity> ranges_{};
  std::size_t count_ = 0;
};

// Updates each item of a walk over many avatars while the next ones' memory loads: the
// item two ahead is brought in (its prefetchSelf), then what the item one ahead touched
// last time (its prefetch), so that both are in the cache by their turn.
template <class Items, class Update>
void walkLoadingAhead(const Items& items, Update&& update) {
  const std::size_t count = items.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i + 2 < count) items[i + 2]->prefetchSelf();
    if (i + 1 < count) items[i + 1]->prefetch();
    update(*items[i]);
  }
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
