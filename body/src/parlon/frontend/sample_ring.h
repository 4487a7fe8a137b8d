#pragma once
// A growable circular queue of floats: the input queue of the framing element,
// the context window and the feature extractor.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumora::parlon::frontend {

class SampleRing {
 public:
  std::uint64_t size() const { return size_; }
  std::uint64_t capacity() const { return storage_.size(); }

  // Makes room for n more floats, growing the storage to exactly size + n floats
  // when it is too small.
  void reserve(std::uint64_t n);
  // Appends n floats; throws std::bad_alloc beyond the reserved room.
  void append(const float* values, std::uint64_t n);
  // The first n queued floats as one contiguous run (linearising when needed);
  // throws std::out_of_range when fewer are queued.
  const float* front(std::uint64_t n);
  // Removes n floats from the head; throws std::out_of_range when fewer are queued.
  void drop(std::uint64_t n);
  // Empties the ring and keeps its storage.
  void clear();
  // Rotates the contents so that the queued floats start at the storage's start.
  void linearise();

 private:
  std::vector<float> storage_;
  std::uint64_t size_ = 0;
  std::uint64_t head_ = 0;
  std::uint64_t tail_ = 0;
};

}  // namespace lumora::parlon::frontend
