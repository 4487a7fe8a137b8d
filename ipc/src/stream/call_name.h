#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace IPC {

// The name a call is known by: at most 63 bytes, zero-terminated.
struct CallName {
  static constexpr std::int32_t kMaxLength = 63;

  CallName() = default;
  explicit CallName(std::string_view name);  // cut to 63 bytes

  std::string_view view() const { return {text, static_cast<std::size_t>(length)}; }
  bool operator==(const CallName& other) const { return view() == other.view(); }

  std::int32_t length = 0;
  char text[kMaxLength + 1] = {};
};

// h = h * 37 + w over the text's little-endian 32-bit words, then over its last bytes.
struct CallNameHash {
  std::size_t operator()(const CallName& name) const;
};

}  // namespace IPC
