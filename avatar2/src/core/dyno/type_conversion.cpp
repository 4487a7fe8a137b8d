#include <cstring>

#include "core/dyno/log.h"
#include "core/dyno/type.h"
#include "core/dyno/type_table.h"

namespace dyno {

void Type::convertValue(const RawBlob& from, const RawBlob& to, TypeID destination) const {
  if (destination == number_) {
    if (size_ != 0) std::memcpy(to.data, from.data, size_);
    return;
  }
  if (const Conversion* conversion = findConversion(destination)) {
    (*conversion)(from, to);
    return;
  }
  const Type& target = getType(destination);
  DYNO_LOG(logger::Level::Critical, "Type-inl", 166,
           "No conversion found from (%s) to (%s), using type default value", name(), target.name());
  target.writeDefault(to.data);
}

void Type::convertArray(const ArrayView& from, const ArrayView& to, TypeID destination,
                        std::uint16_t count) const {
  if (count == 0) return;
  if (destination == number_) {
    // Both views hold at most 65535 bytes: a longer copy cannot be meant.
    const std::size_t bytes = extentOf(count, stride_, size_);
    if (bytes > kMaxExtent) {
      DYNO_LOG(logger::Level::Critical, "Type-inl", 190,
               "Array of %d %s elements exceeds 65535 bytes, nothing converted", count, name());
      return;
    }
    if (bytes != 0) std::memcpy(to.data, from.data, bytes);
    return;
  }
  const Type& target = getType(destination);
  if (const Conversion* conversion = findConversion(destination)) {
    for (std::size_t i = 0; i < count; ++i) {
      (*conversion)(RawBlob{from.data + i * stride_, size_, number_},
                    RawBlob{to.data + i * target.stride(), target.size(), destination});
    }
    return;
  }
  DYNO_LOG(logger::Level::Critical, "Type-inl", 211,
           "No conversion found from %s[%d] to %s[%d], using default value for all array elements",
           name(), count, target.name(), count);
  for (std::size_t i = 0; i < count; ++i) target.writeDefault(to.data + i * target.stride());
}

}  // namespace dyno
