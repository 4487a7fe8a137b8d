#pragma once

#include <cstdint>
#include <vector>

namespace IPC {

// The descriptors that came with a message, in their order. Each can be taken once;
// those that nobody takes are closed with this object.
class ReceivedDescriptors {
 public:
  ReceivedDescriptors() = default;
  explicit ReceivedDescriptors(std::vector<int> descriptors) : descriptors_(std::move(descriptors)) {}
  ReceivedDescriptors(const ReceivedDescriptors&) = delete;
  ReceivedDescriptors& operator=(const ReceivedDescriptors&) = delete;
  ~ReceivedDescriptors();

  // The descriptor at index, now the caller's; -1 when there is none or it was taken.
  int take(std::uint64_t index);

 private:
  std::vector<int> descriptors_;
};

}  // namespace IPC
