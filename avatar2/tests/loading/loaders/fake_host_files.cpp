#include "fake_host_files.h"

loading::loaders::ClientFileCallbacks FakeHostFiles::callbacks() { return {&open, &load, &close, this}; }

kyxAvatar2FileHandle FakeHostFiles::open(void* context, const char* path) {
  auto& self = *static_cast<FakeHostFiles*>(context);
  std::lock_guard guard(self.mutex_);
  self.paths_.push_back(path);
  std::vector<std::uint8_t> bytes;
  if (auto found = self.files_.find(path); found != self.files_.end())
    bytes = found->second;
  else if (!self.empty_.contains(path))
    return 0;
  ++self.opened_;
  kyxAvatar2FileHandle handle = self.next_++;
  self.open_[handle] = std::move(bytes);
  return handle;
}

bool FakeHostFiles::load(void* context, kyxAvatar2FileHandle file, const std::uint8_t** data, std::uint64_t* size) {
  auto& self = *static_cast<FakeHostFiles*>(context);
  std::lock_guard guard(self.mutex_);
  auto found = self.open_.find(file);
  if (found == self.open_.end()) return false;
  *data = found->second.empty() ? nullptr : found->second.data();
  *size = found->second.size();
  return true;
}

void FakeHostFiles::close(void* context, kyxAvatar2FileHandle file) {
  auto& self = *static_cast<FakeHostFiles*>(context);
  std::lock_guard guard(self.mutex_);
  self.open_.erase(file);
}
