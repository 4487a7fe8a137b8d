#include "core/dyno/json_structure.h"

#include <algorithm>
#include <cstring>

#include "core/dyno/json_support.h"
#include "core/dyno/log.h"
#include "core/dyno/type_table.h"

namespace dyno::json {
namespace {

constexpr const char* kMissingNameText = "MISSING_NAME";
constexpr const char* kInvalidNameText = "INVALID_NAME";

// A field of the array form: an object with "name", "offset" and the explicit members.
FieldParseResult readArrayFormField(const json_t* element, const char*& printedName,
                                    std::vector<PendingField>& fields) {
  const json_t* name = json_object_get(element, "name");
  if (name == nullptr) {
    printedName = kMissingNameText;
    return fieldStatus(kMissingName);
  }
  if (!json_is_string(name)) {
    printedName = kInvalidNameText;
    return fieldStatus(kNameNotString);
  }
  printedName = json_string_value(name);
  const NameId nameId = internCut(stringOf(name));
  const json_t* offset = json_object_get(element, "offset");
  if (!json_is_integer(offset)) return fieldStatus(kMissingOffset);
  const json_int_t at = json_integer_value(offset);
  if (nameId == kNoId || at < 0 || at > static_cast<json_int_t>(kMaxExtent))
    return fieldStatus(kBeyond16Bits);
  return readExplicitField(element, nameId, printedName, static_cast<std::uint16_t>(at), fields);
}

// Places the field that was just added; false when the structure would cover more
// than 65535 bytes.
bool place(TypeDescription& structure, std::size_t& end, const FieldParseResult& field) {
  structure.alignment = std::max(structure.alignment, field.alignment);
  std::size_t offset = end;
  if (field.explicitOffset) {
    offset = *field.explicitOffset;
  } else if (field.alignment != 0) {
    offset = (end + field.alignment - 1) / field.alignment * field.alignment;
  }
  const std::size_t newEnd = std::max(end, offset + field.extent);
  // The structure's stride, its end rounded up to its alignment, must fit 16 bits too.
  if (strideOf(newEnd, structure.alignment) > kMaxExtent) return false;
  structure.offsets.push_back(static_cast<std::uint16_t>(offset));
  end = newEnd;
  return true;
}

void fillDefault(TypeDescription& structure) {
  structure.defaultValue = Blob(structure.size, structure.number);
  std::byte* bytes = structure.defaultValue.data();
  for (std::size_t i = 0; i < structure.fields.size(); ++i) {
    const PendingField& field = structure.fields[i];
    std::byte* start = bytes + structure.offsets[i];
    if (field.defaultValue) {
      std::memcpy(start, field.defaultValue->data(), field.extent);
      continue;
    }
    const Type& type = getType(field.fieldType);
    if (!type.defaultValue()) continue;
    for (std::size_t element = 0; element < field.count; ++element)
      std::memcpy(start + element * type.stride(), type.defaultValue()->data(), type.size());
  }
}

}  // namespace

std::optional<TypeDescription> readStructure(const json_t* fields, NameId name, TypeID number) {
  TypeDescription structure;
  structure.number = number;
  structure.nameId = name;
  std::size_t end = 0;

  // Places a field that was read; false when it fails the structure.
  auto add = [&](const json_t* printedValue, const char* printedName, FieldParseResult field) {
    if (!isFatal(field.status) && !isSkipped(field.status) && !place(structure, end, field)) {
      structure.fields.pop_back();
      field.status = kBeyond16Bits;
    }
    if (isFatal(field.status)) {
      DYNO_LOG(logger::Level::Critical, "Json", 856,
               "Jannson parse error (code: %d, type: %d) found attempting to parse schema for field "
               "%s on type %s (typeId: %d)",
               field.status, kindOf(printedValue), printedName, nameText(name), indexOf(number));
      return false;
    }
    if (field.status != kFieldRead) {
      DYNO_LOG(logger::Level::Warn, "Json", 847,
               "Jannson warning (code: %d, type: %d) detected while parsing field %s on type %s "
               "(typeId: %d)",
               field.status, kindOf(printedValue), printedName, nameText(name), indexOf(number));
    }
    return true;
  };

  if (json_is_array(fields)) {
    for (std::size_t i = 0; i < json_array_size(fields); ++i) {
      const json_t* element = json_array_get(fields, i);
      const char* printedName = nullptr;
      auto field = readArrayFormField(element, printedName, structure.fields);
      if (!add(element, printedName, field)) return std::nullopt;
    }
  } else if (json_is_object(fields)) {
    auto* members = const_cast<json_t*>(fields);
    for (void* it = json_object_iter(members); it != nullptr; it = json_object_iter_next(members, it)) {
      const char* key = json_object_iter_key(it);
      const json_t* value = json_object_iter_value(it);
      const NameId fieldName = internCut({key, json_object_iter_key_len(it)});
      auto field = fieldName == kNoId ? fieldStatus(kBeyond16Bits)
                                      : readMemberField(value, fieldName, key, structure.fields);
      if (!add(value, key, field)) return std::nullopt;
    }
  }
  structure.size = static_cast<std::uint16_t>(end);
  fillDefault(structure);
  return structure;
}

Type* createType(TypeDescription&& description) {
  Layout layout;
  for (std::size_t i = 0; i < description.fields.size(); ++i) {
    const PendingField& field = description.fields[i];
    layout.add(FieldDescriptor{field.fieldKey, field.fieldType, description.number, field.count},
               description.offsets[i], field.extent);
  }
  return addType(Type(description.number, description.nameId, description.size,
                      description.alignment, std::move(description.defaultValue), std::move(layout)));
}

}  // namespace dyno::json
