#pragma once

#include <rapidjson/schema.h>

#include <cstddef>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>

#include "core/json_document.h"

// The JSON layer of the constraint solver: parsing with a located error text, schema
// validation with a readable report, and readers of numbers, vectors and quaternions.
namespace constraints {

using JsonAllocator = avatar::behavior::JsonAllocator;
using JsonDocument = avatar::behavior::JsonDocument;
using JsonValue = avatar::behavior::JsonValue;
using SchemaDocument = rapidjson::GenericSchemaDocument<JsonValue, JsonAllocator>;
using RemoteSchemaProvider = rapidjson::IGenericRemoteSchemaDocumentProvider<SchemaDocument>;

// Parses one document; a leading UTF-8 byte-order mark is skipped. On failure error is
// overwritten with the line, column and RapidJSON's description.
bool parseConstraintSolverJson(const char* text, std::size_t length, JsonDocument& document, std::string& error);

// True when the value satisfies the schema; otherwise false with the violation report.
bool validateAgainstSchema(const SchemaDocument& schema, const JsonValue& value, std::string& error);

// The value at the pointer below value, or null when there is none.
const JsonValue* findJson(const JsonValue& value, std::string_view pointer);

float readFloat(const JsonValue& value, std::string_view pointer, float fallback);
glm::vec3 readVector3(const JsonValue& value, std::string_view pointer, const glm::vec3& fallback);
// Read from "W", "X", "Y", "Z"; a present object fills missing components with 0.
glm::quat readQuaternion(const JsonValue& value, std::string_view pointer, const glm::quat& fallback);
// The 32-bit integer at the pointer, or fallback when there is none.
int readInt(const JsonValue& value, std::string_view pointer, int fallback);
// True when the member is missing or is the literal true.
bool readFlag(const JsonValue& value, std::string_view pointer);
// True only when the member is the literal true.
bool readTrue(const JsonValue& value, std::string_view pointer);
// The string at the pointer, or empty when there is none or it is not a string.
std::string_view readString(const JsonValue& value, std::string_view pointer);

}  // namespace constraints
