/*
 * Parses a JSON text and checks it against a schema compiled for the call, returning the document
 * only when it conforms. A text that cannot be parsed is not rejected on the spot: it is validated
 * as a JSON null, so the schema check decides and reports in both cases.
 */
#include "assets/validated_json.h"

#include <string>

#include "core/json_nesting.h"
#include "behavior/json/json_schema.h"
#include "core/profiling/source_log.h"

namespace asset {

using avatar::behavior::JsonDocument;

void reportJsonValidationError(const char* source, std::string_view reason) {
  // The reason need not be null-terminated, so its length is passed along with the pointer.
  KYX_LOG_AS(logger::Level::Error, source, "Json validation error: %.*s", static_cast<int>(reason.size()),
             reason.data());
}

std::unique_ptr<JsonDocument> readValidatedJson(const std::uint8_t* data, std::size_t size, std::string_view schemaText,
                                                const char* source, const char* schemaFailure) {
  // Null data counts as an empty text whatever size says.
  std::string_view text(reinterpret_cast<const char*>(data), data != nullptr ? size : 0);
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // A new document holds null, which is what the schema sees when the parse is skipped for depth.
  auto document = std::make_unique<JsonDocument>();
  // Too deep a text counts as one that does not parse.
  if (!avatar::behavior::findTooDeepNesting(text)) document->Parse(text.data(), text.size());
  if (document->HasParseError()) document->SetNull();

  JsonDocument schemaJson;
  schemaJson.Parse(schemaText.data(), schemaText.size());
  if (schemaJson.HasParseError()) {
    KYX_LOG_AS(logger::Level::Fatal, source, schemaFailure, static_cast<int>(schemaJson.GetParseError()),
               static_cast<int>(schemaJson.GetErrorOffset()));
    logger::breakOnFatal();
  }
  const avatar::behavior::JsonSchemaDocument schema(schemaJson);
  std::string report;
  if (!avatar::behavior::validateBehaviorJson(schema, *document, report)) {
    reportJsonValidationError(source, report);
    return nullptr;
  }
  return document;
}

}  // namespace asset
