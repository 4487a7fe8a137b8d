#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace IPC {

// The shared memory that holds a connection's rings: a memfd mapped read-write.
// The side that makes it seals it against shrinking and growing; the side that
// receives it refuses one without those seals or shorter than it needs, since a
// mapping past the end of a shrunk file faults on access.
class SharedSection {
 public:
  SharedSection(const SharedSection&) = delete;
  SharedSection& operator=(const SharedSection&) = delete;
  ~SharedSection();

  static std::unique_ptr<SharedSection> create(std::size_t size);
  // Takes the descriptor either way; null when it is refused or cannot be mapped.
  static std::unique_ptr<SharedSection> open(int descriptor, std::size_t size);

  int descriptor() const { return descriptor_; }
  std::uint8_t* base() const { return base_; }
  std::size_t size() const { return size_; }

 private:
  SharedSection(int descriptor, std::uint8_t* base, std::size_t size)
      : descriptor_(descriptor), base_(base), size_(size) {}
  static std::unique_ptr<SharedSection> map(int descriptor, std::size_t size);

  int descriptor_;
  std::uint8_t* base_;
  std::size_t size_;
};

}  // namespace IPC
