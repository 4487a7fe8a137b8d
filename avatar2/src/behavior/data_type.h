#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace avatar::behavior {

// The value type of a link, port or property. Records are interned by name: one record
// per name for the life of the process, and its address is the type's identity.
struct DataType {
  using MakeShared = std::function<std::shared_ptr<void>(const void* value)>;
  using Equals = std::function<bool(const void* a, const void* b)>;
  using ToString = std::function<std::string(const void* value)>;
  using Conversion = std::function<void(const void* from, void* to)>;

  // Abstract types ("uninitialized", "runtimeResolved") hold no value.
  bool isAbstract() const { return size == -1; }

  // Whether a conversion to the target is registered (a concrete type always converts
  // to itself; abstract types and "null" convert to nothing).
  bool canConvertTo(const DataType* target) const { return conversions.contains(target); }
  // Writes the value into a value of the target type; the conversion must exist.
  void convertTo(const void* from, void* to, const DataType* target) const;
  // The value's text; empty for a type without text. A null value is fatal.
  std::string toString(const void* value) const;
  // A debugging check: stops in an attached debugger when the target is another type
  // this one does not convert to.
  void checkConvertibleTo(const DataType* target) const;
  // Enters (or replaces) the conversion to the target.
  void addConversion(const DataType* target, Conversion conversion);

  std::string name;
  std::int32_t size = -1;
  std::int32_t alignment = -1;
  bool isMutableReference = false;
  MakeShared makeShared;
  Equals equals;
  ToString toStringFunction;
  std::unordered_map<const DataType*, Conversion> conversions;
};

// The canonical record of the name; an existing record is returned unchanged.
const DataType* registerDataType(const DataType& description);
// The record of exactly that name, or null.
const DataType* findDataType(std::string_view name);

// The record registered for a representation, null until registered.
template <typename T>
inline const DataType* dataTypeOf = nullptr;

// Representations of the three special types.
struct UninitializedValue {};
struct RuntimeResolvedValue {};
struct NullValue {};

}  // namespace avatar::behavior
