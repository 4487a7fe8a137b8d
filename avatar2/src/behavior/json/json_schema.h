#pragma once

#include <string>
#include <string_view>

#include <rapidjson/schema.h>

#include "core/json_document.h"

namespace avatar::behavior {

using JsonSchemaDocument = rapidjson::GenericSchemaDocument<JsonValue, JsonAllocator>;

// Resolves the references between the built-in schemas: "node.schema" and
// "nodeStateMachine.schema"; any other one accepts everything, after a message.
class BehaviorSystemSchemaProvider : public rapidjson::IGenericRemoteSchemaDocumentProvider<JsonSchemaDocument> {
 public:
  const JsonSchemaDocument* GetRemoteDocument(const char* uri, rapidjson::SizeType length) override;
};

// The compiled schema of behaviour documents, built once (under a lock) on first use.
const JsonSchemaDocument& getBehaviorSchema();
// True when the document conforms; otherwise false with the violation report in report.
bool validateBehaviorJson(const JsonSchemaDocument& schema, const JsonValue& document, std::string& report);
// The same for any document: the report is "\n<heading>:\n", the failed keyword with the
// locations in the document and in the schema as indented JSON, and "\n".
bool validateJson(const JsonSchemaDocument& schema, const JsonValue& document, std::string_view heading,
                  std::string& report);
class CompiledJsonSchema;
// The same graphs schema compiled for the one-pass check of parseValidJson, built once
// (under the same lock) on first use. A caller wanting the reasons for a text that fails
// it parses the text and validates the document against getBehaviorSchema.
const CompiledJsonSchema& getCompiledBehaviorSchema();
// Frees the compiled schemas; the next use builds them again. Only while nothing reads.
void releaseBehaviorSchema();

}  // namespace avatar::behavior
