#include "zorv/reply_string.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace zorv {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The range the byte after a lead byte must fall in, and how many continuation bytes
// follow; none for a byte that cannot start a sequence.
struct Lead {
  int continuations;
  unsigned char low;
  unsigned char high;
};

Lead leadOf(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {1, 0x80, 0xBF};
  if (byte == 0xE0) return {2, 0xA0, 0xBF};
  if (byte == 0xED) return {2, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {2, 0x80, 0xBF};
  if (byte == 0xF0) return {3, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {3, 0x80, 0xBF};
  if (byte == 0xF4) return {3, 0x80, 0x8F};
  return {0, 0, 0};
}

void append(std::u16string& out, char32_t code) {
  if (code < 0x10000) {
    out.push_back(static_cast<char16_t>(code));
    return;
  }
  code -= 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    unsigned char byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      out.push_back(byte);
      ++at;
      continue;
    }
    Lead lead = leadOf(byte);
    char32_t code = byte & (0x3F >> lead.continuations);
    std::size_t next = at + 1;
    bool whole = lead.continuations > 0;
    for (int i = 0; whole && i < lead.continuations; ++i, ++next) {
      if (next >= text.size()) {
        whole = false;
        break;
      }
      unsigned char follow = static_cast<unsigned char>(text[next]);
      unsigned char low = i == 0 ? lead.low : 0x80, high = i == 0 ? lead.high : 0xBF;
      if (follow < low || follow > high) {
        whole = false;
        break;
      }
      code = (code << 6) | (follow & 0x3F);
    }
    if (whole) {
      append(out, code);
    } else {
      out.push_back(kReplacement);  // the lead and the valid continuations after it
    }
    at = next;
  }
  return out;
}

std::uint16_t* allocateReplyString(std::size_t units) {
  if (units > (std::numeric_limits<std::uint32_t>::max() / 2) - 1) return nullptr;
  auto* block = static_cast<std::uint8_t*>(std::malloc(sizeof(std::uint32_t) + (units + 1) * sizeof(std::uint16_t)));
  if (!block) return nullptr;
  std::uint32_t bytes = static_cast<std::uint32_t>(units * sizeof(std::uint16_t));
  std::memcpy(block, &bytes, sizeof(bytes));
  auto* string = reinterpret_cast<std::uint16_t*>(block + sizeof(std::uint32_t));
  string[units] = 0;
  return string;
}

void freeReplyString(std::uint16_t* string) {
  if (string) std::free(reinterpret_cast<std::uint8_t*>(string) - sizeof(std::uint32_t));
}

}  // namespace zorv
