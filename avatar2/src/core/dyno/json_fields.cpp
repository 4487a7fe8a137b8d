/*
 * Turns one JSON value into a pending field and a result holding its extent, alignment and count.
 * The kind of the value decides the type: an object names it explicitly, a string names a type or
 * stands for its own characters, and numbers and booleans select a primitive and become its
 * default. A field is added only after its checks have passed, so a result made by fieldStatus
 * means that nothing was added.
 */
#include "core/dyno/json_fields.h"

#include <cmath>
#include <cstring>

#include "core/dyno/field_keys.h"
#include "core/dyno/json_defaults.h"
#include "core/dyno/json_support.h"
#include "core/dyno/log.h"
#include "core/dyno/numeric_cast.h"
#include "core/dyno/type_table.h"

namespace dyno::json {
namespace {

// The largest finite float, written as a double so that the comparison is made in double
// precision.
constexpr double kFloatMax = 3.4028234663852886e38;

// Adds a plain field of one element of the type, with its own default when given.
FieldParseResult addPlainField(NameId name, const Type& type, std::optional<Blob> defaultValue,
                               std::vector<PendingField>& fields) {
  const FieldKey key = fieldKeyOf(name);
  // Running out of keys is reported with the fatal status, which fails the whole structure and not
  // just this field.
  if (key == kNoId) return fieldStatus(kBeyond16Bits);
  fields.push_back({name, key, type.number(), 1, type.size(), std::move(defaultValue)});
  return {type.size(), type.alignment(), type.size(), 1, std::nullopt, kFieldRead};
}

// A default of one element converted from a native value of a primitive.
template <typename T>
Blob convertedDefault(T value, TypeID source, const Type& type) {
  // The Blob owns its bytes, so the converted default outlives the local value that the source
  // view points at.
  Blob converted(type.size(), type.number());
  getType(source).convertValue({reinterpret_cast<std::byte*>(&value), sizeof value, source},
                               converted.view(), type.number());
  return converted;
}

// Picks the narrowest type that holds the value, unsigned for zero and above: 200 gives Uint8, 300
// gives Uint16, -1 gives Int8 and -129 gives Int16. The field's type thus follows its default, and
// changing 255 to 256 widens the field and can move those behind it.
TypeID integerTypeFor(json_int_t value) {
  if (value >= 0) {
    if (value <= 0xFF) return TypeID::Uint8;
    if (value <= 0xFFFF) return TypeID::Uint16;
    if (value <= 0xFFFFFFFFLL) return TypeID::Uint32;
    return TypeID::Uint64;
  }
  if (value >= -128) return TypeID::Int8;
  if (value >= -32768) return TypeID::Int16;
  if (value >= -2147483648LL) return TypeID::Int32;
  return TypeID::Int64;
}

// The "size" of an explicit field as a count; none when it is below 0 or above 65535.
std::optional<std::uint16_t> countFromSize(const json_t* size) {
  std::int64_t count;
  if (json_is_integer(size)) {
    count = json_integer_value(size);
  } else {
    const double real = json_real_value(size);
    // NaN has no integer value, so it is turned away before the cast.
    if (std::isnan(real)) return std::nullopt;
    count = numericCast<std::int32_t>(real);
  }
  // The range is tested in 64 bits before narrowing, since 65536 would otherwise become 0.
  if (count < 0 || count > static_cast<std::int64_t>(kMaxExtent)) return std::nullopt;
  return static_cast<std::uint16_t>(count);
}

FieldParseResult readStringField(const json_t* value, NameId name, const char* printedName,
                                 std::vector<PendingField>& fields) {
  const std::string_view text = stringOf(value);
  std::optional<NameEntry> known;
  // Text longer than a name can be is never a type name, so it goes straight to the literal path.
  if (text.size() <= NameRegistry::kMaxNameLength) known = names().find(text.data(), text.size());
  if (known) {
    if (const Type* type = typeOfName(known->id)) return addPlainField(name, *type, std::nullopt, fields);
  }
  if (text.size() > kMaxExtent) return fieldStatus(kBeyond16Bits);
  const FieldKey key = fieldKeyOf(name);
  if (key == kNoId) return fieldStatus(kBeyond16Bits);

  const auto length = static_cast<std::uint16_t>(text.size());
  // The literal is kept without a terminating zero: "abc" becomes three Char elements. An empty
  // string gives a field with no elements, and the copy is skipped.
  Blob literal(length, TypeID::Char);
  if (length != 0) std::memcpy(literal.data(), text.data(), length);
  fields.push_back({name, key, TypeID::Char, length, length, std::move(literal)});
  FieldParseResult result{length, 1, 1, length, std::nullopt, kFieldRead};
  // The text is a registered name, for example that of another field, but not of a type. The field
  // has been added all the same, and the status is only a warning.
  if (known) {
    DYNO_LOG(logger::Level::Warn, "Json", 512,
             "Found name %s for field %s but no matching type found - treating as short-hand "
             "string literal.\nConsider converting to explicit typing for this field",
             known->name, printedName);
    result.status = kNameAsLiteral;
  }
  return result;
}

}  // namespace

FieldParseResult readExplicitField(const json_t* object, NameId name, const char* printedName,
                                   std::optional<std::uint16_t> offset,
                                   std::vector<PendingField>& fields) {
  const FieldKey key = fieldKeyOf(name);
  if (key == kNoId) return fieldStatus(kBeyond16Bits);
  const json_t* typeName = json_object_get(object, "type");
  if (!json_is_string(typeName)) return fieldStatus(kMissingType);
  const NameId typeNameId = internCut(stringOf(typeName));
  const Type* found = typeNameId == kNoId ? nullptr : typeOfName(typeNameId);
  // A missing or unknown type skips this one field, while the range failures in this function fail
  // the structure.
  if (found == nullptr) return fieldStatus(kUnknownType);
  const Type& type = *found;

  const json_t* initial = json_object_get(object, "default");
  // Without a usable "size" the default sets the count: "abc" gives 3, [1,2] gives 2, and other
  // defaults or none give 1. A string counted this way fills its elements exactly, so no
  // terminating zero is stored.
  std::size_t count = 1;
  if (json_is_string(initial)) count = json_string_length(initial);
  if (json_is_array(initial)) count = json_array_size(initial);

  if (const json_t* size = json_object_get(object, "size")) {
    if (json_is_number(size)) {
      const auto sized = countFromSize(size);
      if (!sized) return fieldStatus(kBeyond16Bits);
      // A differing "size" wins over the array. A size of 4 with [1,2] warns and keeps 4, and
      // readDefault fills the last two elements from the type's default; a size of 1 drops the
      // second entry.
      if (json_is_array(initial) && json_array_size(initial) != *sized) {
        DYNO_LOG(logger::Level::Warn, "Json", 628,
                 "For field %s: length mismatch between value for key %s(%d) and default value "
                 "array (%d)",
                 printedName, "size", *sized, static_cast<int>(json_array_size(initial)));
      }
      count = *sized;
    } else {
      DYNO_LOG(logger::Level::Warn, "Json", 609, "%.*s value for field %s was not a number, ignoring",
               4, "size", printedName);
    }
  }
  const std::size_t extent = extentOf(count, type.stride(), type.size());
  // Both values are tested before they are narrowed to 16 bits, because a default string or array
  // can be longer than that.
  if (count > kMaxExtent || extent > kMaxExtent) return fieldStatus(kBeyond16Bits);

  const auto elements = static_cast<std::uint16_t>(count);
  std::optional<Blob> own;
  if (initial != nullptr && elements != 0) {
    // The Blob covers the whole extent and starts zero-filled, so bytes that readDefault does not
    // write stay zero, as with a default of null.
    own.emplace(static_cast<std::uint16_t>(extent), type.number());
    readDefault(initial, own->data(), type, elements);
  }
  fields.push_back({name, key, type.number(), elements, static_cast<std::uint16_t>(extent), std::move(own)});
  // The offset is not applied here; it is handed back unchanged for the caller.
  return {static_cast<std::uint16_t>(extent), type.alignment(), type.size(), elements, offset, kFieldRead};
}

FieldParseResult readMemberField(const json_t* value, NameId name, const char* printedName,
                                 std::vector<PendingField>& fields) {
  switch (json_typeof(value)) {
    case JSON_OBJECT:
      // Members of the object form are passed on without an explicit offset.
      return readExplicitField(value, name, printedName, std::nullopt, fields);
    case JSON_STRING:
      return readStringField(value, name, printedName, fields);
    case JSON_INTEGER: {
      const auto integer = static_cast<std::int64_t>(json_integer_value(value));
      const Type& type = getType(integerTypeFor(integer));
      return addPlainField(name, type, convertedDefault(integer, TypeID::Int64, type), fields);
    }
    case JSON_REAL: {
      const double real = json_real_value(value);
      // NaN fails the <= comparison, so without its own test it would become a Double. A value of
      // 0.1 gives Float, and 1e39 gives Double.
      const Type& type = getType(std::isnan(real) || std::fabs(real) <= kFloatMax ? TypeID::Float
                                                                                  : TypeID::Double);
      return addPlainField(name, type, convertedDefault(real, TypeID::Double, type), fields);
    }
    case JSON_TRUE:
    case JSON_FALSE: {
      const Type& type = getType(TypeID::Bool);
      const std::uint8_t truth = json_is_true(value) ? 1 : 0;
      return addPlainField(name, type, convertedDefault(truth, TypeID::Bool, type), fields);
    }
    case JSON_ARRAY:
    case JSON_NULL:
      break;
  }
  // An array or null does not say what its elements are, so it fails the structure; an array
  // default has to be given in the explicit form with a "type".
  return fieldStatus(kUnsupportedValue);
}

}  // namespace dyno::json
