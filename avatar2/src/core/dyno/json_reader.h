#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "core/dyno/ids.h"
#include "core/dyno/raw_blob.h"
#include "core/dyno/type.h"

namespace dyno {

// Reads structure types from a JSON document into the domain.
class JsonReader {
 public:
  // True when the reader holds a parsed document.
  virtual bool isValid() const = 0;
  // Creates the document's types and answers their numbers in creation order.
  virtual std::vector<TypeID> read() = 0;
  // Reads the document's root object into the view as a value of the type.
  virtual void readValue(const Type& type, const RawBlob& value) = 0;
  virtual ~JsonReader() = default;
};

// Parses the text; the reader is always created, and holds no document when the
// text is not a JSON object or array (the parse error is logged).
std::unique_ptr<JsonReader> createJsonReader(const char* text, std::size_t length);

}  // namespace dyno
