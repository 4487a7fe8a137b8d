/*
 * Turns a status into two texts, the origin from its high 16 bits and the code from its low 16.
 * Both are static strings that the caller must not free.
 */
#include "bodyapi/body_status.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace KYXBody {

namespace {
constexpr const char* kUnrecognized = "Unrecognized status code";
}

const char* statusOrigin(kyxBodyStatus status) {
  static constexpr std::array<const char*, 4> kOrigins{"KYXBody", "BodyTracking", "LipSync", "HandTracking"};
  // 0x20003 gives 2, LipSync. A negative status stays negative here and fails the range test.
  const int32_t origin = static_cast<int32_t>(status) >> 16;
  return origin >= 0 && origin < static_cast<int32_t>(kOrigins.size()) ? kOrigins[static_cast<size_t>(origin)]
                                                                         : kUnrecognized;
}

const char* statusDescription(kyxBodyStatus status) {
  static constexpr std::array<const char*, 9> kCodes{
      "Operation successful",
      "An unknown error has occurred",
      "Unable to create a context",
      "Invalid parameter",
      "The DLL or shared library could not be found",
      "Mismatched versions between header and libs",
      "Undefined function",
      "Unable to destroy a context",
      "Functions are not initialized",
  };
  // The origin is masked off, so 0x10003 and plain 3 both read as Invalid parameter.
  const uint32_t code = status & 0xFFFFu;
  return code < kCodes.size() ? kCodes[code] : kUnrecognized;
}

}  // namespace KYXBody
