#pragma once

#include <jansson.h>

#include <vector>

#include "core/dyno/json_reader.h"

namespace dyno {

// Reads type definitions from a document parsed with jansson: a root object of
// (type name, fields) members, or a root array of {"name", "fields"} objects.
class JanssonJsonReader final : public JsonReader {
 public:
  // Takes the reference to the parsed root; null when parsing failed.
  explicit JanssonJsonReader(json_t* root) : root_(root) {}
  JanssonJsonReader(const JanssonJsonReader&) = delete;
  JanssonJsonReader& operator=(const JanssonJsonReader&) = delete;
  ~JanssonJsonReader() override;

  bool isValid() const override { return root_ != nullptr; }
  std::vector<TypeID> read() override;
  void readValue(const Type& type, const RawBlob& value) override;

 private:
  std::vector<TypeID> readRootObject();
  std::vector<TypeID> readRootArray();

  json_t* root_;
};

}  // namespace dyno
