#pragma once

#include <jansson.h>

#include <cstddef>
#include <string_view>

#include "core/dyno/ids.h"
#include "core/dyno/layout.h"
#include "core/dyno/name_registry.h"
#include "core/dyno/raw_blob.h"
#include "core/dyno/type.h"

namespace dyno::json {

// The kind of a JSON value as messages print it: object 0, array 1, string 2,
// integer 3, real 4, true 5, false 6, null 7.
inline int kindOf(const json_t* value) { return static_cast<int>(json_typeof(value)); }

inline std::string_view stringOf(const json_t* value) {
  return {json_string_value(value), json_string_length(value)};
}

// Interns a name cut to its first 255 bytes.
inline NameId internCut(std::string_view name) {
  return names().intern(name.substr(0, std::min(name.size(), NameRegistry::kMaxNameLength)));
}

inline const char* nameText(NameId name) { return names().entry(name).name; }

// A view of count elements of the type starting at data.
inline ArrayView arrayOf(std::byte* data, const Type& type, std::uint16_t count) {
  ArrayView view;
  view.data = data;
  view.size = static_cast<std::uint16_t>(extentOf(count, type.stride(), type.size()));
  view.type = type.number();
  view.count = count;
  view.elementSize = type.size();
  return view;
}

}  // namespace dyno::json
