/*
 * Fills value memory from JSON. readDefault chooses a conversion by the kind of the JSON value,
 * and objects go through readObjectByFieldNames, which calls readDefault again for each member it
 * can match. Scalars and objects are read into element 0 and copied onward, while arrays and
 * strings fill from the front and leave the remaining elements to the type's default. A JSON null
 * is logged and writes nothing.
 */
#include "core/dyno/json_defaults.h"

#include <algorithm>

#include "core/dyno/field_keys.h"
#include "core/dyno/json_support.h"
#include "core/dyno/log.h"
#include "core/dyno/type_table.h"

namespace dyno::json {
namespace {

// Converts one native value of a primitive into element 0, then copies it onward.
template <typename T>
void readScalar(T value, TypeID source, std::byte* data, const Type& type, std::uint16_t count) {
  // The source primitive does the conversion: an integer 3 for four Float elements is converted
  // once from Int64 and then replicated three times.
  getType(source).convertValue({reinterpret_cast<std::byte*>(&value), sizeof value, source},
                               {data, type.size(), type.number()}, type.number());
  type.replicateFirst(arrayOf(data, type, count), count);
}

void readString(const json_t* value, std::byte* data, const Type& type, std::uint16_t count) {
  // For "abc" and a count of 8, taken is 4 with the terminating zero, and elements 4 to 7 come
  // from the default. With a count of 3 the zero is dropped without a message; with a count of 2
  // the text is cut and logged.
  const std::string_view text = stringOf(value);
  // The terminating zero is part of the string while there is room for it.
  const auto taken = static_cast<std::uint16_t>(text.size() < count ? text.size() + 1 : count);
  auto* characters = reinterpret_cast<std::byte*>(const_cast<char*>(text.data()));
  // Reading one byte past the text's size stays within its storage, because jansson ends its
  // strings with a zero.
  getType(TypeID::Char).convertArray(arrayOf(characters, getType(TypeID::Char), taken),
                                     arrayOf(data, type, count), type.number(), taken);
  if (taken < count) type.fillFromDefault(arrayOf(data, type, count), taken, count, type.size(), type.stride());
  if (text.size() > count) {
    DYNO_LOG(logger::Level::Critical, "Json", 1279, "JSON string overflow (%d > %d) for string %s",
             static_cast<int>(text.size()), count, text.data());
  }
}

}  // namespace

void readDefault(const json_t* value, std::byte* data, const Type& type, std::uint16_t count) {
  // Without elements there is no element 0 to read into or copy from.
  if (count == 0) return;
  switch (json_typeof(value)) {
    case JSON_OBJECT:
      readObjectByFieldNames(value, type, data);
      type.replicateFirst(arrayOf(data, type, count), count);
      return;
    case JSON_ARRAY: {
      const auto available = json_array_size(value);
      const auto read = static_cast<std::uint16_t>(std::min<std::size_t>(available, count));
      // Each entry is read as a single element, so a nested array gives only its first entry:
      // [[7,8],9] fills two elements with 7 and 9. Entries beyond count are ignored.
      for (std::uint16_t i = 0; i < read; ++i)
        readDefault(json_array_get(value, i), data + std::size_t{i} * type.stride(), type, 1);
      if (read < count)
        type.fillFromDefault(arrayOf(data, type, count), read, count, type.size(), type.stride());
      return;
    }
    case JSON_STRING:
      readString(value, data, type, count);
      return;
    case JSON_INTEGER:
      readScalar(static_cast<std::int64_t>(json_integer_value(value)), TypeID::Int64, data, type, count);
      return;
    case JSON_REAL:
      readScalar(json_real_value(value), TypeID::Double, data, type, count);
      return;
    case JSON_TRUE:
    case JSON_FALSE:
      readScalar(static_cast<std::uint8_t>(json_is_true(value) ? 1 : 0), TypeID::Bool, data, type, count);
      return;
    case JSON_NULL:
      DYNO_LOG(logger::Level::Critical, "Json", 1285, "Unsupported JSON node type %d", kindOf(value));
      return;
  }
}

void readObjectByFieldNames(const json_t* object, const Type& type, std::byte* data) {
  auto* members = const_cast<json_t*>(object);
  for (void* it = json_object_iter(members); it != nullptr; it = json_object_iter_next(members, it)) {
    const char* key = json_object_iter_key(it);
    const json_t* member = json_object_iter_value(it);
    const NameId name = internCut({key, json_object_iter_key_len(it)});
    // The lookup never creates a key. An unknown name and a field of some other structure get
    // different warnings, and in both cases the remaining members are still read.
    const auto fieldKey = name == kNoId ? std::nullopt : findFieldKey(name);
    if (!fieldKey) {
      DYNO_LOG(logger::Level::Warn, "Json", 1328, "%s is not a recognized field name", key);
      continue;
    }
    const FieldInfo* field = type.layout().find(*fieldKey);
    if (field == nullptr) {
      DYNO_LOG(logger::Level::Warn, "Json", 1331, "%s is not a field on %s", key, type.name());
      continue;
    }
    // The offset is relative to the value that holds the field, so nested objects work by passing
    // the field's own address down as the new start.
    readDefault(member, data + field->offset, getType(field->fieldType), field->descriptor.count);
  }
}

}  // namespace dyno::json
