#include "web/http_request.h"

#include <algorithm>

namespace kyxavatar {

bool kyxHttpRequestLocal::grant(std::size_t bytes) {
  if (bytes > maxBodyBytes_) {
    refusal_ = BodyRefusal::kTransferLimit;
    return false;
  }
  if (!budget_->grow(granted_, bytes)) {
    refusal_ = BodyRefusal::kSharedBudget;
    return false;
  }
  return true;
}

std::size_t kyxHttpRequestLocal::write(char* data, std::size_t size, std::size_t count, void* request) {
  const std::size_t length = size * count;
  auto& self = *static_cast<kyxHttpRequestLocal*>(request);
  auto& body = self.body_;
  // The bytes come decoded, so a small coded body that unpacks without end stops here too.
  const std::size_t needed = body.size() + length;
  if (!self.grant(needed)) return 0;
  // As bytes of the body's own type, so the append is one block copy, not a loop of conversions.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
  try {
    // Doubling, but a step past half the limit goes to the limit at once: no growth then
    // copies more than half of it, and none follows.
    if (body.capacity() < needed) {
      const std::size_t doubled = std::max(needed, 2 * body.capacity());
      body.reserve(doubled > self.maxBodyBytes_ / 2 ? self.maxBodyBytes_ : doubled);
    }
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
  // A declared size is the server's word only: it is reserved when the budget grants it
  // (the transfer's own limit already refused a larger one), and otherwise the body grows
  // as bytes come.
  const auto wanted = static_cast<std::size_t>(total);
  if (self.body_.capacity() < wanted && wanted <= self.maxBodyBytes_ &&
      self.budget_->grow(self.granted_, wanted)) {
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
