/*
 * Parses text with jansson and turns the definitions under its root into types, one at a time:
 * each structure is read and its type created before the next entry is looked at. The object form
 * stops at the first entry that fails, while the array form passes over unusable definitions and
 * stops only at an element that is not an object. In both forms the types created up to that point
 * are returned.
 */
#include "core/dyno/jansson_json_reader.h"

#include "core/jansson_allocator.h"
#include "core/dyno/field_keys.h"
#include "core/dyno/json_defaults.h"
#include "core/dyno/json_structure.h"
#include "core/dyno/json_support.h"
#include "core/dyno/log.h"
#include "core/dyno/type_table.h"

namespace dyno {
namespace {

// Rejects duplicate keys and ignores what follows the root value.
constexpr std::size_t kParseFlags = JSON_REJECT_DUPLICATES | JSON_DISABLE_EOF_CHECK;

// Room for the types of a document of n entries, so that reading grows no table.
void reserveFor(std::size_t entries) {
  reserveTypes(entries);
  names().reserve(5 * entries);
  reserveFieldKeys(4 * entries);
}

// Reads one structure and creates its type; false when either failed.
bool createFrom(const json_t* fields, NameId name, std::vector<TypeID>& created) {
  if (name == kNoId) return false;
  // The number passed is the one the next type will take, so no other type may be created between
  // this call and createType.
  auto structure = json::readStructure(fields, name, typeIdAt(typeCount()));
  if (!structure) return false;
  const Type* type = json::createType(std::move(*structure));
  if (type == nullptr) return false;
  created.push_back(type->number());
  return true;
}

}  // namespace

std::unique_ptr<JsonReader> createJsonReader(const char* text, std::size_t length) {
  jansson_allocator::Scope scope;
  json_error_t error{};
  json_t* root = json_loadb(text, length, kParseFlags, &error);
  if (root == nullptr || error.text[0] != '\0') {
    DYNO_LOG(logger::Level::Critical, "Json", 163, "Json Parse Error on line %d, col %d - %s",
             error.line, error.column, error.text);
    // json_decref accepts null, so this serves both a failed parse and a root that came with an
    // error text.
    json_decref(root);
    root = nullptr;
  }
  return std::make_unique<JanssonJsonReader>(root);
}

JanssonJsonReader::~JanssonJsonReader() {
  jansson_allocator::Scope scope;
  json_decref(root_);
}

std::vector<TypeID> JanssonJsonReader::read() {
  if (root_ == nullptr) return {};
  // Without JSON_DECODE_ANY jansson accepts only an object or an array as the root, so a root that
  // is not an object is an array.
  return json_is_object(root_) ? readRootObject() : readRootArray();
}

std::vector<TypeID> JanssonJsonReader::readRootObject() {
  std::vector<TypeID> created;
  reserveFor(json_object_size(root_));
  for (void* it = json_object_iter(root_); it != nullptr; it = json_object_iter_next(root_, it)) {
    const char* key = json_object_iter_key(it);
    const json_t* fields = json_object_iter_value(it);
    const NameId name = json::internCut({key, json_object_iter_key_len(it)});
    // The raw key stands in for the name in the messages when no id was given; createFrom then
    // refuses the entry and the loop ends.
    const char* printedName = name == kNoId ? key : json::nameText(name);
    if (!json_is_object(fields)) {
      DYNO_LOG(logger::Level::Critical, "Json", 1017,
               "JSONSchema must be an object - found %d instead for key %s\nAborting parse",
               json::kindOf(fields), printedName);
      break;
    }
    if (!createFrom(fields, name, created)) {
      DYNO_LOG(logger::Level::Critical, "Json", 1026, "Invalid JSON for type definition with name %s",
               printedName);
      break;
    }
  }
  return created;
}

std::vector<TypeID> JanssonJsonReader::readRootArray() {
  std::vector<TypeID> created;
  reserveFor(json_array_size(root_));
  for (std::size_t i = 0; i < json_array_size(root_); ++i) {
    const json_t* element = json_array_get(root_, i);
    if (!json_is_object(element)) {
      DYNO_LOG(logger::Level::Critical, "Json", 1075,
               "JSONSchema must be an object - found %d instead at index %d\nAborting parse",
               json::kindOf(element), static_cast<int>(i));
      break;
    }
    const json_t* name = json_object_get(element, "name");
    const json_t* fields = json_object_get(element, "fields");
    // The checks come before intern, so a rejected element adds no name. A missing "name" is a
    // null pointer, which json_is_string answers with false.
    if (!json_is_string(name) || json_string_length(name) > NameRegistry::kMaxNameLength ||
        fields == nullptr)
      continue;
    // A failure here does not end the loop, so the result can hold fewer numbers than the array
    // has elements.
    createFrom(fields, names().intern(json::stringOf(name)), created);
  }
  return created;
}

void JanssonJsonReader::readValue(const Type& type, const RawBlob& value) {
  // json_is_object is false for null, so a reader without a document leaves the value untouched.
  if (json_is_object(root_)) json::readObjectByFieldNames(root_, type, value.data);
}

}  // namespace dyno
