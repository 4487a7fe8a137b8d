#include "transport/shared_section.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace IPC {
namespace {

constexpr int kSizeSeals = F_SEAL_SHRINK | F_SEAL_GROW;

}  // namespace

SharedSection::~SharedSection() {
  munmap(base_, size_);
  close(descriptor_);
}

std::unique_ptr<SharedSection> SharedSection::map(int descriptor, std::size_t size) {
  void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
  if (base == MAP_FAILED) {
    close(descriptor);
    return nullptr;
  }
  return std::unique_ptr<SharedSection>(new SharedSection(descriptor, static_cast<std::uint8_t*>(base), size));
}

std::unique_ptr<SharedSection> SharedSection::create(std::size_t size) {
  int descriptor = memfd_create("ZorvIpc rings", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (descriptor < 0) return nullptr;
  if (ftruncate(descriptor, static_cast<off_t>(size)) != 0 || fcntl(descriptor, F_ADD_SEALS, kSizeSeals) != 0) {
    close(descriptor);
    return nullptr;
  }
  return map(descriptor, size);
}

std::unique_ptr<SharedSection> SharedSection::open(int descriptor, std::size_t size) {
  if (descriptor < 0) return nullptr;
  struct stat status {};
  int seals = fcntl(descriptor, F_GET_SEALS);
  if (seals < 0 || (seals & kSizeSeals) != kSizeSeals || fstat(descriptor, &status) != 0 ||
      static_cast<std::size_t>(status.st_size) < size) {
    close(descriptor);
    return nullptr;
  }
  return map(descriptor, size);
}

}  // namespace IPC
