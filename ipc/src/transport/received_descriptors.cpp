#include "transport/received_descriptors.h"

#include <unistd.h>

namespace IPC {

ReceivedDescriptors::~ReceivedDescriptors() {
  for (int descriptor : descriptors_) {
    if (descriptor >= 0) close(descriptor);
  }
}

int ReceivedDescriptors::take(std::uint64_t index) {
  if (index >= descriptors_.size()) return -1;
  int descriptor = descriptors_[index];
  descriptors_[index] = -1;
  return descriptor;
}

}  // namespace IPC
