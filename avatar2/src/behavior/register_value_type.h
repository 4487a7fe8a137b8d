#pragma once

#include <cctype>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "behavior/data_type.h"
#include "behavior/value_types.h"

namespace avatar::behavior {
namespace value_traits {

template <typename T>
struct Equality {
  static constexpr bool available = std::equality_comparable<T>;
  static bool equal(const T& a, const T& b) { return a == b; }
};
template <>
struct Equality<math::Transform> {
  static constexpr bool available = true;
  static bool equal(const math::Transform& a, const math::Transform& b) { return transformsEqual(a, b); }
};
template <typename T>
struct Equality<std::optional<T>> {
  static constexpr bool available = Equality<T>::available;
  static bool equal(const std::optional<T>& a, const std::optional<T>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a.has_value() || Equality<T>::equal(*a, *b);
  }
};

// The value a shared default of the type holds.
template <typename T>
T defaultValue() {
  return T{};
}
template <>
inline math::Transform defaultValue<math::Transform>() {
  math::Transform zero;
  zero.translation = glm::vec4(0.0f);
  zero.scale = glm::vec4(0.0f);
  return zero;
}

template <typename T>
struct IsMutableReference : std::false_type {};
template <typename U>
struct IsMutableReference<std::shared_ptr<U>> : std::bool_constant<!std::is_const_v<U>> {};

// The texts given at registration: bool, the numbers and string.
template <typename T>
DataType::ToString registeredText() {
  if constexpr (std::is_same_v<T, bool>) {
    return [](const void* v) { return std::string(*static_cast<const bool*>(v) ? "1" : "0"); };
  } else if constexpr (std::is_same_v<T, float>) {
    return [](const void* v) {
      char text[64];
      std::snprintf(text, sizeof text, "%f", static_cast<double>(*static_cast<const float*>(v)));
      return std::string(text);
    };
  } else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t>) {
    return [](const void* v) { return std::to_string(*static_cast<const T*>(v)); };
  } else if constexpr (std::is_same_v<T, std::string>) {
    return [](const void* v) { return *static_cast<const std::string*>(v); };
  } else {
    return {};
  }
}

}  // namespace value_traits

// The name as value types are registered: its first letter lower-cased.
std::string valueTypeName(std::string_view name);

// Registers the concrete type of representation T under the name (first letter
// lower-cased), or finds the record of that name, and (re)installs T's copy, equality,
// shared copy and registration-time text on it.
template <typename T>
const DataType* registerValueType(std::string_view name, std::int32_t count) {
  DataType description;
  description.name = valueTypeName(name);
  description.size = count * static_cast<std::int32_t>(sizeof(T));
  description.alignment = static_cast<std::int32_t>(alignof(T));
  description.isMutableReference = value_traits::IsMutableReference<T>::value;
  DataType* record = const_cast<DataType*>(registerDataType(description));

  record->addConversion(record, [](const void* from, void* to) {
    *static_cast<T*>(to) = *static_cast<const T*>(from);
  });
  if constexpr (value_traits::Equality<T>::available) {
    record->equals = [](const void* a, const void* b) {
      return value_traits::Equality<T>::equal(*static_cast<const T*>(a), *static_cast<const T*>(b));
    };
  }
  record->makeShared = [](const void* value) -> std::shared_ptr<void> {
    if (value == nullptr) return std::make_shared<T>(value_traits::defaultValue<T>());
    return std::make_shared<T>(*static_cast<const T*>(value));
  };
  if (DataType::ToString text = value_traits::registeredText<T>()) record->toStringFunction = std::move(text);
  return record;
}

// Registers a concrete type with its optional twin and fills both handles.
template <typename T>
void registerValueTypeWithOptional(std::string_view name, std::string_view optionalName) {
  dataTypeOf<T> = registerValueType<T>(name, 1);
  dataTypeOf<std::optional<T>> = registerValueType<std::optional<T>>(optionalName, 1);
}

}  // namespace avatar::behavior
