/*
 * Builds JSON Schema documents piece by piece through JSON pointers and compiles them for
 * validation. The property functions create the value at a pointer relative to a given parent,
 * make it an object and set its type, so nested schemas come from calling them on the schema
 * returned by an earlier call. Compilation comes last, and references to other schema files are
 * answered by a provider during it.
 */
#include "constraints/schema_builders.h"

#include <rapidjson/pointer.h>

#include <cstring>
#include <string>

#include "core/memory/allocator.h"
#include "platform/sanitizers.h"

#if KYX_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace constraints {
namespace {

// A compiled schema keeps its long property names in blocks that only RapidJSON's
// packed pointers (flags in the top bits) point at, which a leak checker cannot follow:
// the blocks of a schema kept to the process's end are made known to it as kept.
struct KeptForTheProcess {
#if KYX_ADDRESS_SANITIZER
  // Leak tracking is off for this thread's allocations while the object lives.
  __lsan::ScopedDisabler disabler;
#endif
};

using Pointer = rapidjson::GenericPointer<JsonValue, JsonAllocator>;

// Missing steps on the path are created and an existing value is kept. The returned reference
// stays usable only until the object that holds the value gains another member, as RapidJSON may
// then move its members.
JsonValue& createAt(JsonDocument& document, JsonValue& parent, std::string_view pointer) {
  return Pointer(pointer.data(), pointer.size()).Create(parent, document.GetAllocator());
}

// A freshly created value is null and becomes an empty object, while an object already there keeps
// its members.
JsonValue& asObject(JsonValue& value) {
  if (!value.IsObject()) value.SetObject();
  return value;
}

void setType(JsonDocument& document, JsonValue& schema, const char* type) {
  auto& allocator = document.GetAllocator();
  // Refers to the text without copying it, so type must outlive the document; the callers here
  // pass literals.
  JsonValue text(rapidjson::StringRef(type));
  auto found = schema.FindMember("type");
  // AddMember does not look for an existing name, so without this search a repeated call would
  // leave two "type" members.
  if (found != schema.MemberEnd()) {
    found->value = text;
  } else {
    schema.AddMember("type", text, allocator);
  }
}

JsonValue& addTypedProperty(JsonDocument& document, JsonValue& parent, std::string_view pointer, const char* type) {
  JsonValue& schema = asObject(createAt(document, parent, pointer));
  setType(document, schema, type);
  return schema;
}

// For "/properties/P" and the name "X" this sets the type at "/properties/P/properties/X" to
// "number".
JsonValue& addNumbers(JsonDocument& document, JsonValue& parent, std::string_view pointer,
                      std::initializer_list<std::string_view> names) {
  JsonValue& schema = addObjectProperty(document, parent, pointer);
  for (std::string_view name : names) addNumberProperty(document, schema, std::string("/properties/").append(name));
  return schema;
}

}  // namespace

JsonValue& addObjectProperty(JsonDocument& document, JsonValue& parent, std::string_view pointer) {
  return addTypedProperty(document, parent, pointer, "object");
}
JsonValue& addNumberProperty(JsonDocument& document, JsonValue& parent, std::string_view pointer) {
  return addTypedProperty(document, parent, pointer, "number");
}
JsonValue& addIntegerProperty(JsonDocument& document, JsonValue& parent, std::string_view pointer) {
  return addTypedProperty(document, parent, pointer, "integer");
}
JsonValue& addBooleanProperty(JsonDocument& document, JsonValue& parent, std::string_view pointer) {
  return addTypedProperty(document, parent, pointer, "boolean");
}

JsonValue& addVector3Property(JsonDocument& document, JsonValue& parent, std::string_view pointer) {
  return addNumbers(document, parent, pointer, {"X", "Y", "Z"});
}

JsonValue& addQuaternionProperty(JsonDocument& document, JsonValue& parent, std::string_view pointer) {
  return addNumbers(document, parent, pointer, {"W", "X", "Y", "Z"});
}

JsonValue& addArrayOfRefProperty(JsonDocument& document, JsonValue& parent, std::string_view pointer,
                                 std::string_view fileName) {
  JsonValue& schema = addTypedProperty(document, parent, pointer, "array");
  JsonValue& items = asObject(createAt(document, schema, "/items"));
  // The file name is copied into the document, so the caller's text may go away afterwards.
  createAt(document, items, "/$ref")
      .SetString(fileName.data(), static_cast<rapidjson::SizeType>(fileName.size()), document.GetAllocator());
  return schema;
}

// Returns the array's schema, not that of its items; properties of the elements belong under
// "/items/properties".
JsonValue& addArrayOfObjectsProperty(JsonDocument& document, JsonValue& parent, std::string_view pointer) {
  JsonValue& schema = addTypedProperty(document, parent, pointer, "array");
  addObjectProperty(document, schema, "/items");
  return schema;
}

void setRequired(JsonDocument& document, JsonValue& parent, std::string_view pointer,
                 std::initializer_list<std::string_view> names) {
  JsonValue& required = createAt(document, parent, pointer);
  // Must be an array before the loop: on an object, the "-" token would name a member instead of
  // appending an element.
  if (!required.IsArray()) required.SetArray();
  // For "/required" this is "/required/-", so the name "Type" gives ["Type"]. A repeated call
  // appends the names again.
  const std::string append = std::string(pointer).append("/-");
  for (std::string_view name : names)
    createAt(document, parent, append)
        .SetString(name.data(), static_cast<rapidjson::SizeType>(name.size()), document.GetAllocator());
}

// Discards whatever the document held, so it has to run before a constraint type adds its own
// properties.
void makeConstraintTypeSchema(JsonDocument& document) {
  document.SetObject();
  addObjectProperty(document, document, "");
  addTypedProperty(document, document, "/properties/Type", "string");
  setRequired(document, document, "/required", {"Type"});
}

std::unique_ptr<const SchemaDocument> compileSchema(const JsonDocument& document, RemoteSchemaProvider* provider) {
  // Compiled schemas live until the process ends, outside the leak accounting.
  mem::UntrackedScope untracked;
  // A named object, so that it lasts through the compilation in the return statement; a temporary
  // would end at once.
  [[maybe_unused]] KeptForTheProcess kept;
  return std::make_unique<const SchemaDocument>(document, provider);
}

// Describes an object with a required integer "Version" and an array at arrayPointer whose
// elements follow the schema called fileName. The local document may be destroyed on return
// because a compiled schema no longer needs its source.
std::unique_ptr<const SchemaDocument> compileVersionedArraySchema(std::string_view arrayPointer,
                                                                  std::string_view fileName,
                                                                  RemoteSchemaProvider& provider) {
  JsonDocument document;
  document.SetObject();
  addObjectProperty(document, document, "");
  addIntegerProperty(document, document, "/properties/Version");
  addArrayOfRefProperty(document, document, arrayPointer, fileName);
  setRequired(document, document, "/required", {"Version"});
  return compileSchema(document, &provider);
}

// Answers just the one name it was made for, so that name must equal the text written under
// "$ref". The getter is called on a match, and its result must outlive the call because its
// address is handed out.
const SchemaDocument* SingleSchemaProvider::GetRemoteDocument(const char* uri, rapidjson::SizeType) {
  // The length RapidJSON passes is one short; the reference text is zero-terminated.
  return std::strcmp(uri, fileName_) == 0 ? &getter_() : nullptr;
}

}  // namespace constraints
