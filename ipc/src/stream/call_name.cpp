#include "stream/call_name.h"

#include <algorithm>
#include <cstring>

namespace IPC {

CallName::CallName(std::string_view name) {
  length = static_cast<std::int32_t>(std::min<std::size_t>(name.size(), kMaxLength));
  std::memcpy(text, name.data(), static_cast<std::size_t>(length));
  text[length] = '\0';
}

std::size_t CallNameHash::operator()(const CallName& name) const {
  std::uint64_t hash = 0;
  std::int32_t at = 0;
  for (; at + 4 <= name.length; at += 4) {
    std::uint32_t word = 0;
    std::memcpy(&word, name.text + at, sizeof(word));
    hash = hash * 37 + word;
  }
  for (; at < name.length; ++at) hash = hash * 37 + static_cast<unsigned char>(name.text[at]);
  return static_cast<std::size_t>(hash);
}

}  // namespace IPC
