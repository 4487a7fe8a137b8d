// Specification replies as the HTTP layer hands the body over to the specification
// task: the first byte's low three bits name the graph service (0 to 7: the five
// graphs, the invalid graph 0 and two beyond the last), the rest is the reply text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "logger/logger.h"
#include "loading/specification/specification_response.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    logger::start();
    logger::setSink([](logger::Level, const char*, const char*, std::int32_t) {});
    return true;
  }();
  (void)quiet;
  if (size == 0) return 0;
  // The service names of a deployment: the graph-4 fetch key and the graph-5 root member.
  static const asset::specification::ServiceNames names{"fetch_user", "avatar_root"};
  asset::specification::ResponseValues values;
  (void)asset::specification::parseSpecification(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1),
                                                 values, data[0] & 7u, names);
  return 0;
}
