#include "web/http_request.h"

#include <algorithm>

#include "cache/compressed_frame.h"

namespace kyxavatar {

std::size_t kyxHttpRequestLocal::write(char* data, std::size_t size, std::size_t count, void* request) {
  const std::size_t length = size * count;
  auto& body = static_cast<kyxHttpRequestLocal*>(request)->body_;
  // As bytes of the body's own type, so the append is one block copy, not a loop of conversions.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
  try {
    body.insert(body.end(), bytes, bytes + length);
  } catch (...) {
    return 0;  // a body that cannot grow fails its transfer
  }
  return length;
}

std::size_t kyxHttpRequestLocal::header(char*, std::size_t size, std::size_t count, void*) { return size * count; }

int kyxHttpRequestLocal::progressed(void* request, long long total, long long received, long long, long long) {
  auto& self = *static_cast<kyxHttpRequestLocal*>(request);
  if (total <= 0) {
    self.progress_ = -1.0f;
    return 0;
  }
  // A declared size is the server's word only: never reserve more than the largest
  // file the runtime decodes.
  const auto wanted = static_cast<std::size_t>(std::min<unsigned long long>(total, kMaxAssetFrameSize));
  if (self.body_.capacity() < wanted) {
    try {
      self.body_.reserve(wanted);
    } catch (...) {
    }
  }
  self.progress_ = static_cast<float>(received) / static_cast<float>(total);
  return 0;
}

std::string UrlWithoutQuery(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

}  // namespace kyxavatar
