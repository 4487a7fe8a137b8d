#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>

#include "core/dyno/blob.h"
#include "core/dyno/ids.h"
#include "core/dyno/layout.h"
#include "core/dyno/raw_blob.h"

namespace dyno {

// Converts the value viewed by `from` (read only) into the bytes viewed by `to`.
using Conversion = std::function<void(const RawBlob& from, const RawBlob& to)>;
// Fills the holder with one native value copied from the bytes.
using ToAnyConversion = void (*)(std::any& holder, const std::byte* value);
// A view of the value the holder holds; null data when it holds another native type.
using FromAnyConversion = RawBlob (*)(const std::any& holder);

// The record of one type. Records are only ever added; conversions and holder
// adapters may be added to a record that lacks them.
class Type {
 public:
  Type(TypeID number, NameId nameId, std::uint16_t size, std::uint16_t alignment,
       std::optional<Blob> defaultValue, Layout layout);
  Type(Type&&) noexcept = default;
  Type& operator=(Type&&) noexcept = default;

  TypeID number() const { return number_; }
  NameId nameId() const { return nameId_; }
  std::uint16_t size() const { return size_; }
  std::uint16_t stride() const { return stride_; }
  std::uint16_t alignment() const { return alignment_; }
  const std::optional<Blob>& defaultValue() const { return defaultValue_; }
  const Layout& layout() const { return layout_; }
  // The type's name as the name registry holds it.
  const char* name() const;

  // Writes the destination bytes always: a copy, the conversion, or the destination
  // type's default with a logged message when there is no conversion.
  void convertValue(const RawBlob& from, const RawBlob& to, TypeID destination) const;
  // The same for count consecutive elements; a missing conversion logs once.
  void convertArray(const ArrayView& from, const ArrayView& to, TypeID destination,
                    std::uint16_t count) const;
  const Conversion* findConversion(TypeID destination) const;
  // False, and the existing conversion stays, when there is one already.
  bool addConversion(TypeID destination, Conversion conversion);

  // Writes the default bytes (zeroes without a default) into elements first..count-1.
  void fillFromDefault(const ArrayView& view, std::uint16_t first, std::uint16_t count,
                       std::uint16_t elementSize, std::uint16_t stride) const;
  // Copies element 0 into elements 1..count-1.
  void replicateFirst(const ArrayView& view, std::uint16_t count) const;
  // Writes the default bytes into one element of this type's size.
  void writeDefault(std::byte* destination) const;

  std::any toAny(const std::byte* value) const;
  // (size, pointer into the holder), or (0, null) when the holder is not this type's.
  std::pair<std::uint16_t, const std::byte*> fromAny(const std::any& holder) const;
  bool setToAnyConversion(ToAnyConversion conversion);
  bool setFromAnyConversion(FromAnyConversion conversion);

 private:
  void writeDefaultBytes(std::byte* destination, std::uint16_t bytes) const;

  TypeID number_;
  NameId nameId_;
  std::uint16_t size_;
  std::uint16_t stride_;
  std::uint16_t alignment_;
  std::optional<Blob> defaultValue_;
  Layout layout_;
  std::unordered_map<TypeID, Conversion> conversions_;
  ToAnyConversion toAnyConversion_ = nullptr;
  FromAnyConversion fromAnyConversion_ = nullptr;
};

}  // namespace dyno
