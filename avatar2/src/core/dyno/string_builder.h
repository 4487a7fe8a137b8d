#pragma once

#include <cstdint>
#include <memory>
#include <ostream>

#include "core/dyno/ids.h"
#include "core/dyno/raw_blob.h"

namespace dyno {

// Writes values of one type as text.
class IStringBuilder {
 public:
  virtual void write(std::ostream& out, const RawBlob& value) const = 0;
  virtual void writeArray(std::ostream& out, const RawBlob& value, std::uint16_t count) const = 0;
  virtual ~IStringBuilder() = default;
};

// Enters the builder for the type unless the type has one already; answers whether
// it was entered (a builder that was not is destroyed here).
bool registerStringBuilder(TypeID type, std::unique_ptr<IStringBuilder> builder);
// The builder registered for the type, or null.
const IStringBuilder* stringBuilderOf(TypeID type);

}  // namespace dyno
