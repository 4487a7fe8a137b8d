#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/json_document.h"

namespace asset {

// A JSON text checked against a schema built from schemaText for this call alone; an
// initial UTF-8 byte-order mark is skipped. Null after logging, under the source,
// "Json validation error: %s" with the violation report, or the fatal schemaFailure
// (taking the parse error code and offset) when the schema text itself does not parse.
std::unique_ptr<avatar::behavior::JsonDocument> readValidatedJson(const std::uint8_t* data, std::size_t size,
                                                                  std::string_view schemaText, const char* source,
                                                                  const char* schemaFailure);
// Logs "Json validation error: %s" under the source with the reason.
void reportJsonValidationError(const char* source, std::string_view reason);

}  // namespace asset
