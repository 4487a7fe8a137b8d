/*
 * Converts values and creates owned ones by relying on the type's record for the size, number,
 * default bytes and conversion.
 */
#include "core/dyno/value.h"

#include "core/dyno/type_table.h"

namespace dyno {

bool Value::convertTo(const Value& destination) const {
  getType(typeId).convertValue(blob, destination.blob, destination.typeId);
  return true;
}

Blob Value::makeDefault(const Type& type) {
  Blob value(type.size(), type.number());
  type.writeDefault(value.data());
  return value;
}

Blob makeValue(const Type& type) { return Blob(type.size(), type.number()); }

}  // namespace dyno
