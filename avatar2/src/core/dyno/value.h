#pragma once

#include "core/dyno/blob.h"
#include "core/dyno/raw_blob.h"
#include "core/dyno/type.h"

namespace dyno {

// A view of a value with the number of the type it is read as.
struct Value {
  RawBlob blob;
  TypeID typeId = TypeID::None;

  // Converts this value into the destination as the source type's convertValue does.
  bool convertTo(const Value& destination) const;
  // An owned value of the type holding its default bytes (zeroes without a default).
  static Blob makeDefault(const Type& type);
};

// An owned value of the type's size and number, all zero.
Blob makeValue(const Type& type);

}  // namespace dyno
