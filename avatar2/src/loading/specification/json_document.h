#pragma once

#include <jansson.h>

#include <memory>

namespace asset::specification {

// A parsed jansson document that releases itself; made and dropped inside a
// jansson_allocator::Scope.
struct DocumentReleaser {
  void operator()(json_t* document) const { json_decref(document); }
};
using JsonDocument = std::unique_ptr<json_t, DocumentReleaser>;

}  // namespace asset::specification
