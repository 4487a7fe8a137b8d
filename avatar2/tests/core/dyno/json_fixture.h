/*
 * Extends DomainTest with shortcuts for JSON tests: readTypes turns a definition into type
 * numbers, and the other helpers look up a field or copy parts of a type's default value.
 */
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "core/dyno/field_keys.h"
#include "core/dyno/json_reader.h"
#include "dyno_fixture.h"

namespace dyno_test {

class JsonTest : public DomainTest {
 protected:
  static std::vector<dyno::TypeID> readTypes(const std::string& text) {
    auto reader = dyno::createJsonReader(text.data(), text.size());
    return reader->read();
  }

  static const dyno::FieldInfo& field(dyno::TypeID type, const char* name) {
    // The name must already be in use as a field name, since both lookups are dereferenced
    // directly.
    const auto key = dyno::findFieldKey(dyno::names().find(name, std::strlen(name))->id);
    const dyno::FieldInfo* info = dyno::getType(type).layout().find(*key);
    EXPECT_NE(info, nullptr) << name;
    return *info;
  }

  template <typename T>
  static T defaultAt(dyno::TypeID type, std::size_t offset) {
    T value;
    // Copied bytewise, so the offset need not be aligned for T. The type must have a default value
    // that covers offset plus sizeof(T).
    std::memcpy(&value, dyno::getType(type).defaultValue()->data() + offset, sizeof value);
    return value;
  }

  static std::string defaultBytes(dyno::TypeID type, std::size_t offset, std::size_t count) {
    // Takes an explicit count, so zero bytes are part of the result.
    return {reinterpret_cast<const char*>(dyno::getType(type).defaultValue()->data()) + offset, count};
  }
};

}  // namespace dyno_test
