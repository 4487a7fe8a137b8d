#pragma once

#include <initializer_list>
#include <memory>
#include <string_view>

#include "constraints/constraint_json.h"

// Builders of the constraint solver's JSON Schemas. Each takes the document being
// built, a parent value inside it and a pointer below the parent; missing path
// elements are created and existing content stays.
namespace constraints {

JsonValue& addObjectProperty(JsonDocument& document, JsonValue& parent, std::string_view pointer);
JsonValue& addNumberProperty(JsonDocument& document, JsonValue& parent, std::string_view pointer);
JsonValue& addIntegerProperty(JsonDocument& document, JsonValue& parent, std::string_view pointer);
JsonValue& addBooleanProperty(JsonDocument& document, JsonValue& parent, std::string_view pointer);
JsonValue& addVector3Property(JsonDocument& document, JsonValue& parent, std::string_view pointer);
JsonValue& addQuaternionProperty(JsonDocument& document, JsonValue& parent, std::string_view pointer);
JsonValue& addArrayOfRefProperty(JsonDocument& document, JsonValue& parent, std::string_view pointer,
                                 std::string_view fileName);
JsonValue& addArrayOfObjectsProperty(JsonDocument& document, JsonValue& parent, std::string_view pointer);
void setRequired(JsonDocument& document, JsonValue& parent, std::string_view pointer,
                 std::initializer_list<std::string_view> names);

// Starts a constraint type's schema: an object whose "Type" string is required.
void makeConstraintTypeSchema(JsonDocument& document);

// The compiled schema of a versioned document: a required integer "Version" and an
// array member whose items are the schema the provider answers for fileName.
std::unique_ptr<const SchemaDocument> compileVersionedArraySchema(std::string_view arrayPointer,
                                                                  std::string_view fileName,
                                                                  RemoteSchemaProvider& provider);

// Compiles a built schema document for the rest of the process.
std::unique_ptr<const SchemaDocument> compileSchema(const JsonDocument& document,
                                                    RemoteSchemaProvider* provider = nullptr);

// A remote provider that answers one file name with one compiled schema.
class SingleSchemaProvider final : public RemoteSchemaProvider {
 public:
  using Getter = const SchemaDocument& (*)();
  SingleSchemaProvider(const char* fileName, Getter getter) : fileName_(fileName), getter_(getter) {}
  const SchemaDocument* GetRemoteDocument(const char* uri, rapidjson::SizeType length) override;

 private:
  const char* fileName_;
  Getter getter_;
};

}  // namespace constraints
